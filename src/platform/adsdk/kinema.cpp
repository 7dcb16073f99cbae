#include "platform/adsdk/kinema.h"

#include "platform/adsdk/sim_core.h"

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
  initialized_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  for (const std::string& name : core->settings().kinemaPlacements) {
    shared_->placements[name];
    load(core, shared_, name);
  }
}

void KinemaAds::load(const std::shared_ptr<adsdk_detail::SimCore>& core, const std::weak_ptr<Shared>& shared,
                     const std::string& name) {
  auto s = shared.lock();
  if (!s) return;
  auto it = s->placements.find(name);
  if (it == s->placements.end() || it->second.loading || it->second.ready) return;
  it->second.loading = true;
  std::weak_ptr<adsdk_detail::SimCore> weakCore = core;
  core->schedule(core->settings().latency, AdKind::KinemaVideo,
                 [weakCore, shared, name](const adsdk_detail::Outcome& out) {
                   auto st = shared.lock();
                   auto c = weakCore.lock();
                   if (!st || !c) return;
                   Placement& p = st->placements[name];
                   p.loading = false;
                   p.ready = out.filled;
                   if (!out.filled) load(c, shared, name);  // no fill: ask again
                 });
}

bool KinemaAds::isReady(const std::string& placement) const {
  if (!initialized_ || !isSupported()) return false;
  auto it = shared_->placements.find(resolve(placement));
  return it != shared_->placements.end() && it->second.ready;
}

void KinemaAds::show(const std::string& placement, const ShowOptions& options) {
  auto core = core_.lock();
  if (!core) return;
  std::function<void(ShowResult)> callback = options.resultCallback;
  std::string name = resolve(placement);
  auto fail = [&] {
    if (callback) core->after(0, [callback] { callback(ShowResult::Failed); });
  };
  // This network does not wait its turn: with another full-screen ad up it fails.
  if (!isReady(name) || core->fullScreenAd()) return fail();
  const AdSdkSettings& s = core->settings();
  RewardedResult result = s.rewarded;
  double duration = result == RewardedResult::Finished  ? s.showDuration
                    : result == RewardedResult::Skipped ? s.showDuration / 2
                                                        : 0.0;
  std::weak_ptr<adsdk_detail::SimCore> weakCore = core;
  std::weak_ptr<Shared> shared = shared_;
  core->showFullScreen(
      FullScreenAd{AdKind::KinemaVideo, name, 0, duration, true}, {},
      [weakCore, shared, name, result, callback](bool early) {
        if (callback) callback(early ? ShowResult::Skipped
                               : result == RewardedResult::Finished ? ShowResult::Finished
                               : result == RewardedResult::Skipped  ? ShowResult::Skipped
                                                                    : ShowResult::Failed);
        if (auto c = weakCore.lock()) load(c, shared, name);  // the next ad for this placement
      });
  shared_->placements[name].ready = false;
  ++shows_;
}

}  // namespace vantor::kinema
