#include "util/double_click_control.h"

#include "platform/input/input.h"
#include "platform/shooter/player_input.h"

namespace vantor {

void DoubleClickControl::onFrame() {
  if (Input::of(engine()).getMouseButtonDown(0)) Click();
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
