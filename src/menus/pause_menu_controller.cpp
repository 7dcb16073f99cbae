/*
 * Stops game time while the pause screen is open and swaps the banners shown, then leaves by
 * resuming or by loading a scene. The minimap belongs to VantorGameController, so hiding and
 * showing it goes through a tag lookup each time.
 */
#include "menus/pause_menu_controller.h"

#include "menus/scene_names.h"
#include "menus/screen_ads.h"
#include "menus/screen_helpers.h"
#include "missions/effects.h"
#include "missions/vantor_game_controller.h"

namespace vantor {

namespace {
// The pause screen reaches the outcome controller through the "GameMaster" tag.
void showMinimap(const Engine& engine, bool shown) {
  SceneObject* master = engine.findWithTag(kGameMasterTag);
  // Without a tagged object, or without the controller on it, the minimap is left alone.
  if (VantorGameController* g = master ? master->getComponent<VantorGameController>() : nullptr)
    setActive(g->minimap, shown);
}
}  // namespace

void PauseMenuController::onEnable() {
  engine().setTimeScale(0);
  showMinimap(engine(), false);
  // With the previous link cleared there is no screen to step back to.
  setPreviousMenu(nullptr);
  showPauseBanners(engine());
  showAdSequence(engine(), kInterstitialSequence);
  engine().setSleepTimeout(kNeverSleep);
}

void PauseMenuController::onDisable() { hideRectangleBanner(engine()); }

void PauseMenuController::Resume() { showMinimap(engine(), true); }

void PauseMenuController::Restart() {
  // The active scene's own index makes this work for any mission.
  engine().loadScene(engine().activeSceneIndex());
  showAdSequence(engine(), kInterstitialSequence);
}

void PauseMenuController::Menu() {
  engine().loadScene(kMenuScene);
  showAdSequence(engine(), kInterstitialSequence);
  SwitchNextMenu(mainMenu.get());
  playEffect(SoundType::ButtonClick);  // the switch clicked already: two clicks
}

}  // namespace vantor
