#pragma once
// The look area: the right side of the screen, where a swipe turns the view
// and a pinch zooms the third-person camera.

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/pointer_handler.h"

namespace vantor {

/// Takes every finger that lands on its rectangle and keeps it until it
/// lifts, wherever it slides (over a button too). One finger turns the view
/// through the look axes; two pinch: their spreading apart feeds
/// "Mouse Scroll Wheel" as a wheel turned forward would (zooming in).
class TouchLookArea : public Component, public PointerHandler {
 public:
  float sensitivity = 0.1f;         // look axis units per reference pixel of swipe
  float pinchSensitivity = 0.01f;   // wheel units per reference pixel the fingers spread

  int fingers() const { return static_cast<int>(fingers_.size()); }

  bool onPointerDown(const PointerEvent& e) override;
  void onPointerMove(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onDisable() override { fingers_.clear(); }

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(TouchLookArea::sensitivity)).field(VANTOR_FIELD(TouchLookArea::pinchSensitivity));
  }

 private:
  struct Finger {
    int pointer;
    Vec2 at;
  };
  float spread() const;
  std::vector<Finger> fingers_;  // in the order they landed
};

}  // namespace vantor
