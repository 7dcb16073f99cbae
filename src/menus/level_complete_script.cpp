/*
 * Settles a won level when the screen opens: it draws the reward, fills the labels, leaves a
 * doubled offer with the mission's outcome controller, then credits the plain reward and saves.
 * The offer's paid flag lives on that controller, and the screen polls it each frame to decide
 * whether the double-reward button shows. Progress is shared through DataCentre, whose
 * CurrentLevel and BaseID pick the reward and the buttons. Closing the screen undoes the time
 * freeze and the banner.
 */
#include "menus/level_complete_script.h"

#include <algorithm>
#include <limits>

#include "ads/reward_manager.h"
#include "menus/pause_menu_controller.h"
#include "menus/scene_names.h"
#include "menus/screen_ads.h"
#include "menus/screen_helpers.h"
#include "missions/effects.h"
#include "missions/player_setup.h"
#include "missions/vantor_game_controller.h"
#include "progress/data_centre.h"
#include "progress/progress.h"

namespace vantor {

namespace {
// Pins a value outside int's range to the nearest limit instead of letting it wrap: 3,000,000,000
// becomes 2,147,483,647.
int clampToInt(long long v) {
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

// Widened before multiplying, so the product is formed in 64 bits and only then clamped. Index 3
// with m = 5 gives (600 + 200) x 5 = 4000.
int levelReward(int currentLevel, int m) { return clampToInt((static_cast<long long>(currentLevel) * 200 + 200) * m); }

void LevelCompleteScript::onEnable() {
  const int m = engine().random().range(4, 8);  // 4 to 7
  // CurrentLevel counts from 0, so a base's first level pays 800 to 1400.
  const int r = levelReward(DataCentre::CurrentLevel, m);
  VantorGameController* outcome = VantorGameController::Instance();
  setNumber(totalCash, r);
  setNumber(text_Reward, r / 4);
  setNumber(text_EnemyKilled, outcome ? outcome->enemiesKilled : 0);
  setNumber(text_HeadShot, outcome ? static_cast<long long>(outcome->headShoot) * 50 : 0);
  setNumber(text_TotalCoinsRewarded, static_cast<long long>(r) * 2);
  setNumber(text_TotalScoreRewarded, r / 2);
  // Only an offer: r itself is credited just below, whether or not a video is watched.
  if (outcome) outcome->OfferDoubleReward(clampToInt(static_cast<long long>(r) * 2), r / 2);
  Progress::addCoins(r);
  // Must follow addCoins, or the saved progress would lack this reward.
  DataCentre::Save();
  showDoubleRewardButton();
  engine().setTimeScale(0);
  showButtonsByBase();
  if (DataCentre::NOADS == 0) showAdSequence(engine(), kInterstitialSequence);
  playEffect(SoundType::Win);
  showRectangleBanner(engine());
  engine().setSleepTimeout(kNeverSleep);
}

void LevelCompleteScript::showButtonsByBase() {
  const bool last = DataCentre::CurrentLevel == kLastLevel;
  switch (DataCentre::BaseID) {
    case 1:
    case 2:
    case 3:
      break;
    default:
      return;  // the buttons stay as the scene has them
  }
  if (!last) {
    setActive(nextButton, true);
    setActive(nextBaseButton, false);
    return;
  }
  if (TextLabel* des = lastLevelClearDes.get()) des->object().setActive(true);
  setActive(nextButton, false);
  if (DataCentre::BaseID == 2) setActive(nextBaseButton, true);
  // Base 3 has no base after it, so a closing message takes the place of the next-base button.
  if (DataCentre::BaseID == 3) {
    setText(lastLevelClearDes, kLastBaseCleared);
    setActive(nextBaseButton, false);
  }
}

void LevelCompleteScript::onDisable() {
  hideRectangleBanner(engine());
  // Lifts the freeze set in onEnable.
  engine().setTimeScale(1);
  if (OnLevelCompleteBuyGuns* offers = object().getComponent<OnLevelCompleteBuyGuns>()) {
    setActive(offers->ShotGunPopUp, false);
    setActive(offers->Ak47PopUp, false);
    setActive(offers->M4PopUp, false);
  }
}

void LevelCompleteScript::Next() {
  // Raised before the reload: a base's levels share one scene, and the index alone tells them
  // apart.
  ++DataCentre::CurrentLevel;
  engine().loadScene(engine().activeSceneIndex());
}

void LevelCompleteScript::Restart() {
  engine().loadScene(engine().activeSceneIndex());
  SwitchPreviousMenu();
}

void LevelCompleteScript::Menu() {
  engine().loadScene(kMenuScene);
  showAdSequence(engine(), kInterstitialSequence);
  SwitchNextMenu(mainMenu.get());
}

void LevelCompleteScript::NextBase() { engine().loadScene(kMenuScene); }

bool LevelCompleteScript::doubleRewardPaid() const {
  const VantorGameController* outcome = VantorGameController::Instance();
  return outcome && outcome->doubleReward().paid;
}

void LevelCompleteScript::showDoubleRewardButton() {
  if (doubleRewardButton) setActive(doubleRewardButton, !doubleRewardPaid());
}

void LevelCompleteScript::onFrame() {
  // The video's reward arrives while the screen is up: the button goes then.
  showDoubleRewardButton();
}

void LevelCompleteScript::Button_DoubleCoins() {
  if (doubleRewardPaid()) return;  // a level's double reward is paid once
  showRewardedSequence(engine(), RewardManager::kDoubleReward);
}

}  // namespace vantor
