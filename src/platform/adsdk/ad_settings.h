#pragma once
// How the simulated ad networks behave: what share of load requests they
// fill, how long a load takes, what a failed load says, how a rewarded video
// ends and how long a full-screen ad stays up. Tests and the command line
// (--ads) set these; the defaults give a network that always fills quickly.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

/// The kinds of ad whose fill rate can be set apart.
enum class AdKind : std::uint8_t {
  Banner,         // AdMob banner views
  Interstitial,   // AdMob interstitials
  RewardedVideo,  // AdMob's rewarded-video object
  KinemaVideo,    // every Kinema placement
};
inline constexpr std::size_t kAdKindCount = 4;

/// How a rewarded video (either network) ends once it is shown.
enum class RewardedResult : std::uint8_t {
  Finished,  // watched to the end: the reward is earned
  Skipped,   // closed half-way
  Failed,    // could not play at all
};

struct AdSdkSettings {
  /// Share of load requests that get an ad, per kind, from 0 (never) to 1 (always).
  std::array<double, kAdKindCount> fill{1.0, 1.0, 1.0, 1.0};
  /// Real seconds (engine clock, unscaled) from a load request to its answer.
  double latency = 0.5;
  /// Real seconds a full-screen ad stays up before it closes by itself.
  double showDuration = 3.0;
  /// Message of every failed load.
  std::string failureMessage = "No fill";
  RewardedResult rewarded = RewardedResult::Finished;
  /// Seed of the fill draws; the same seed and the same requests give the same fills.
  std::uint64_t seed = 1;
  /// Whether the Kinema network runs on this device.
  bool kinemaSupported = true;
  /// Kinema placements the game id knows; the first one is the default placement.
  std::vector<std::string> kinemaPlacements{"video", "rewardedVideo"};

  double fillFor(AdKind k) const { return fill[static_cast<std::size_t>(k)]; }
  void setFill(AdKind k, double rate) { fill[static_cast<std::size_t>(k)] = rate; }
  void setAllFills(double rate) { fill.fill(rate); }
};

}  // namespace vantor
