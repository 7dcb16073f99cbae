/*
 * Turns calls on banners, interstitials and the rewarded video into work for the simulator core,
 * and the core's answers into events. A load is noted in the shared SdkState, passes through
 * answerLoad and ends in a callback that updates the ad before raising loaded or failed. A
 * full-screen show instead hands the core a set of callbacks for its opening, reward and end.
 * Callbacks hold their ad weakly and lock it on arrival, because the game may have dropped the ad
 * meanwhile.
 */
#include "platform/adsdk/admob.h"

#include <algorithm>

#include "platform/adsdk/sim_core.h"
#include "platform/engine/engine.h"

namespace vantor::admob {

const AdSize AdSize::Banner{320, 50, "Banner"};
const AdSize AdSize::MediumRectangle{300, 250, "MediumRectangle"};
const AdSize AdSize::IABBanner{468, 60, "IABBanner"};
const AdSize AdSize::Leaderboard{728, 90, "Leaderboard"};
const AdSize AdSize::SmartBanner{-1, 50, "SmartBanner"};

// MobileAds holds this strongly while ads and the core link are weak, so an ad that outlives the
// SDK fails to lock and its calls do nothing.
struct SdkState {
  std::weak_ptr<adsdk_detail::SimCore> core;
  std::vector<RequestRecord> requests;
  std::vector<std::weak_ptr<BannerView>> banners;

  /// The simulator, and the request noted, or nullptr once the simulator is gone.
  std::shared_ptr<adsdk_detail::SimCore> record(RequestRecord::Kind kind, const std::string& id, const AdRequest& r) {
    auto c = core.lock();
    // Noted before the ad unit id is checked, so a refused load is in the list too.
    if (c) requests.push_back({kind, id, r});
    return c;
  }
};

namespace {

const char* kindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::RewardedVideo: return "rewarded video";
    case AdKind::KinemaVideo: break;
  }
  return "ad";
}

// Answers a load after the kind's latency, or refuses it on the next frame
// when the ad unit id is missing: the network never sees such a request.
void answerLoad(adsdk_detail::SimCore& core, AdKind kind, const std::string& adUnitId,
                std::function<void(const adsdk_detail::Outcome&)> answer) {
  if (adUnitId.empty()) {
    core.engine().log().warning(std::string("AdMob: ") + kindName(kind) + " load refused: missing ad unit ID");
    core.refuse(kMissingAdUnitIdMessage, std::move(answer));
    return;
  }
  core.schedule(core.settings().latencyFor(kind), kind, std::move(answer));
}

}  // namespace

// ---- banner views -----------------------------------------------------------------

BannerView::BannerView(std::weak_ptr<SdkState> sdk, std::string adUnitId, AdSize size, AdPosition position)
    : sdk_(std::move(sdk)), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::loadAd(const AdRequest& request) {
  if (destroyed_) return;
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->record(RequestRecord::Kind::Banner, adUnitId_, request) : nullptr;
  if (!core) return;
  ++loads_;
  // Two loads in a row get generations 1 and 2; the answer to the first then finds 1 against 2 and
  // is dropped, so only the latest load raises an event.
  std::uint64_t gen = ++generation_;
  std::weak_ptr<BannerView> self = weak_from_this();
  answerLoad(*core, AdKind::Banner, adUnitId_, [self, gen](const adsdk_detail::Outcome& out) {
    auto b = self.lock();
    if (!b || b->destroyed_ || gen != b->generation_) return;
    if (out.filled) {
      b->loaded_ = true;
      b->onAdLoaded.raise();
    } else {
      // loaded_ keeps its value here, so a banner whose refresh fails goes on displaying the ad it
      // had.
      b->onAdFailedToLoad.raise({out.message});
    }
  });
}

void BannerView::destroy() {
  // Nothing resets this flag, and callbacks already queued test it on arrival, so a late load
  // answer cannot bring the banner back.
  destroyed_ = true;
  visible_ = false;
}

void BannerView::click() {
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->core.lock() : nullptr;
  if (!core || !isDisplayed()) return;
  std::weak_ptr<BannerView> self = weak_from_this();
  // Even with no delay the events go through the core, so handlers do not run inside click().
  // Being displayed is checked at the tap only: hiding the banner afterwards does not cancel its
  // events.
  core->after(0, [self] {
    auto b = self.lock();
    if (!b || b->destroyed_) return;
    b->onAdOpening.raise();
    b->onAdLeavingApplication.raise();
  });
}

