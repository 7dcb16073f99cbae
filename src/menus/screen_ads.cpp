/*
 * Turns a screen's request into calls on the AdManager, which is looked up afresh for each call.
 * The banner functions keep no state: they send their calls in a fixed order, whatever is showing
 * at the time. Rewarded videos also go through the RewardManager.
 */
#include "menus/screen_ads.h"

#include "ads/ad_manager.h"
#include "ads/reward_manager.h"
#include "platform/engine/engine.h"

namespace vantor {

namespace {
template <class F>
void withAds(Engine& engine, F f) {
  if (AdManager* ads = AdManager::Instance(engine)) f(*ads);
}
}  // namespace

void showAdSequence(Engine& e, int id) {
  withAds(e, [id](AdManager& a) { a.ShowSequence(id); });
}

// Ask comes first, so the reward type is handed over before the video is requested. With no
// RewardManager the sequence is still requested.
void showRewardedSequence(Engine& e, int rewardType) {
  if (RewardManager* r = RewardManager::Instance(e)) r->Ask(rewardType);
  showAdSequence(e, kRewardedSequence);
}

void showMenuBanners(Engine& e) {
  withAds(e, [](AdManager& a) { a.HideBanner02(); });
  withAds(e, [](AdManager& a) { a.HideAdmobBannerRectangle(); });
  withAds(e, [](AdManager& a) { a.ShowBanner(); });
}

void showPauseBanners(Engine& e) {
  withAds(e, [](AdManager& a) { a.ShowBanner(); });
  withAds(e, [](AdManager& a) { a.HideAdmobBannerRectangle(); });
  withAds(e, [](AdManager& a) { a.HideBanner02(); });
}

void showRectangleBanner(Engine& e) {
  withAds(e, [](AdManager& a) { a.HideBanner02(); });
  withAds(e, [](AdManager& a) { a.ShowAdmobBannerRectangle(); });
  withAds(e, [](AdManager& a) { a.HideBanner(); });
}

void hideRectangleBanner(Engine& e) {
  withAds(e, [](AdManager& a) { a.HideAdmobBannerRectangle(); });
}

}  // namespace vantor
