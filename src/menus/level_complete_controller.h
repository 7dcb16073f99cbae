#pragma once
// LevelCompleteController: a level-complete screen with nothing of its own;
// it only navigates like every screen.

#include "screens/menu_controller.h"

namespace vantor {

class LevelCompleteController : public IMenuController {
 public:
  static void describe(auto& c) { IMenuController::describe(c); }
};

}  // namespace vantor