void BannerView::returnFromAd() {
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->core.lock() : nullptr;
  if (!core) return;
  std::weak_ptr<BannerView> self = weak_from_this();
  // Unlike a tap, this does not ask for the banner to be displayed, so one hidden while the viewer
  // was away still raises closed.
  core->after(0, [self] {
    if (auto b = self.lock(); b && !b->destroyed_) b->onAdClosed.raise();
  });
}

// ---- interstitials ----------------------------------------------------------------

InterstitialAd::InterstitialAd(std::weak_ptr<SdkState> sdk, std::string adUnitId)
    : sdk_(std::move(sdk)), adUnitId_(std::move(adUnitId)) {}

void InterstitialAd::loadAd(const AdRequest& request) {
  if (state_ != State::Idle) return;
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->record(RequestRecord::Kind::Interstitial, adUnitId_, request) : nullptr;
  if (!core) return;
  state_ = State::Loading;
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  answerLoad(*core, AdKind::Interstitial, adUnitId_, [self](const adsdk_detail::Outcome& out) {
    auto ad = self.lock();
    // destroy() during the load leaves a state other than Loading, which drops the answer.
    if (!ad || ad->state_ != State::Loading) return;
    if (out.filled) {
      // The state changes before the event, so a loaded handler can call show() straight away.
      ad->state_ = State::Loaded;
      ad->onAdLoaded.raise();
    } else {
      ad->state_ = State::Failed;
      ad->onAdFailedToLoad.raise({out.message});
    }
  });
}

void InterstitialAd::show() {
  if (state_ != State::Loaded) return;
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->core.lock() : nullptr;
  if (!core) return;
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  adsdk_detail::FullScreenShow show;
  show.ad = FullScreenAd{AdKind::Interstitial, adUnitId_, 0, core->settings().showDuration, false};
  show.opened = [self] {
    if (auto a = self.lock(); a && a->state_ == State::Showing) a->onAdOpening.raise();
  };
  show.clicked = [self] {
    if (auto a = self.lock()) a->click();
  };
  // The flag for an early end is ignored: an interstitial has no reward to withhold, so both ways
  // of closing raise the same event.
  show.ended = [self](bool) {
    auto a = self.lock();
    if (!a || a->state_ != State::Showing) return;
    a->state_ = State::Closed;
    a->onAdClosed.raise();
  };
  // The opened callback tests for Showing, which is set only after this call, so it relies on the
  // core running it later and not from inside showFullScreen.
  core->showFullScreen(std::move(show));
  state_ = State::Showing;  // up now, or once the full-screen ads before it have ended
}

// A show already handed to the core is not withdrawn here; its callbacks find the state changed
// and stay silent.
void InterstitialAd::destroy() { state_ = State::Destroyed; }

void InterstitialAd::click() {
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->core.lock() : nullptr;
  if (!core || state_ != State::Showing) return;
  std::weak_ptr<InterstitialAd> self = weak_from_this();
  core->after(0, [self] {
    if (auto a = self.lock(); a && a->state_ == State::Showing) a->onAdLeavingApplication.raise();
  });
}

// ---- the rewarded video -------------------------------------------------------------

RewardBasedVideoAd::RewardBasedVideoAd(std::weak_ptr<SdkState> sdk) : sdk_(std::move(sdk)) {}

void RewardBasedVideoAd::loadAd(const AdRequest& request, const std::string& adUnitId) {
  if (loading_ || loaded_) return;
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->record(RequestRecord::Kind::RewardedVideo, adUnitId, request) : nullptr;
  if (!core) return;
  loading_ = true;
  adUnitId_ = adUnitId;
  std::weak_ptr<RewardBasedVideoAd> self = weak_from_this();
  answerLoad(*core, AdKind::RewardedVideo, adUnitId_, [self](const adsdk_detail::Outcome& out) {
    auto v = self.lock();
    if (!v || !v->loading_) return;
    // Cleared before the events, so a failure handler can call loadAd again at once without being
    // ignored.
    v->loading_ = false;
    v->loaded_ = out.filled;
    if (out.filled)
      v->onAdLoaded.raise();
    else
      v->onAdFailedToLoad.raise({out.message});
  });
}

