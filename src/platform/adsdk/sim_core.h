#pragma once
// The shared heart of the simulated ad SDKs: the SDK's own thread, the queue
// of pending answers, the fill draws and the full-screen slot.
//
// Every SDK call runs on the main thread and leaves a job with a due time on
// the engine's real clock. Once per frame (after the routines) the main thread
// publishes that clock and waits until the SDK thread has drawn the fills of
// every job now due and posted their answers with Engine::post, in due order.
// The answers therefore reach the game at step 1 of the next frame, on the main
// thread, in the same frame on every run: the hand-off makes the thread's
// timing irrelevant while the work still happens on it.

#include <condition_variable>
#include <deque>
#include <cstdint>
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
  bool rewarded = false;  // a rewarded video (the overlay shows a countdown and a skip button)
};

namespace adsdk_detail {

/// The answer to a load request, computed on the SDK thread.
struct Outcome {
  bool filled = true;
  std::string message;  // why it was not filled
};

class SimCore : public std::enable_shared_from_this<SimCore> {
 public:
  explicit SimCore(Engine& engine);
  ~SimCore();
  SimCore(const SimCore&) = delete;
  SimCore& operator=(const SimCore&) = delete;

  // ---- main thread ----------------------------------------------------------
  void configure(const AdSdkSettings& s);
  const AdSdkSettings& settings() const { return settings_; }
  double now() const;

  /// Delivers `answer` on the main thread once `delay` real seconds have
  /// passed, with a fill draw for `kind` (no draw: always filled).
  void schedule(double delay, std::optional<AdKind> kind, std::function<void(const Outcome&)> answer);
  void after(double delay, std::function<void()> fn) {
    schedule(delay, std::nullopt, [f = std::move(fn)](const Outcome&) { f(); });
  }

  /// Lets the SDK thread answer everything due by the engine's real clock.
  void advance();

  /// Puts a full-screen ad up. `opened` (if any) arrives at once; `ended`
  /// after `duration`, or sooner when the viewer closes it (early = true).
  /// While another full-screen ad is up, this one waits and comes up (with
  /// its full duration) once those before it have ended, as a real device
  /// stacks them; nothing that was asked to show is lost.
  void showFullScreen(FullScreenAd ad, std::function<void()> opened, std::function<void(bool early)> ended);
  const std::optional<FullScreenAd>& fullScreenAd() const { return fullScreen_; }
  /// The viewer's close or skip button.
  void closeFullScreenEarly();

  std::thread::id threadId() const { return thread_.get_id(); }
  /// Jobs not yet answered (tests).
  std::size_t pendingJobs() const;

 private:
  struct Job {
    double fill = -1;  // below 0: no draw
    std::string message;
    std::function<void(const Outcome&)> answer;
  };
  struct Waiting {
    FullScreenAd ad;
    std::function<void()> opened;
    std::function<void(bool)> ended;
  };
  void run();
  void bringUp(Waiting w);
  void endFullScreen(std::uint64_t token, bool early);

  Engine& engine_;
  AdSdkSettings settings_;  // main thread's copy

  // Shared with the SDK thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_, answered_;
  std::map<std::pair<double, std::uint64_t>, Job> jobs_;
  std::uint64_t nextSeq_ = 1;
  double published_ = 0;
  std::uint64_t asked_ = 0, done_ = 0;
  bool stop_ = false;
  Random random_;

  // Main thread only.
  std::optional<FullScreenAd> fullScreen_;
  std::uint64_t fullScreenToken_ = 0;
  std::function<void(bool)> fullScreenEnded_;
  std::deque<Waiting> waiting_;  // asked for while another was up, oldest first

  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace adsdk_detail
}  // namespace vantor
