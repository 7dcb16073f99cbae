#pragma once
// The --ads option: how the simulated ad networks behave, as comma-separated
// key=value pairs, for example "fill=0.5,latency=2,rewarded=skipped".
//
//   fill=R                 share of loads filled, 0 to 1, for every kind of ad
//   fill.banner=R, fill.interstitial=R, fill.rewarded=R, fill.kinema=R
//                          the same for one kind (AdMob banners, interstitials,
//                          the rewarded video; every Kinema placement)
//   latency=S              seconds from a load request to its answer
//   show=S                 seconds a full-screen ad stays up
//   rewarded=finished|skipped|failed
//                          how a rewarded video of either network ends
//   message=TEXT           the message of a failed load
//   seed=N                 seed of the fill draws
//   kinema=on|off          whether the Kinema network runs on this device
//
// Later pairs win, and several --ads values add up.

#include <string>
#include <string_view>

#include "platform/adsdk/ad_settings.h"

namespace vantor {

/// Applies `text` to `out`. On a wrong value returns false, sets `error` and
/// leaves `out` as it was.
bool parseAdsOption(std::string_view text, AdSdkSettings& out, std::string& error);

/// The lines of the usage text that describe the --ads keys.
std::string adsOptionUsage();

}  // namespace vantor
