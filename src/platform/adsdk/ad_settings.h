#pragma once
// How the simulated ad networks behave: what share of load requests they
// fill and how long a load takes (per kind of ad), what a failed load says,
// how successive rewarded videos end, when the reward comes against the
// close, how long a full-screen ad stays up, and whether the game stands
// still behind it. Tests and the command line (--ads) set these; the defaults
// give a network that always fills quickly and pauses the game behind a
// full-screen ad, as a phone does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

/// The kinds of ad whose fill rate, latency, random draws and rewarded
/// results are kept apart, so activity of one kind never changes another's.
enum class AdKind : std::uint8_t {
  Banner,         // AdMob banner views
  Interstitial,   // AdMob interstitials
  RewardedVideo,  // AdMob's rewarded-video object
  KinemaVideo,    // every Kinema placement
};
inline constexpr std::size_t kAdKindCount = 4;

/// How a video (the AdMob rewarded video or any Kinema placement) ends once shown.
enum class RewardedResult : std::uint8_t {
  Finished,  // watched to the end: the reward is earned
  Skipped,   // closed half-way
  Failed,    // could not play at all
};

/// When a finished video's reward arrives against the ad's close.
enum class RewardTiming : std::uint8_t {
  BeforeClose,  // at the video's end; the ad stays up `rewardGap` longer (an end card)
  SameFrame,    // with the close, just before it
  AfterClose,   // `rewardGap` after the close
};

struct AdSdkSettings {
  /// Share of load requests that get an ad, per kind, from 0 (never) to 1 (always).
  std::array<double, kAdKindCount> fill{1.0, 1.0, 1.0, 1.0};
  /// Real seconds (engine clock, unscaled) from a load request to its answer,
  /// for every kind that `kindLatency` leaves unset.
  double latency = 0.5;
  std::array<std::optional<double>, kAdKindCount> kindLatency{};
  /// Real seconds a full-screen ad stays up before it closes by itself (a
  /// skipped video: half of it).
  double showDuration = 3.0;
  /// Message of every load that gets no fill.
  std::string failureMessage = "No fill";
  /// How successive video shows end, for each network on its own: its n-th
  /// show takes the n-th entry, and the last entry holds for every later one.
  /// Empty: every video finishes.
  std::vector<RewardedResult> rewarded{RewardedResult::Finished};
  RewardTiming rewardTiming = RewardTiming::SameFrame;
  /// Real seconds between the reward and the close when they are apart.
  double rewardGap = 0.5;
  /// False: a video that fails to play, or a Kinema show that cannot start,
  /// raises nothing at all (no closed event, no result callback).
  bool failedShowRaises = true;
  /// While a full-screen ad is up the game stands still (no game time, no
  /// game frames), as a phone pauses the game behind it.
  bool suspendGame = true;
  /// Seed of the random draws; the same seed and the same requests of a kind
  /// give the same fills, whatever the other kinds do.
  std::uint64_t seed = 1;
  /// Whether the Kinema network runs on this device.
  bool kinemaSupported = true;
  /// Kinema placements the game id knows; the first one is the default placement.
  std::vector<std::string> kinemaPlacements{"video", "rewardedVideo"};

  double fillFor(AdKind k) const { return fill[static_cast<std::size_t>(k)]; }
  void setFill(AdKind k, double rate) { fill[static_cast<std::size_t>(k)] = rate; }
  void setAllFills(double rate) { fill.fill(rate); }
  double latencyFor(AdKind k) const { return kindLatency[static_cast<std::size_t>(k)].value_or(latency); }
  void setLatency(AdKind k, double seconds) { kindLatency[static_cast<std::size_t>(k)] = seconds; }
  /// The same latency for every kind (drops the per-kind ones).
  void setAllLatencies(double seconds) {
    latency = seconds;
    kindLatency.fill(std::nullopt);
  }
  /// The result of a network's show number `n` (0 the first).
  RewardedResult rewardedResult(std::size_t n) const {
    if (rewarded.empty()) return RewardedResult::Finished;
    return rewarded[n < rewarded.size() ? n : rewarded.size() - 1];
  }
};

}  // namespace vantor
