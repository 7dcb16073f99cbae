#pragma once
// The movement stick: it appears where the thumb lands on its area (the left
// half of the screen) and feeds "Horizontal" and "Vertical".

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui.h"

namespace vantor {

/// One thumb at a time: where it lands becomes the stick's centre (the base
/// image moves there), and its offset from the centre, up to `radius`, is
/// the push. A push past `sprintBeyond` radii, mostly forward, holds the
/// sprint button, and the base's ring lights in `sprintColour` meanwhile. When the thumb lifts, wherever it is, the push is 0 and
/// the base goes back to its place.
class TouchStick : public Component, public PointerHandler {
 public:
  float radius = 80;          // reference pixels of travel for a full push
  float deadZone = 0.12f;     // pushes below this fraction count as none
  float sprintBeyond = 1.6f;  // a forward push this many radii out sprints; 0: never
  Colour sprintColour{1, 0.78f, 0.2f, 0.85f};  // the base's ring while the push sprints
  Ref<SceneObject> stickBase;  // drawn under the thumb while held
  Ref<SceneObject> stickKnob;  // follows the thumb within reach
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";

  // ---- state ----
  Vec2 value{};        // the push, -1 to 1 each way
  bool held = false;
  bool sprinting = false;

  bool onPointerDown(const PointerEvent& e) override;
  void onPointerMove(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  /// Hidden or switched off, it lets go.
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(TouchStick::radius))
        .field(VANTOR_FIELD(TouchStick::deadZone))
        .field(VANTOR_FIELD(TouchStick::sprintBeyond))
        .field(VANTOR_FIELD(TouchStick::sprintColour))
        .field(VANTOR_FIELD(TouchStick::stickBase))
        .field(VANTOR_FIELD(TouchStick::stickKnob))
        .field(VANTOR_FIELD(TouchStick::horizontalAxis))
        .field(VANTOR_FIELD(TouchStick::verticalAxis));
  }

 private:
  struct Offsets {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  void push(Vec2 thumb);
  void letGo();
  void setSprint(bool on);
  static Offsets offsetsOf(const Ref<SceneObject>& o);
  static void setOffsets(const Ref<SceneObject>& o, Offsets f, Vec2 shift);
  int pointer_ = -1;
  Vec2 centre_{};  // screen pixels
  int sprintKey_ = -1;
  Offsets baseRest_, knobRest_;
  Colour baseColour_;  // the ring's colour before a sprint lit it
};

}  // namespace vantor
