#pragma once
// PauseMenuController: the pause screen. Opening it freezes the game (time
// scale 0) and hides the minimap; the HUD's return restores the time. Its
// buttons resume, restart the mission or go to the menu scene. The back key
// does nothing here.

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class LoadingScreen;

class PauseMenuController : public IMenuController {
 public:
  Ref<IMenuController> mainMenu;  // passed to SwitchNextMenu by Menu
  Ref<LoadingScreen> loading;     // not read

  /// Shows the minimap again (the switch back to the HUD is wired in the scene).
  void Resume();
  /// Reloads the mission scene.
  void Restart();
  void Menu();

  void onEnable() override;
  void onDisable() override;
  void onFrame() override {}

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(PauseMenuController::mainMenu)).field(VANTOR_FIELD(PauseMenuController::loading));
    c.op(VANTOR_OP(PauseMenuController::Resume))
        .op(VANTOR_OP(PauseMenuController::Restart))
        .op(VANTOR_OP(PauseMenuController::Menu));
  }
};

}  // namespace vantor
