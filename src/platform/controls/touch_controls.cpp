/*
 * Looks at the pointers once a frame, reports a finger that is down to PlayerControls, and
 * switches the child objects when the answer to touchControlsShown() changes.
 */
#include "platform/controls/touch_controls.h"

#include "platform/controls/player_controls.h"
#include "platform/input/input.h"

namespace vantor {

void TouchControls::onFrame() {
  PlayerControls& controls = PlayerControls::of(engine());
  for (const Pointer& p : Input::of(engine()).pointers())
    if (p.down && !p.isMouse()) controls.used(PlayerControls::Device::Touch);
  if (controls.touchControlsShown() != shown) show(!shown);
}

void TouchControls::show(bool on) {
  shown = on;
  if (!on) {
    // Just the children active now are remembered, so showing again leaves the others hidden.
    for (Transform* child : transform().children())
      if (child->object().activeSelf()) hidden_.emplace_back(&child->object());
    for (const Ref<SceneObject>& o : hidden_)
      if (o) o->setActive(false);
    return;
  }
  for (const Ref<SceneObject>& o : hidden_)
    if (o) o->setActive(true);
  hidden_.clear();
}

}  // namespace vantor
