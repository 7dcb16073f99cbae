/*
 * Turns option text into settings for the simulated ad networks, and a fixed-width date into a
 * local time. The settings text is cut at commas, then each pair at its first '=', and the key
 * decides which converter and range check its value goes through. Pairs are applied from left to
 * right to a working copy, which replaces the caller's settings once the last pair has passed. The
 * first bad pair ends the parse with a message that quotes it.
 */
#include "app/ads_option.h"

#include <charconv>
#include <cmath>

namespace vantor {

namespace {

// The whole text must be consumed, so "0.5x" fails although from_chars reads 0.5 from it.
// from_chars also accepts "nan" and "inf"; the isfinite test matters because NaN would slip
// through callers' checks such as d < 0 || d > 1, where both comparisons are false.
bool parseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The type of out sets the range: a number too large for T gives an error code instead of
// wrapping, and out keeps its old value.
template <class T>
bool parseWhole(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

bool parseResult(std::string_view s, RewardedResult& out) {
  if (s == "finished") out = RewardedResult::Finished;
  else if (s == "skipped") out = RewardedResult::Skipped;
  else if (s == "failed") out = RewardedResult::Failed;
  else return false;
  return true;
}

bool parseOnOff(std::string_view s, bool& out) {
  if (s != "on" && s != "off") return false;
  out = s == "on";
  return true;
}

struct KindKey {
  std::string_view name;
  AdKind kind;
};
// The names are the suffixes allowed after the dot for both fill and latency, so a row added here
// extends both keys; the usage text is kept separately.
constexpr KindKey kKinds[] = {{"banner", AdKind::Banner},
                              {"interstitial", AdKind::Interstitial},
                              {"rewarded", AdKind::RewardedVideo},
                              {"kinema", AdKind::KinemaVideo}};

/// "fill.banner" with base "fill": the kind; nullptr for any other key.
const KindKey* kindOf(std::string_view key, std::string_view base) {
  // The size test comes before the index, which keeps key[base.size()] in bounds, and it also
  // turns down "fill." with nothing after the dot.
  if (!key.starts_with(base) || key.size() <= base.size() + 1 || key[base.size()] != '.') return nullptr;
  for (const KindKey& k : kKinds)
    if (key.substr(base.size() + 1) == k.name) return &k;
  return nullptr;
}

bool applyPair(std::string_view key, std::string_view value, AdSdkSettings& s, std::string& error) {
  // Returns false in every case, so a branch can end in "return bad(...)" or chain it after a
  // failed parse with ||.
  auto bad = [&](const char* what) {
    error = "--ads " + std::string(key) + " needs " + what + ", got '" + std::string(value) + "'";
    return false;
  };
  double d = 0;
  if (key == "fill" || kindOf(key, "fill")) {
    if (!parseDouble(value, d) || d < 0 || d > 1) return bad("a rate from 0 to 1");
    if (const KindKey* k = kindOf(key, "fill")) s.setFill(k->kind, d);
    else s.setAllFills(d);
    return true;
  }
  if (key == "latency" || kindOf(key, "latency")) {
    if (!parseDouble(value, d) || d < 0 || d > 3600) return bad("seconds from 0 to 3600");
    if (const KindKey* k = kindOf(key, "latency")) s.setLatency(k->kind, d);
    else s.setAllLatencies(d);
    return true;
  }
  if (key == "show" || key == "rewardgap") {
    if (!parseDouble(value, d) || d < 0 || d > 3600) return bad("seconds from 0 to 3600");
    (key == "show" ? s.showDuration : s.rewardGap) = d;
    return true;
  }
  if (key == "rewarded") {
    std::vector<RewardedResult> list;
    // Each round parses up to the next slash: "skipped/finished" gives two entries. A trailing
    // slash leaves an empty last piece, which fails, and the local list is then dropped.
    for (std::string_view rest = value;;) {
      std::size_t slash = rest.find('/');
      if (!parseResult(rest.substr(0, slash), list.emplace_back()))
        return bad("finished, skipped or failed, several joined by '/'");
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
    s.rewarded = std::move(list);
    return true;
  }
  if (key == "reward") {
    if (value == "before") s.rewardTiming = RewardTiming::BeforeClose;
    else if (value == "same") s.rewardTiming = RewardTiming::SameFrame;
    else if (value == "after") s.rewardTiming = RewardTiming::AfterClose;
    else return bad("before, same or after");
    return true;
  }
  if (key == "failedshow") {
    if (value != "events" && value != "silent") return bad("events or silent");
    s.failedShowRaises = value == "events";
    return true;
  }
  if (key == "suspend") return parseOnOff(value, s.suspendGame) || bad("on or off");
  if (key == "kinema") return parseOnOff(value, s.kinemaSupported) || bad("on or off");
  // The text may contain '=', since the pair is split at the first one, but not a comma, which has
  // already ended the pair.
  if (key == "message") {
    if (value.empty()) return bad("a text");
    s.failureMessage = std::string(value);
    return true;
  }
  if (key == "seed") return parseWhole(value, s.seed) || bad("a whole number");
  error = "--ads: unknown setting '" + std::string(key) + "'";
  return false;
}

}  // namespace

bool parseAdsOption(std::string_view text, AdSdkSettings& out, std::string& error) {
  if (text.empty()) {
    error = "--ads needs settings, for example fill=0.5,latency=2,rewarded=finished";
    return false;
  }
  // Starting from the current values lets repeated options add up.
  AdSdkSettings s = out;
  while (true) {
    std::size_t comma = text.find(',');
    std::string_view pair = text.substr(0, comma);
    std::size_t eq = pair.find('=');
    // Rejects an empty key and a pair without '='; this also catches a trailing comma, which
    // leaves an empty pair. An empty value goes on to the key's own check.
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
         "      latency=S  latency.banner=S  latency.interstitial=S  latency.rewarded=S  latency.kinema=S\n"
         "      show=S  rewardgap=S   (seconds)\n"
         "      rewarded=finished|skipped|failed, several joined by '/' for successive shows\n"
         "      reward=before|same|after   failedshow=events|silent   suspend=on|off\n"
         "      message=TEXT   seed=N   kinema=on|off\n";
}

bool parseDateOption(std::string_view text, LocalDateTime& out, std::string& error) {
  int y = 0, m = 0, d = 0;
  // The length is tested first, so the indexing and the substr calls stay within the ten
  // characters.
  bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' && parseWhole(text.substr(0, 4), y) &&
                parseWhole(text.substr(5, 2), m) && parseWhole(text.substr(8, 2), d);
  auto day = shaped ? LocalDateTime::midnight(y, m, d) : std::nullopt;
  if (!day) {
    error = "--date needs a calendar day written YYYY-MM-DD, got '" + std::string(text) + "'";
    return false;
  }
  out = *day;
  return true;
}

}  // namespace vantor
