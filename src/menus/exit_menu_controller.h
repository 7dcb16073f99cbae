#pragma once
// ExitMenuController: the "quit the game?" prompt. Its yes button quits;
// the way back is wired in the scene.

#include "screens/menu_controller.h"

namespace vantor {

class ExitMenuController : public IMenuController {
 public:
  void YesButton() { engine().quit(); }

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.op(VANTOR_OP(ExitMenuController::YesButton));
  }
};

}  // namespace vantor
