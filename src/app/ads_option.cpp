#include "app/ads_option.h"

#include <charconv>
#include <cmath>

namespace vantor {

namespace {

bool parseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool applyPair(std::string_view key, std::string_view value, AdSdkSettings& s, std::string& error) {
  auto bad = [&](const char* what) {
    error = "--ads " + std::string(key) + " needs " + what + ", got '" + std::string(value) + "'";
    return false;
  };
  struct FillKey {
    std::string_view name;
    AdKind kind;
  };
  static constexpr FillKey kFillKeys[] = {{"fill.banner", AdKind::Banner},
                                          {"fill.interstitial", AdKind::Interstitial},
                                          {"fill.rewarded", AdKind::RewardedVideo},
                                          {"fill.kinema", AdKind::KinemaVideo}};
  double d = 0;
  if (key == "fill" || key.starts_with("fill.")) {
    if (!parseDouble(value, d) || d < 0 || d > 1) return bad("a rate from 0 to 1");
    if (key == "fill") {
      s.setAllFills(d);
      return true;
    }
    for (const FillKey& f : kFillKeys)
      if (key == f.name) {
        s.setFill(f.kind, d);
        return true;
      }
  } else if (key == "latency" || key == "show") {
    if (!parseDouble(value, d) || d < 0 || d > 3600) return bad("seconds from 0 to 3600");
    (key == "latency" ? s.latency : s.showDuration) = d;
    return true;
  } else if (key == "rewarded") {
    if (value == "finished") s.rewarded = RewardedResult::Finished;
    else if (value == "skipped") s.rewarded = RewardedResult::Skipped;
    else if (value == "failed") s.rewarded = RewardedResult::Failed;
    else return bad("finished, skipped or failed");
    return true;
  } else if (key == "message") {
    if (value.empty()) return bad("a text");
    s.failureMessage = std::string(value);
    return true;
  } else if (key == "seed") {
    std::uint64_t n = 0;
    auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (value.empty() || ec != std::errc() || p != value.data() + value.size()) return bad("a whole number");
    s.seed = n;
    return true;
  } else if (key == "kinema") {
    if (value == "on") s.kinemaSupported = true;
    else if (value == "off") s.kinemaSupported = false;
    else return bad("on or off");
    return true;
  }
  error = "--ads: unknown setting '" + std::string(key) + "'";
  return false;
}

}  // namespace

bool parseAdsOption(std::string_view text, AdSdkSettings& out, std::string& error) {
  if (text.empty()) {
    error = "--ads needs settings, for example fill=0.5,latency=2,rewarded=finished";
    return false;
  }
  AdSdkSettings s = out;
  while (true) {
    std::size_t comma = text.find(',');
    std::string_view pair = text.substr(0, comma);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      error = "--ads expects key=value pairs separated by commas, got '" + std::string(pair) + "'";
      return false;
    }
    if (!applyPair(pair.substr(0, eq), pair.substr(eq + 1), s, error)) return false;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  out = std::move(s);
  return true;
}

std::string adsOptionUsage() {
  return "  --ads SETTINGS: comma-separated key=value pairs\n"
         "      fill=R  fill.banner=R  fill.interstitial=R  fill.rewarded=R  fill.kinema=R   (0 to 1)\n"
         "      latency=S  show=S   (seconds)   rewarded=finished|skipped|failed\n"
         "      message=TEXT   seed=N   kinema=on|off\n";
}

}  // namespace vantor
