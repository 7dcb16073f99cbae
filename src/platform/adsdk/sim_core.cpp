#include "platform/adsdk/sim_core.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace vantor::adsdk_detail {

namespace {
constexpr double kEpsilon = 1e-9;
}

SimCore::SimCore(Engine& engine) : engine_(engine), random_(settings_.seed), thread_([this] { run(); }) {}

SimCore::~SimCore() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SimCore::configure(const AdSdkSettings& s) {
  settings_ = s;
  std::lock_guard lock(mutex_);
  random_.setSeed(s.seed);
}

double SimCore::now() const { return engine_.unscaledTimeExact(); }

void SimCore::schedule(double delay, std::optional<AdKind> kind, std::function<void(const Outcome&)> answer) {
  double due = now() + std::max(0.0, delay);
  Job job{kind ? std::clamp(settings_.fillFor(*kind), 0.0, 1.0) : -1.0, settings_.failureMessage, std::move(answer)};
  std::lock_guard lock(mutex_);
  jobs_.emplace(std::pair{due, nextSeq_++}, std::move(job));
}

void SimCore::advance() {
  double t = now();
  std::unique_lock lock(mutex_);
  if (jobs_.empty() || jobs_.begin()->first.first > t + kEpsilon) return;  // nothing due: no hand-off
  published_ = t;
  std::uint64_t ticket = ++asked_;
  wake_.notify_one();
  answered_.wait(lock, [&] { return done_ >= ticket; });
}

std::size_t SimCore::pendingJobs() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void SimCore::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || asked_ > done_; });
    if (stop_) return;
    while (!jobs_.empty() && jobs_.begin()->first.first <= published_ + kEpsilon) {
      Job job = std::move(jobs_.begin()->second);
      jobs_.erase(jobs_.begin());
      Outcome out;
      if (job.fill >= 0) {
        // Both ends exact: 0 never fills, 1 always does.
        out.filled = job.fill >= 1.0 || (job.fill > 0.0 && random_.value() < job.fill);
        if (!out.filled) out.message = std::move(job.message);
      }
      engine_.post([answer = std::move(job.answer), out = std::move(out)] { answer(out); });
    }
    done_ = asked_;
    answered_.notify_all();
  }
}

void SimCore::showFullScreen(FullScreenAd ad, std::function<void()> opened, std::function<void(bool)> ended) {
  Waiting w{std::move(ad), std::move(opened), std::move(ended)};
  if (fullScreen_)
    waiting_.push_back(std::move(w));
  else
    bringUp(std::move(w));
}

void SimCore::bringUp(Waiting w) {
  w.ad.shownAt = now();
  w.ad.duration = std::max(0.0, w.ad.duration);
  std::uint64_t token = ++fullScreenToken_;
  double duration = w.ad.duration;
  fullScreen_ = std::move(w.ad);
  fullScreenEnded_ = std::move(w.ended);
  std::weak_ptr<SimCore> self = weak_from_this();
  if (w.opened) after(0, std::move(w.opened));
  after(duration, [self, token] {
    if (auto s = self.lock()) s->endFullScreen(token, false);
  });
}

void SimCore::closeFullScreenEarly() {
  if (!fullScreen_) return;
  std::weak_ptr<SimCore> self = weak_from_this();
  after(0, [self, token = fullScreenToken_] {
    if (auto s = self.lock()) s->endFullScreen(token, true);
  });
}

void SimCore::endFullScreen(std::uint64_t token, bool early) {
  if (!fullScreen_ || token != fullScreenToken_) return;  // already ended
  fullScreen_.reset();
  auto ended = std::exchange(fullScreenEnded_, {});
  // The next one comes up first, so an ad asked for by `ended` queues behind it.
  if (!waiting_.empty()) {
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    bringUp(std::move(next));
  }
  if (ended) ended(early);
}

}  // namespace vantor::adsdk_detail
