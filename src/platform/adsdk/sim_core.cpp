/*
 * Answers simulated ad requests in due order and runs the slot for one full-screen ad at a time.
 * schedule and refuse queue jobs; advance publishes the clock and, in a threaded build, blocks
 * until the worker has drawn the fills and posted the due answers to the engine. The slot uses the
 * same queue: bringUp books an ad's opening, midway and end as jobs, and endFullScreen brings up
 * the next waiting ad. The mutex guards the queue, hand-off counters and random streams; settings
 * and slot belong to the main thread.
 */
#include "platform/adsdk/sim_core.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace vantor::adsdk_detail {

namespace {
// Due times are sums of doubles: a job due at 0.1 + 0.2 = 0.30000000000000004 must still count as
// due when the clock reads 0.3.
constexpr double kEpsilon = 1e-9;

// Spreads one seed into unrelated seeds, one per kind (splitmix64).
std::uint64_t streamSeed(std::uint64_t seed, std::size_t kind) {
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * (kind + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace

// With showDuration 30 and rewardGap 2, a finished video under BeforeClose gets rewardAt 30 and
// upFor 32; under other timings rewardAt stays -1 and upFor is 30. A skipped video is up for 15, a
// failed one for 0.
VideoPlan planVideo(const AdSdkSettings& s, RewardedResult result) {
  VideoPlan p;
  const double video = result == RewardedResult::Finished  ? s.showDuration
                       : result == RewardedResult::Skipped ? s.showDuration / 2
                                                           : 0.0;
  const double gap = std::max(0.0, s.rewardGap);
  p.upFor = video;
  p.timing = s.rewardTiming;
  p.gap = gap;
  p.failureRaises = s.failedShowRaises;
  if (result == RewardedResult::Finished && s.rewardTiming == RewardTiming::BeforeClose) {
    p.rewardAt = video;  // then an end card, until it closes by itself or the viewer closes it
    p.upFor = video + gap;
  }
  return p;
}

#if VANTOR_NO_THREADS
// A build without threads (the browser's) answers on the main thread in the
// same hand-off: the same jobs, draws and order, so the same answers.
SimCore::SimCore(Engine& engine) : engine_(engine) { configure(settings_); }

SimCore::~SimCore() = default;
#else
SimCore::SimCore(Engine& engine) : engine_(engine), thread_([this] { run(); }) { configure(settings_); }

SimCore::~SimCore() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, or the worker could test stop_, miss the wake-up and sleep on while
    // join waits forever.
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}
#endif

void SimCore::configure(const AdSdkSettings& s) {
  settings_ = s;
  shows_.fill(0);
  std::lock_guard lock(mutex_);
  // Jobs already queued keep the fill rate and message they were asked with, but draw from the new
  // streams.
  for (std::size_t k = 0; k < kAdKindCount; ++k) random_[k].setSeed(streamSeed(s.seed, k));
}

double SimCore::now() const { return engine_.unscaledTimeExact(); }

void SimCore::enqueue(double delay, Job job) {
  double due = now() + std::max(0.0, delay);
  std::lock_guard lock(mutex_);
  // The sequence number breaks ties, so jobs with equal due times are answered in the order asked;
  // bringUp relies on this.
  jobs_.emplace(std::pair{due, nextSeq_++}, std::move(job));
}

void SimCore::schedule(double delay, std::optional<AdKind> kind, std::function<void(const Outcome&)> answer) {
  Job job;
  if (kind) {
    job.kind = static_cast<int>(*kind);
    job.fill = std::clamp(settings_.fillFor(*kind), 0.0, 1.0);
    job.message = settings_.failureMessage;
  }
  job.answer = std::move(answer);
  enqueue(delay, std::move(job));
}

void SimCore::refuse(std::string message, std::function<void(const Outcome&)> answer) {
  Job job;
  job.refused = true;
  job.message = std::move(message);
  job.answer = std::move(answer);
  enqueue(0, std::move(job));
}

void SimCore::advance() {
  double t = now();
  std::unique_lock lock(mutex_);
  if (jobs_.empty() || jobs_.begin()->first.first > t + kEpsilon) return;  // nothing due: no hand-off
  published_ = t;
#if VANTOR_NO_THREADS
  answerDue();
#else
  std::uint64_t ticket = ++asked_;
  wake_.notify_one();
  // Waiting releases the mutex and lets the worker in; the ticket test sends a spurious wake-up
  // back to waiting.
  answered_.wait(lock, [&] { return done_ >= ticket; });
#endif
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
    answerDue();
    done_ = asked_;
    answered_.notify_all();
  }
}

void SimCore::answerDue() {
  while (!jobs_.empty() && jobs_.begin()->first.first <= published_ + kEpsilon) {
    Job job = std::move(jobs_.begin()->second);
    jobs_.erase(jobs_.begin());
    Outcome out;
    if (job.refused) {
      out.filled = false;
    } else if (job.kind >= 0) {
      // Both ends exact: 0 never fills, 1 always does.
      Random& r = random_[static_cast<std::size_t>(job.kind)];
      // At a rate of 0 or 1 no number is drawn and the stream stays where it was; at 0.7 a draw of
      // 0.65 fills.
      out.filled = job.fill >= 1.0 || (job.fill > 0.0 && r.value() < job.fill);
    }
    if (!out.filled) out.message = std::move(job.message);
    // Posted, not called: an answer may ask for another job, and enqueue would lock the mutex
    // already held here.
    engine_.post([answer = std::move(job.answer), out = std::move(out)] { answer(out); });
  }
}

RewardedResult SimCore::nextResult(AdKind kind) { return settings_.rewardedResult(shows_[static_cast<std::size_t>(kind)]++); }

void SimCore::showFullScreen(FullScreenShow show) {
  if (fullScreen_)
    waiting_.push_back(std::move(show));
  else
    bringUp(std::move(show));
}

void SimCore::bringUp(FullScreenShow s) {
  s.ad.shownAt = now();
  s.ad.duration = std::max(0.0, s.ad.duration);
  // Queued timers are not cancelled, so each carries its ad's token. If ad 4 is closed after 5 of
  // its 30 seconds, its end timer still fires, but finds an empty slot or a newer token and does
  // nothing.
  std::uint64_t token = ++fullScreenToken_;
  double duration = s.ad.duration;
  fullScreen_ = std::move(s.ad);
  fullScreenEnded_ = std::move(s.ended);
  fullScreenClicked_ = std::move(s.clicked);
  midwayReached_ = false;
  std::weak_ptr<SimCore> self = weak_from_this();
  if (s.opened) after(0, std::move(s.opened));
  // A midway beyond the duration is cut to it and, being queued before the end job, still runs
  // first.
  if (s.midway >= 0 && s.reached)
    after(std::min(s.midway, duration), [self, token, reached = std::move(s.reached)] {
      auto c = self.lock();
      if (!c || !c->fullScreen_ || token != c->fullScreenToken_) return;  // closed before
      c->midwayReached_ = true;
      reached();
    });
  after(duration, [self, token] {
    if (auto c = self.lock()) c->endFullScreen(token, false);
  });
}

void SimCore::closeFullScreenEarly() {
  if (!fullScreen_) return;
  std::weak_ptr<SimCore> self = weak_from_this();
  // Two quick presses queue two closes with the same token, so the second cannot close the ad that
  // comes up next.
  after(0, [self, token = fullScreenToken_] {
    if (auto c = self.lock()) c->endFullScreen(token, true);
  });
}

bool SimCore::clickFullScreen() {
  if (!fullScreen_ || !fullScreenClicked_) return false;
  fullScreenClicked_();
  return true;
}

void SimCore::endFullScreen(std::uint64_t token, bool byViewer) {
  if (!fullScreen_ || token != fullScreenToken_) return;  // already ended
  // Worked out before bringUp, which clears midwayReached_ for the next ad; `ended` is moved out
  // early for the same reason.
  bool early = byViewer && !midwayReached_;
  fullScreen_.reset();
  fullScreenClicked_ = {};
  auto ended = std::exchange(fullScreenEnded_, {});
  // The next one comes up first, so an ad asked for by `ended` queues behind it.
  if (!waiting_.empty()) {
    FullScreenShow next = std::move(waiting_.front());
    waiting_.pop_front();
    bringUp(std::move(next));
  }
  if (ended) ended(early);
}

}  // namespace vantor::adsdk_detail
