#pragma once
// The root of the on-screen controls (the stick, the look area and the
// buttons, its children).

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/ui.h"

namespace vantor {

class TouchStick;

/// Shows its children while the player plays by touch and hides them while
/// a gamepad or the mouse plays (PlayerControls); the next finger that lands
/// shows them again. Children the scene keeps hidden stay hidden.
///
/// It also gives them the player's size and opacity (LookSettings): each
/// button, and the stick's ring and knob, grows or shrinks about its own
/// centre (its label with it); the stick and look areas keep their extent.
class TouchControls : public Component {
 public:
  bool shown = true;  // the controls are up

  /// Takes the layout the scene gave as each control's rest, then the player's settings.
  void onStart() override;
  void onFrame() override;

  /// Where a rectangle sits: the RectArea's anchors and offsets.
  struct Place {
    float anchorMinX = 0, anchorMinY = 0, anchorMaxX = 0, anchorMaxY = 0;
    float offsetMinX = 0, offsetMinY = 0, offsetMaxX = 0, offsetMaxY = 0;
    static Place of(const RectArea& r);
    void to(RectArea& r) const;
    /// Grown by `k` about its centre (the anchors stay).
    Place scaled(float k) const;
  };

 private:
  struct Sized {  // a rectangle that takes the size setting
    Ref<SceneObject> object;
    Place rest;
  };
  struct Faded {  // a colour that takes the opacity setting
    Ref<SceneObject> object;
    float imageAlpha = -1, labelAlpha = -1, pressedAlpha = -1;
    int fontSize = 0;  // a label's, which takes the size setting
  };
  void show(bool on);
  void record();
  void applySettings();
  std::vector<Ref<SceneObject>> hidden_;  // the children it hid
  std::vector<Sized> sized_;
  std::vector<Faded> faded_;
  struct Stick {
    Ref<TouchStick> stick;
    float radius;
    Colour sprintColour;
  };
  std::vector<Stick> sticks_;
  int appliedRevision_ = -1;
};

}  // namespace vantor
