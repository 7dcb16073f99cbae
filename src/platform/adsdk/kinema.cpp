/*
 * Runs a simulated video-ad network on top of SimCore, which supplies the delays, fill draws,
 * video results and the full-screen slot. initialize() makes an entry for each configured
 * placement and starts its load, load() moves the entry from loading to ready, and show() uses up
 * a ready one. The `ended` handler that show() gives to SimCore loads the placement again, so the
 * cycle needs no further calls. Callbacks for later frames hold the core and the placement table
 * weakly, so a load answer that outlives either of them does nothing.
 */
#include "platform/adsdk/kinema.h"

#include "platform/adsdk/sim_core.h"
#include "platform/engine/engine.h"

namespace vantor::kinema {

KinemaAds::KinemaAds(std::weak_ptr<adsdk_detail::SimCore> core) : core_(std::move(core)) {}
KinemaAds::~KinemaAds() = default;

bool KinemaAds::isSupported() const {
  auto core = core_.lock();
  return core && core->settings().kinemaSupported;
}

std::string KinemaAds::defaultPlacement() const {
  auto core = core_.lock();
  if (!core || core->settings().kinemaPlacements.empty()) return {};
  return core->settings().kinemaPlacements.front();
}

std::string KinemaAds::resolve(const std::string& placement) const {
  return placement.empty() ? defaultPlacement() : placement;
}

void KinemaAds::initialize(const std::string& gameId, bool testMode) {
  auto core = core_.lock();
  if (!core || initialized_ || !isSupported()) return;
  // `this` lives as long as `shared_`: the events are raised only while both do.
  std::weak_ptr<Shared> alive = shared_;
  // This path leaves `initialized_` false, so a later call with a non-empty id still goes through.
  if (gameId.empty()) {
    core->engine().log().warning(std::string("Kinema: ") + kEmptyGameIdMessage);
    core->after(0, [this, alive] {
      if (alive.lock()) onInitializationFailed.raise(InitializationError::InvalidArgument, kEmptyGameIdMessage);
    });
    return;
  }
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  // Queued before the loads below: jobs with the same due time run in the order they were queued,
  // so completion arrives before the first fill even at zero latency.
  core->after(0, [this, alive] {
    if (alive.lock()) onInitializationComplete.raise();
  });
  for (const std::string& name : core->settings().kinemaPlacements) {
    // Creates the entry, because load() ignores names without one. A name listed twice is
    // harmless: the second load() finds it already loading.
    shared_->placements[name];
    load(core, shared_, name);
  }
}

void KinemaAds::load(const std::shared_ptr<adsdk_detail::SimCore>& core, const std::weak_ptr<Shared>& shared,
                     const std::string& name) {
  auto s = shared.lock();
  if (!s) return;
  auto it = s->placements.find(name);
  // Keeps at most one request in flight per placement, and a ready ad stays until it is shown.
  if (it == s->placements.end() || it->second.loading || it->second.ready) return;
  it->second.loading = true;
  std::weak_ptr<adsdk_detail::SimCore> weakCore = core;
  core->schedule(core->settings().latencyFor(AdKind::KinemaVideo), AdKind::KinemaVideo,
                 [weakCore, shared, name](const adsdk_detail::Outcome& out) {
                   auto st = shared.lock();
                   auto c = weakCore.lock();
                   if (!st || !c) return;
                   Placement& p = st->placements[name];
                   p.loading = false;
                   p.ready = out.filled;
                   // `loading` was cleared above, otherwise the guard in load() would stop the
                   // retry. Each retry waits the full latency again.
                   if (!out.filled) load(c, shared, name);  // no fill: ask again
                 });
}

bool KinemaAds::loaded(const std::string& name) const {
  if (!initialized_ || !isSupported()) return false;
  auto it = shared_->placements.find(name);
  return it != shared_->placements.end() && it->second.ready;
}

bool KinemaAds::isReady(const std::string& placement) const {
  // A real device plays one full-screen ad at a time: while another is up, nothing is ready.
  auto core = core_.lock();
  return core && !core->fullScreenAd() && loaded(resolve(placement));
}

void KinemaAds::show(const std::string& placement, const ShowOptions& options) {
  auto core = core_.lock();
  if (!core) return;
  // Copied because `options` may be a temporary that is gone long before the ad ends.
  std::function<void(ShowResult)> callback = options.resultCallback;
  std::string name = resolve(placement);
  const bool failureRaises = core->settings().failedShowRaises;
  // Tests loaded() and not isReady(), so a loaded placement can still queue behind an ad that is
  // up.
  if (!loaded(name)) {
    if (callback && failureRaises) core->after(0, [callback] { callback(ShowResult::Failed); });
    return;
  }
  // Moves the result list on by one, so it comes after the loaded check: a show that is turned
  // down uses up no entry.
  const RewardedResult result = core->nextResult(AdKind::KinemaVideo);
  const adsdk_detail::VideoPlan plan = adsdk_detail::planVideo(core->settings(), result);
  const ShowResult shown = result == RewardedResult::Finished  ? ShowResult::Finished
                           : result == RewardedResult::Skipped ? ShowResult::Skipped
                                                               : ShowResult::Failed;
  auto deliver = [callback](ShowResult r) {
    if (callback) callback(r);
  };
  std::weak_ptr<adsdk_detail::SimCore> weakCore = core;
  std::weak_ptr<Shared> shared = shared_;
  adsdk_detail::FullScreenShow show;
  show.ad = FullScreenAd{AdKind::KinemaVideo, name, 0, plan.upFor, true};
  show.midway = plan.rewardAt;
  if (plan.rewardAt >= 0) show.reached = [deliver] { deliver(ShowResult::Finished); };
  // With a 10 s video and a 2 s gap, a finished result arrives at 10 s with the close (SameFrame),
  // at 12 s after a close at 10 s (AfterClose), or at 10 s with the close at 12 s (BeforeClose).
  // SimCore reports `early` only before the midway, so a result already given by `reached` is not
  // followed by Skipped.
  show.ended = [weakCore, shared, name, shown, plan, deliver](bool early) {
    auto c = weakCore.lock();
    if (early) {
      deliver(ShowResult::Skipped);
    } else if (shown == ShowResult::Finished) {
      if (plan.timing == RewardTiming::SameFrame) deliver(shown);
      else if (plan.timing == RewardTiming::AfterClose && c) c->after(plan.gap, [deliver] { deliver(ShowResult::Finished); });
      // Before the close: delivered at the video's end.
    } else if (shown == ShowResult::Skipped || plan.failureRaises) {
      deliver(shown);
    }
    if (c) load(c, shared, name);  // the next ad for this placement
  };
  core->showFullScreen(std::move(show));
  // Cleared at once, even if the ad has to wait its turn, so one load cannot be shown twice.
  // `ended` runs on a later frame, and its load() needs this to be false.
  shared_->placements[name].ready = false;
  ++shows_;
}

}  // namespace vantor::kinema
