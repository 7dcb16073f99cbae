#include "menus/hud_menu_controller.h"

#include "menus/pause_menu_controller.h"
#include "menus/screen_ads.h"
#include "menus/screen_helpers.h"
#include "missions/effects.h"
#include "missions/vantor_game_controller.h"
#include "platform/shooter/readouts.h"
#include "progress/data_centre.h"

namespace vantor {

void HudMenuController::onEnable() {
  engine().setTimeScale(1);
  if (!gameController) gameController = engine().findFirst<VantorGameController>();
  startRoutine(VANTOR_ROUTINE(HideCover()));
  setPreviousMenu(nullptr);  // the root of the mission's screens
  showMenuBanners(engine());
  engine().setSleepTimeout(kNeverSleep);
}

Routine HudMenuController::HideCover() {
  // Waits in real time, so the cover lifts whatever the time scale is.
  co_await realSeconds(kCoverSeconds);
  setActive(BGLoadingPanel, false);
}

void HudMenuController::onFrame() {
  // No back key on the HUD: the pause button leads away from it.
  if (!engine().appFocused()) pauseAway();
  if (!gameController) gameController = engine().findFirst<VantorGameController>();
  if (VantorGameController* g = gameController.get())
    setText(totalEnemies, std::to_string(g->enemiesKilled) + "/" + std::to_string(g->totalEnemies));
  if (!ammoText) ammoText = engine().findFirst<AmmoText>();
  if (AmmoText* a = ammoText.get()) {
    setText(totalBullets, std::to_string(a->bulletsInMagazine) + "/" + std::to_string(a->bulletsPerMagazine));
    if (SceneObject* panel = ammoPanel.get(); panel && panel->activeSelf() == a->melee) panel->setActive(!a->melee);
  }
  levelNo = DataCentre::CurrentLevel + 1;
  setNumber(CurrentLevelText, levelNo);
}

void HudMenuController::onDisable() {
  setActive(BGLoadingPanel, true);
  pauseAsked_ = false;
}

void HudMenuController::pauseAway() {
  // The game went out of sight (another window, minimised, a hidden page):
  // the pause screen holds it until the player resumes, once back.
  if (pauseAsked_ || ending_) return;  // the end screen comes instead
  for (const MenuLink& link : LegalMenus)
    if (auto* pause = dynamic_cast<PauseMenuController*>(link.get())) {
      pauseAsked_ = true;
      SwitchNextMenu(pause);
      return;
    }
}

void HudMenuController::OnLevelComplete() {
  ending_ = true;
  invoke("ActiveComplete", kCompleteDelay);
}

void HudMenuController::OnLevelFailed() {
  ending_ = true;
  invoke("ActiveFail", kFailDelay);
}

void HudMenuController::SwitchNextMenu(IMenuController* nextMenu) {
  // A pause in the last moments would leave the game frozen under the end
  // screen, or cancel the end's switch with the HUD's deactivation.
  if (ending_ && nextMenu != LevelComplete.get() && nextMenu != LevelFailed.get()) {
    playEffect(SoundType::ButtonClick);  // a refused tap clicks, as every refused switch does
    return;
  }
  IMenuController::SwitchNextMenu(nextMenu);
}

}  // namespace vantor
