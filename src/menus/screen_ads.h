#pragma once
// What the screens ask of the ad manager: a numbered ad sequence and the
// banner sets shown with each kind of screen. Each call reaches the manager
// through its Instance accessor; without a manager nothing happens.

namespace vantor {

class Engine;

/// The ad sequences the screens ask for: 0 an interstitial turn, 1 a rewarded video.
inline constexpr int kInterstitialSequence = 0;
inline constexpr int kRewardedSequence = 1;
/// AdManager::ShowSequence(id).
void showAdSequence(Engine& engine, int id);
/// The rewarded sequence, having told the reward manager what its video earns
/// (a RewardManager type; RewardManager::kNoReward for a video that earns nothing).
void showRewardedSequence(Engine& engine, int rewardType);
/// Menus and the HUD: HideBanner02, HideAdmobBannerRectangle, ShowBanner.
void showMenuBanners(Engine& engine);
/// The pause screen: ShowBanner, HideAdmobBannerRectangle, HideBanner02.
void showPauseBanners(Engine& engine);
/// End screens and the level start: HideBanner02, ShowAdmobBannerRectangle, HideBanner.
void showRectangleBanner(Engine& engine);
/// HideAdmobBannerRectangle.
void hideRectangleBanner(Engine& engine);

}  // namespace vantor
