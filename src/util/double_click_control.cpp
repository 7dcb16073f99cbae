#include "util/double_click_control.h"

#include "platform/input/input.h"
#include "platform/shooter/player_input.h"

namespace vantor {

namespace {
// The primary pointer went down: the mouse's first button, or a finger that
// lands while no other finger is on the screen.
bool primaryDown(const Input& in) {
  if (in.getMouseButtonDown(0)) return true;
  bool landed = false;
  for (const Pointer& p : in.pointers()) {
    if (p.isMouse()) continue;
    if (!p.down && p.held) return false;  // another finger was already down
    landed = landed || p.down;
  }
  return landed;
}
}  // namespace

void DoubleClickControl::onFrame() {
  if (primaryDown(Input::of(engine()))) Click();
}

void DoubleClickControl::Click() {
  int old = counter++;
  if (old == 0)
    invoke([this] { Reset(); }, delay, "Reset");
  else if (old == 1)
    DoubleClick();
}

void DoubleClickControl::DoubleClick() {
  counter = 0;
  Log& log = engine().log();
  log.info("Double Clikckkc");
  PlayerInput* input = object().getComponent<PlayerInput>();
  if (!input) return;
  input->zoomPress = true;
  log.info(input->zoomPress ? "True" : "False");
}

}  // namespace vantor
