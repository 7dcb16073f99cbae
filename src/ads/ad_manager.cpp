/*
 * Turns ad requests into calls on two SDKs: AdMob banners and interstitials go through the owned
 * adapter, while Kinema and AdMob's rewarded video are called directly. Instance, onCreate and
 * onStart all lead to initialize, which does its work once; onStart then takes the rewarded video
 * object and connects its events. A sequence request picks a network, advances the turn and tries
 * one show, whose bool result decides whether the fall-back runs. Rewarded results from both
 * networks meet in RewardedAdReward.
 */
#include "ads/ad_manager.h"

#include "ads/reward_manager.h"
#include "platform/adsdk/ad_simulator.h"
#include "platform/engine/engine.h"

namespace vantor {

namespace {

bool standardSize(BannerSize s, admob::AdSize& out) {
  switch (s) {
    case BannerSize::Banner: out = admob::AdSize::Banner; return true;
    case BannerSize::MediumRectangle: out = admob::AdSize::MediumRectangle; return true;
    case BannerSize::IABBanner: out = admob::AdSize::IABBanner; return true;
    case BannerSize::Leaderboard: out = admob::AdSize::Leaderboard; return true;
    case BannerSize::SmartBanner: out = admob::AdSize::SmartBanner; return true;
  }
  // Reached only by a number outside the enumerators; out is then left unset, so callers must test
  // the result before using it.
  return false;
}

}  // namespace

// ---- the singleton ----------------------------------------------------------------

AdManager* AdManager::Instance(Engine& engine) {
  AdManager* manager = InstanceOrFirst(engine);
  if (manager) manager->initialize();
  return manager;
}

// Both handlers capture a bare this, so they must be cut before the manager's memory goes.
AdManager::~AdManager() {
  rewardedConnection_.disconnect();
  closedConnection_.disconnect();
}

void AdManager::onCreate() {
  if (claimOrLeave()) initialize();
}

void AdManager::onStart() {
  // A duplicate on its way out must not take over the registration.
  if (isDuplicate() || isBeingDestroyed()) return;
  claim();
  initialize();
  admobSdk().initialize([](const admob::InitializationStatus&) {});
  // Must precede the request below, which returns at once while this pointer is null.
  rewardBasedVideo = &admobSdk().rewardBasedVideo();
  RequestRewardBasedVideo();
  // Dropping earlier connections first keeps a repeated start from paying one video twice.
  rewardedConnection_.disconnect();
  closedConnection_.disconnect();
  rewardedConnection_ =
      rewardBasedVideo->onAdRewarded.connect([this](const admob::Reward& r) { HandleRewardBasedVideoRewarded(r); });
  closedConnection_ = rewardBasedVideo->onAdClosed.connect([this] { HandleRewardBasedVideoClosed(); });
  // An invalid date leaves the earliest one: the gate stays open.
  if (auto midnight = LocalDateTime::midnight(Year, Month, Day)) releaseDate = *midnight;
}

// Made on first use and kept for the manager's life, so callers never test the adapter itself for
// null, only the views inside it.
AdMob& AdManager::adapter() {
  if (!adMob) adMob = std::make_unique<AdMob>(admobSdk(), engine().log());
  return *adMob;
}

admob::MobileAds& AdManager::admobSdk() { return engine().system<AdSimulator>().admob(); }
kinema::KinemaAds& AdManager::kinemaSdk() { return engine().system<AdSimulator>().kinema(); }

void AdManager::initialize() {
  engine().log().info("initialize called...");
  // The ids are copied once: later changes to the four source fields copied below have no effect,
  // whereas the rectangle and rewarded ids are read afresh at each request.
  if (initialized) return;
  adapter();
  admobBannerID = aSAdmobBannerID;
  admobBannerID02 = aSAdmobBannerID02;
  admobInterstitialID = aSAdmobInterstitialID;
  kinemaAdsID = aSKinemaAdsID;
  // Needs admobBannerID, so it has to follow the copies above.
  if (admobBanner) setUpMainBanner();
  initialized = true;
}

// ---- sequences --------------------------------------------------------------------

void AdManager::ShowSequence(int id) {
  if (id < 0 || static_cast<std::size_t>(id) >= adSequences.size()) return;
  // Stored even when the sequence turns out empty; ShowDefaultFailover reads it to find the
  // fall-back.
  currentSeqNum = id;
  AdSequence& s = adSequences[static_cast<std::size_t>(id)];
  if (s.adSequence.empty()) return;
  auto n = static_cast<int>(s.adSequence.size());
  // With three networks, a count of -1 gives ((-1 % 3) + 3) % 3 = 2, the last one, and a count of
  // 4 gives 1.
  int at = ((s.Count() % n) + n) % n;  // a position set out of range wraps
  AdNetwork network = s.adSequence[static_cast<std::size_t>(at)];
  // IsFirst clears its flag when read, so it is asked only if skipFirst is set. The skipped
  // request returns before the turn moves, and the next one starts with the same network.
  if (s.skipFirst && s.IsFirst()) return;
  // The turn advances before the show, so a network that fails still gives way next time. The
  // number logged below is therefore the next index: the first of three networks logs 1.
  s.setCount((at + 1) % n);
  engine().log().info(std::to_string(s.Count()));
  engine().log().info(adNetworkName(network));
  if (showAdNetwork(network)) return;
  // A fall-back equal to the failed network would only fail again. The result is dropped, as there
  // is no third choice.
  if (s.failOver != network) showAdNetwork(s.failOver);
}

bool AdManager::showAdNetwork(AdNetwork network) {
  switch (network) {
    case AdNetwork::ADMOBINTERSTITIAL: return ShowAdmobInterstitial();
    case AdNetwork::KINEMAADS: return ShowKinemaAds();
    case AdNetwork::ADMOBREWARDEDVIDEO: return ShowAdmobRewardedVideo();
    case AdNetwork::KINEMAADSREWARDEDVIDEO: return ShowKinemaRewardedVideo("rewardedVideo");
    // EMPTY and the two FACEBOOK values land here; returning true keeps ShowSequence from trying
    // the fall-back for them.
    default: return true;  // nothing to show counts as done
  }
}

void AdManager::ShowFailover(AdNetwork current, AdNetwork failOver) {
  if (current != failOver) showAdNetwork(failOver);
}

// Uses the sequence last passed to ShowSequence, or sequence 0 if there was none; the range test
// covers an empty list.
void AdManager::ShowDefaultFailover(AdNetwork current) {
  if (currentSeqNum < 0 || static_cast<std::size_t>(currentSeqNum) >= adSequences.size()) return;
  AdNetwork failOver = adSequences[static_cast<std::size_t>(currentSeqNum)].failOver;
  if (failOver != current) showAdNetwork(failOver);
}

// Prepares a network without showing it. Both Kinema values share one SDK start.
void AdManager::initAdNetwork(AdNetwork network) {
  switch (network) {
    case AdNetwork::ADMOBINTERSTITIAL: initializeAdmobInterstitial(); break;
    case AdNetwork::KINEMAADS:
    case AdNetwork::KINEMAADSREWARDEDVIDEO: initializeKinemaAds(); break;
    case AdNetwork::ADMOBREWARDEDVIDEO: RequestRewardBasedVideo(); break;
    default: break;
  }
}

// ---- per-network shows ------------------------------------------------------------------

void AdManager::initializeAdmobInterstitial() {
  if (initAdmobInterstitial) return;
  adapter().RequestInterstitial(admobInterstitialID);
  initAdmobInterstitial = true;
}

bool AdManager::ShowAdmobInterstitial() {
  // The first call only starts the load, so the show below returns false unless that load has
  // already completed, and a sequence moves to its fall-back.
  initializeAdmobInterstitial();
  return adapter().ShowInterstitial();
}

void AdManager::initializeKinemaAds() {
  kinema::KinemaAds& k = kinemaSdk();
  // The SDK's own state is the guard here, not a flag of the manager, so repeated calls are
  // harmless.
  if (k.isSupported() && !k.isInitialized()) k.initialize(kinemaAdsID);
}

bool AdManager::ShowKinemaAds() {
  initializeKinemaAds();
  kinema::KinemaAds& k = kinemaSdk();
  if (!k.isSupported() || !k.isReady()) return false;
  k.show();
  return true;
}

bool AdManager::ShowKinemaRewardedVideo(const std::string& placement) {
  kinema::ShowOptions options;
  // A weak handle: the result may arrive after this manager is gone.
  options.resultCallback = [self = Ref<AdManager>(this)](kinema::ShowResult r) {
    if (AdManager* m = self.get()) m->AdCallbackhandler(r);
  };
  kinema::KinemaAds& k = kinemaSdk();
  // A false return here drops the options and their callback, so no result is reported for a video
  // that was not shown.
  if (!k.isReady(placement)) return false;
  k.show(placement, options);
  return true;
}

bool AdManager::ShowAdmobRewardedVideo() {
  if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
    rewardBasedVideo->show();
    return true;
  }
  // Not loaded yet: ask for one so that a later call may find it, and return false so the
  // fall-back can run now. Before start both steps do nothing but return false.
  RequestRewardBasedVideo();
  return false;
}

