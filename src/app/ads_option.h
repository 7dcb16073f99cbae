#pragma once
// The --ads option: how the simulated ad networks behave, as comma-separated
// key=value pairs, for example "fill=0.5,latency=2,rewarded=skipped/finished".
//
//   fill=R                 share of loads filled, 0 to 1, for every kind of ad
//   fill.banner=R, fill.interstitial=R, fill.rewarded=R, fill.kinema=R
//                          the same for one kind (AdMob banners, interstitials,
//                          the rewarded video; every Kinema placement)
//   latency=S              seconds from a load request to its answer, every kind
//   latency.banner=S, latency.interstitial=S, latency.rewarded=S, latency.kinema=S
//                          the same for one kind
//   show=S                 seconds a full-screen ad stays up
//   rewarded=RESULT[/RESULT...]
//                          how successive videos end (finished, skipped or
//                          failed), each network counting its own shows; the
//                          last result holds for every later show
//   reward=before|same|after
//                          when a finished video's reward comes against the close
//   rewardgap=S            seconds between the reward and the close (before, after)
//   failedshow=events|silent
//                          whether a failed video show raises its events
//   suspend=on|off         whether the game stands still behind a full-screen ad
//   message=TEXT           the message of a load that gets no fill
//   seed=N                 seed of the random draws
//   kinema=on|off          whether the Kinema network runs on this device
//
// Later pairs win, and several --ads values add up.
//
// The --date option: the day the local clock gives (YYYY-MM-DD), for the
// release-date gate.

#include <string>
#include <string_view>

#include "platform/adsdk/ad_settings.h"
#include "platform/adsdk/local_clock.h"

namespace vantor {

/// Applies `text` to `out`. On a wrong value returns false, sets `error` and
/// leaves `out` as it was.
bool parseAdsOption(std::string_view text, AdSdkSettings& out, std::string& error);

/// The lines of the usage text that describe the --ads keys.
std::string adsOptionUsage();

/// Reads a calendar day written YYYY-MM-DD (midnight of it). On anything
/// else returns false and sets `error`.
bool parseDateOption(std::string_view text, LocalDateTime& out, std::string& error);

}  // namespace vantor
