#pragma once
// The root of the on-screen controls (the stick, the look area and the
// buttons, its children).

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

/// Shows its children while the player plays by touch and hides them while
/// a gamepad or the mouse plays (PlayerControls); the next finger that lands
/// shows them again. Children the scene keeps hidden stay hidden.
class TouchControls : public Component {
 public:
  bool shown = true;  // the controls are up

  void onFrame() override;

 private:
  void show(bool on);
  std::vector<Ref<SceneObject>> hidden_;  // the children it hid
};

}  // namespace vantor
