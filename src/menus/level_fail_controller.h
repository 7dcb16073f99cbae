#pragma once
// LevelFailController: the level-fail screen. Opening it freezes the game
// and shows the mission's kills and head shots; its buttons restart the
// mission behind the loading screen or go to the menu scene. The back key
// does nothing here.

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class TextLabel;

class LevelFailController : public IMenuController {
 public:
  Ref<IMenuController> mainMenu;  // passed to SwitchNextMenu by Menu
  Ref<TextLabel> text_HeadShot;     // the plain head-shot count
  Ref<TextLabel> text_EnemyKilled;

  void Restart();
  void Menu();
  void More() {}

  void onEnable() override;
  void onDisable() override;
  void onFrame() override {}

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(LevelFailController::mainMenu))
        .field(VANTOR_FIELD(LevelFailController::text_HeadShot))
        .field(VANTOR_FIELD(LevelFailController::text_EnemyKilled));
    c.op(VANTOR_OP(LevelFailController::Restart))
        .op(VANTOR_OP(LevelFailController::Menu))
        .op(VANTOR_OP(LevelFailController::More));
  }
};

}  // namespace vantor
