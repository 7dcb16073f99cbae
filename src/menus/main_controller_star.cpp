/*
 * The root screen of the menus: opening it reloads the saved progress, restores normal game speed
 * and shows the balance, which is then refreshed on every physics step. The buttons start ads or
 * open links; none of them switches screens here.
 */
#include "menus/main_controller_star.h"

#include "ads/reward_manager.h"
#include "menus/screen_ads.h"
#include "menus/screen_helpers.h"
#include "missions/effects.h"
#include "platform/engine/engine.h"
#include "progress/data_centre.h"
#include "progress/progress.h"

namespace vantor {

void MainController_Star::onCreate() {
  DataCentre::Load();
  engine().setSleepTimeout(kNeverSleep);
}

void MainController_Star::onEnable() {
  DataCentre::Load();
  engine().setTimeScale(1);
  // Runs after the load so that it works on the saved figures, and writes them back only when
  // clearDebt returns true.
  if (Progress::clearDebt()) DataCentre::Save();
  showMenuBanners(engine());
  setPreviousMenu(nullptr);  // the root of the menus: going back from here does nothing
  showBalance(totalcoins, shootingscore);
}

void MainController_Star::onPhysicsStep() {
  showBalance(totalcoins, shootingscore);
}

void MainController_Star::RewardClicked() {
  showRewardedSequence(engine(), RewardManager::kFreeCoins);
}

void MainController_Star::PlayButton() {
  // Any NOADS value other than 0 skips the ad.
  if (DataCentre::NOADS == 0) showAdSequence(engine(), kInterstitialSequence);
}

void MainController_Star::RateUs() { openLink(storeLink); }
void MainController_Star::More() { openLink(developerLink); }
void MainController_Star::PrivacyPolicy() { openLink(privacyPolicyLink); }

void MainController_Star::openLink(const std::string& link) {
  playEffect(SoundType::ButtonClick);
  // A link left empty still clicks but opens nothing.
  if (!link.empty()) engine().openLink(link);
}

}  // namespace vantor
