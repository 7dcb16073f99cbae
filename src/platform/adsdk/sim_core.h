#pragma once
// The shared heart of the simulated ad SDKs: the SDK's own thread, the queue
// of pending answers, the random draws and the full-screen slot.
//
// Every SDK call runs on the main thread and leaves a job with a due time on
// the engine's real clock. Once per frame (after the routines) the main thread
// publishes that clock and waits until the SDK thread has drawn the fills of
// every job now due and posted their answers with Engine::post, in due order.
// The answers therefore reach the game at step 1 of the next frame, on the main
// thread, in the same frame on every run: the hand-off makes the thread's
// timing irrelevant while the work still happens on it.
//
// Each kind of ad draws from its own random stream, so the fills of one kind
// depend only on that kind's requests.

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/adsdk/ad_settings.h"
#include "platform/engine/random.h"

namespace vantor {

class Engine;

/// What is on screen in the full-screen slot, for a front-end's overlay.
struct FullScreenAd {
  AdKind kind = AdKind::Interstitial;
  std::string label;      // ad unit id or placement
  double shownAt = 0;     // engine real clock
  double duration = 0;    // real seconds until it closes by itself
  bool rewarded = false;  // a video (the overlay shows a countdown and a skip button)
};

namespace adsdk_detail {

/// The answer to a load request, computed on the SDK thread.
struct Outcome {
  bool filled = true;
  std::string message;  // why it was not filled
};

/// One full-screen ad asked to show, with what it raises on the way.
struct FullScreenShow {
  FullScreenAd ad;
  std::function<void()> opened;  // as it comes up
  /// Seconds after coming up at which `reached` runs while the ad stays up
  /// (a video's end before its end card); below 0: none.
  double midway = -1;
  std::function<void()> reached;
  std::function<void()> clicked;  // the viewer taps it
  /// When it goes. `early`: the viewer closed it before it would have
  /// closed by itself, and before its midway (if it has one).
  std::function<void(bool early)> ended;
};

/// How one video show runs, from the settings and its result.
struct VideoPlan {
  double upFor = 0;     // real seconds it stays up
  double rewardAt = -1;  // the reward while still up, this long after it came up; below 0: at or after the close
  RewardTiming timing = RewardTiming::SameFrame;
  double gap = 0;        // seconds from the close to a reward that comes after it
  bool failureRaises = true;
};
VideoPlan planVideo(const AdSdkSettings& s, RewardedResult result);

class SimCore : public std::enable_shared_from_this<SimCore> {
 public:
  explicit SimCore(Engine& engine);
  ~SimCore();
  SimCore(const SimCore&) = delete;
  SimCore& operator=(const SimCore&) = delete;

  // ---- main thread ----------------------------------------------------------
  /// New settings from now on: the random streams are reseeded and the
  /// video result lists start again.
  void configure(const AdSdkSettings& s);
  const AdSdkSettings& settings() const { return settings_; }
  Engine& engine() { return engine_; }
  double now() const;

  /// Delivers `answer` on the main thread once `delay` real seconds have
  /// passed, with a fill draw from the stream of `kind` (no kind: always filled).
  void schedule(double delay, std::optional<AdKind> kind, std::function<void(const Outcome&)> answer);
  void after(double delay, std::function<void()> fn) {
    schedule(delay, std::nullopt, [f = std::move(fn)](const Outcome&) { f(); });
  }
  /// A load the SDK turns down by itself (a bad request): `answer` gets no
  /// fill and `message` on the next frame, without a draw.
  void refuse(std::string message, std::function<void(const Outcome&)> answer);

  /// Lets the SDK thread answer everything due by the engine's real clock.
  void advance();

  /// How the next video of a network ends (walks that network's result list).
  RewardedResult nextResult(AdKind kind);

  /// Puts a full-screen ad up. `opened` arrives on the next frame; `ended`
  /// after its duration, or sooner when the viewer closes it. While another
  /// full-screen ad is up, this one waits and comes up (with its full
  /// duration) once those before it have ended, as a real device stacks
  /// them; nothing that was asked to show is lost.
  void showFullScreen(FullScreenShow show);
  const std::optional<FullScreenAd>& fullScreenAd() const { return fullScreen_; }
  /// The viewer's close or skip button.
  void closeFullScreenEarly();
  /// The viewer taps the full-screen ad; false when it takes no taps (or none is up).
  bool clickFullScreen();
  /// The game stands still this frame: a full-screen ad is up and the settings suspend the game.
  bool holdsGame() const { return settings_.suspendGame && fullScreen_.has_value(); }

  std::thread::id threadId() const { return thread_.get_id(); }
  /// Jobs not yet answered (tests).
  std::size_t pendingJobs() const;

 private:
  struct Job {
    int kind = -1;    // stream of the fill draw; below 0: no draw
    double fill = 1;  // the kind's fill rate when asked
    bool refused = false;
    std::string message;
    std::function<void(const Outcome&)> answer;
  };
  void run();
  /// Draws the fills of the jobs due by published_ and posts their answers (mutex_ held).
  void answerDue();
  void bringUp(FullScreenShow s);
  void endFullScreen(std::uint64_t token, bool byViewer);
  void enqueue(double delay, Job job);

  Engine& engine_;
  AdSdkSettings settings_;  // main thread's copy
  std::array<std::size_t, kAdKindCount> shows_{};  // videos shown per network, for the result list

  // Shared with the SDK thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_, answered_;
  std::map<std::pair<double, std::uint64_t>, Job> jobs_;
  std::uint64_t nextSeq_ = 1;
  double published_ = 0;
  std::uint64_t asked_ = 0, done_ = 0;
  bool stop_ = false;
  std::array<Random, kAdKindCount> random_;

  // Main thread only.
  std::optional<FullScreenAd> fullScreen_;
  std::uint64_t fullScreenToken_ = 0;
  bool midwayReached_ = false;
  std::function<void(bool)> fullScreenEnded_;
  std::function<void()> fullScreenClicked_;
  std::deque<FullScreenShow> waiting_;  // asked for while another was up, oldest first

  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace adsdk_detail
}  // namespace vantor