void AdManager::RequestRewardBasedVideo() {
  if (!rewardBasedVideo) return;  // before start
  rewardBasedVideo->loadAd(admob::AdRequest::Builder().build(), aSAdmobRewardedID);
}

// ---- banners --------------------------------------------------------------------------------

void AdManager::setUpMainBanner() {
  if (initAdmobBanner) return;
  admob::AdSize size;
  if (standardSize(admobBannerSize, size)) adapter().RequestBanner(admobBannerID, size, admobBannerPosition);
  // Set even when the size was not recognised: no view exists then, and ShowBanner and HideBanner
  // return on the null view.
  initAdmobBanner = true;
}

void AdManager::ShowBanner() {
  if (!admobBanner || !adapter().bannerView) return;
  setUpMainBanner();
  adapter().bannerView->show();
}

void AdManager::HideBanner() {
  if (adapter().bannerView) adapter().bannerView->hide();
}

void AdManager::ShowBanner02() {
  // Every request builds and loads a new view, so a repeated call while the banner is up must stop
  // here.
  if (isShowingBanner02) return;
  adapter().RequestBanner02(admobBannerID02, admob::AdSize::Banner, admobBannerPosition02);
  adapter().bannerView02->show();
  isShowingBanner02 = true;
}

void AdManager::HideBanner02() {
  if (!adapter().bannerView02) return;
  // The view is hidden, not destroyed; it stays in the adapter until the next ShowBanner02
  // replaces it.
  adapter().bannerView02->hide();
  isShowingBanner02 = false;
}