void RewardBasedVideoAd::show() {
  if (!loaded_) return;
  auto sdk = sdk_.lock();
  auto core = sdk ? sdk->core.lock() : nullptr;
  if (!core) return;
  // The result is taken at the call, not when the video comes up, so videos waiting their turn use
  // the configured results in call order.
  const RewardedResult result = core->nextResult(AdKind::RewardedVideo);
  const adsdk_detail::VideoPlan plan = adsdk_detail::planVideo(core->settings(), result);
  std::weak_ptr<RewardBasedVideoAd> self = weak_from_this();
  auto reward = [self] {
    if (auto v = self.lock()) v->onAdRewarded.raise(Reward{});
  };
  adsdk_detail::FullScreenShow show;
  show.ad = FullScreenAd{AdKind::RewardedVideo, adUnitId_, 0, plan.upFor, true};
  if (result != RewardedResult::Failed)
    show.opened = [self] {
      if (auto v = self.lock()) {
        v->onAdOpening.raise();
        v->onAdStarted.raise();
      }
    };
  show.midway = plan.rewardAt;
  // The end callback pays nothing for BeforeClose, so this is the only way that timing gives its
  // reward. A negative rewardAt means no reward during the show.
  if (plan.rewardAt >= 0) show.reached = reward;
  // The core keeps this callback, so a strong pointer in it would make the core hold itself alive.
  std::weak_ptr<adsdk_detail::SimCore> weakCore = core;
  // For a finished video not closed early, SameFrame raises rewarded and then closed, while
  // AfterClose raises closed and, with a gap of 0.5, rewarded half a second later. An early close
  // clears earned, so neither pays.
  show.ended = [self, weakCore, result, plan, reward](bool early) {
    auto v = self.lock();
    if (!v || (result == RewardedResult::Failed && !plan.failureRaises)) return;
    const bool earned = !early && result == RewardedResult::Finished;
    if (earned && plan.timing == RewardTiming::SameFrame) reward();
    v->onAdClosed.raise();
    if (earned && plan.timing == RewardTiming::AfterClose)
      if (auto c = weakCore.lock()) c->after(plan.gap, reward);
  };
  core->showFullScreen(std::move(show));
  // Cleared at the call and not at the close, so the next video can start loading while this one
  // is still up.
  loaded_ = false;  // a video plays once
}

// ---- the entry point ----------------------------------------------------------------------

MobileAds::MobileAds(std::weak_ptr<adsdk_detail::SimCore> core) : state_(std::make_shared<SdkState>()) {
  state_->core = std::move(core);
  rewarded_ = std::make_shared<RewardBasedVideoAd>(state_);
}

MobileAds::~MobileAds() = default;

void MobileAds::initialize(std::function<void(const InitializationStatus&)> done) {
  auto core = state_->core.lock();
  if (!core) return;
  // Set at once, so isInitialized() is already true before done arrives.
  initialized_ = true;
  core->after(0, [d = std::move(done)] {
    // Calling an empty std::function throws, so a caller may pass none.
    if (d) d(InitializationStatus{});
  });
}

std::shared_ptr<BannerView> MobileAds::createBannerView(std::string adUnitId, AdSize size, AdPosition position) {
  auto b = std::make_shared<BannerView>(state_, std::move(adUnitId), size, position);
  // Dead links are swept at each creation, which keeps the list from growing as banners are
  // replaced.
  std::erase_if(state_->banners, [](const auto& w) { return w.expired(); });
  state_->banners.push_back(b);
  return b;
}

std::shared_ptr<InterstitialAd> MobileAds::createInterstitial(std::string adUnitId) {
  return std::make_shared<InterstitialAd>(state_, std::move(adUnitId));
}

const std::vector<RequestRecord>& MobileAds::requests() const { return state_->requests; }

// Banners come in creation order, so a tap without an ad unit id lands on the oldest one
// displayed. The strong references keep them alive while the caller works through the list.
std::vector<std::shared_ptr<BannerView>> MobileAds::displayedBanners() const {
  std::vector<std::shared_ptr<BannerView>> out;
  for (auto& w : state_->banners)
    if (auto b = w.lock(); b && b->isDisplayed()) out.push_back(b);
  return out;
}

}  // namespace vantor::admob
