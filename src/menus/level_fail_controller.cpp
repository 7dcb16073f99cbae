/*
 * Freezes the game while the loss is on show and lets it run again on closing. The figures come
 * from the mission's outcome controller, or are 0 when there is none; no coins are paid here.
 */
#include "menus/level_fail_controller.h"

#include "screens/menu_manager.h"
#include "menus/scene_names.h"
#include "menus/screen_ads.h"
#include "menus/screen_helpers.h"
#include "missions/effects.h"
#include "missions/vantor_game_controller.h"

namespace vantor {

void LevelFailController::onEnable() {
  engine().setTimeScale(0);
  VantorGameController* outcome = VantorGameController::Instance();
  setNumber(text_EnemyKilled, outcome ? outcome->enemiesKilled : 0);
  setNumber(text_HeadShot, outcome ? outcome->headShoot : 0);
  // With no previous screen set, nothing leads back to the lost mission's HUD.
  setPreviousMenu(nullptr);
  playEffect(SoundType::Fail);  // the loss's sting, as the level-complete screen plays its win
  showRectangleBanner(engine());
  showAdSequence(engine(), kInterstitialSequence);
  engine().setSleepTimeout(kNeverSleep);
}

void LevelFailController::onDisable() {
  hideRectangleBanner(engine());
  engine().setTimeScale(1);
}

void LevelFailController::Restart() {
  // Goes through the menu manager so that its loading screen covers the reload; Menu loads its
  // scene directly.
  if (MenuManager* m = MenuManager::Instance()) m->LoadScene(engine().activeSceneIndex());
  showAdSequence(engine(), kInterstitialSequence);
}

void LevelFailController::Menu() {
  engine().loadScene(kMenuScene);
  SwitchNextMenu(mainMenu.get());
  showAdSequence(engine(), kInterstitialSequence);
}

}  // namespace vantor