// Works like the second banner with its own flag and slot, but reads its ad unit id straight from
// the scene field.
void AdManager::ShowAdmobBannerRectangle() {
  if (isShowingRectangle) return;
  adapter().RequestBannerRectangle(aSAdmobRectangleBannerID, admob::AdSize::MediumRectangle,
                                   admobBannerRectanglePosition);
  adapter().bannerViewRectangle->show();
  isShowingRectangle = true;
}

void AdManager::HideAdmobBannerRectangle() {
  if (!adapter().bannerViewRectangle) return;
  adapter().bannerViewRectangle->hide();
  isShowingRectangle = false;
}

// ---- release date and rewards ---------------------------------------------------------------

bool AdManager::ShowAdsForTimeCheck() { return releaseDate <= engine().system<LocalClock>().now(); }

// Receives Kinema results from the callback set in ShowKinemaRewardedVideo; only Finished pays.
void AdManager::AdCallbackhandler(kinema::ShowResult result) {
  switch (result) {
    case kinema::ShowResult::Finished:
      RewardedAdReward();
      engine().log().info("Ad Finished. Rewarding player...");
      break;
    case kinema::ShowResult::Skipped: engine().log().info("Ad skipped. Son, I am dissapointed in you"); break;
    case kinema::ShowResult::Failed: engine().log().info("I swear this has never happened to me before"); break;
  }
}

void AdManager::RewardedAdReward() {
  // Without a reward manager the reward is silently dropped.
  if (RewardManager* r = RewardManager::Instance(engine())) r->ManageAllRewards();
}

// The SDK's reward details are ignored: what is granted is up to the reward manager, as with
// Kinema.
void AdManager::HandleRewardBasedVideoRewarded(const admob::Reward&) { RewardedAdReward(); }
// Loads the next video as soon as this one closes, so ShowAdmobRewardedVideo can find it ready.
void AdManager::HandleRewardBasedVideoClosed() { RequestRewardBasedVideo(); }

}  // namespace vantor
