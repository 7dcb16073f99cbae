/*
 * Turns the text of the --ads setting into an AdSdkSettings and the text of --date into a
 * LocalDateTime. An --ads text is cut at its commas into key=value pairs, each pair becomes two
 * arguments of a private CommandLine, and the readers registered by declare() check the values and
 * store them. They write into a copy of the caller's settings, which replaces the original only
 * when parsing reports no error. Both parsers return false with a message in `error` on bad input
 * and leave `out` as it was.
 */
#include "app/ads_option.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/cli/command_line.h"

namespace vantor {

namespace {

// The number must fill the whole text, so "0.5x" is refused. from_chars also reads "inf" and
// "nan", which is why the result is tested with isfinite.
bool parseDouble(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Decimal only, and a value too large for T is refused through ec. `out` can change even on
// refusal: "12a" stores 12 before the leftover 'a' makes the result false.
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
// Each name is the suffix of two keys: "banner" gives fill.banner and latency.banner.
constexpr KindKey kKinds[] = {{"banner", AdKind::Banner},
                              {"interstitial", AdKind::Interstitial},
                              {"rewarded", AdKind::RewardedVideo},
                              {"kinema", AdKind::KinemaVideo}};

// Every key of --ads and how its value is read into `s`; a key is an option
// of its own command line ("fill=0.5" reads as "--fill 0.5").
void declare(CommandLine& cl, AdSdkSettings& s) {
  // A reader of one key that refuses with "--ads KEY needs WHAT, got 'V'".
  auto key = [&cl](const std::string& name, const std::string& what, std::function<bool(const std::string&)> read) {
    // The stored reader outlives this call, so it owns its copies of name, what and read. The
    // readers themselves hold `s` by reference, so `s` must live as long as `cl` is used.
    cl.option("--" + name, name, what, "", [name, what, read = std::move(read)](const std::string& v) {
      if (!read(v)) CommandLine::refuse("--ads " + name + " needs " + what + ", got '" + v + "'");
    });
  };
  auto rate = [](const std::string& v, double& d) { return parseDouble(v, d) && d >= 0 && d <= 1; };
  auto seconds = [](const std::string& v, double& d) { return parseDouble(v, d) && d >= 0 && d <= 3600; };
  // The comma expression runs the setter only after the range test has passed, then yields true.
  key("fill", "a rate from 0 to 1", [&s, rate](const std::string& v) {
    double d = 0;
    return rate(v, d) && (s.setAllFills(d), true);
  });
  key("latency", "seconds from 0 to 3600", [&s, seconds](const std::string& v) {
    double d = 0;
    return seconds(v, d) && (s.setAllLatencies(d), true);
  });
  for (const KindKey& k : kKinds) {
    key("fill." + std::string(k.name), "a rate from 0 to 1", [&s, rate, kind = k.kind](const std::string& v) {
      double d = 0;
      return rate(v, d) && (s.setFill(kind, d), true);
    });
    key("latency." + std::string(k.name), "seconds from 0 to 3600", [&s, seconds, kind = k.kind](const std::string& v) {
      double d = 0;
      return seconds(v, d) && (s.setLatency(kind, d), true);
    });
  }
  // Unlike the rates above, the number goes straight into `s` before its range is tested: a
  // refused 4000 is already stored, but only in the copy that parseAdsOption drops on error.
  key("show", "seconds from 0 to 3600", [&s, seconds](const std::string& v) { return seconds(v, s.showDuration); });
  key("rewardgap", "seconds from 0 to 3600", [&s, seconds](const std::string& v) { return seconds(v, s.rewardGap); });
  key("rewarded", "finished, skipped or failed, several joined by '/'", [&s](const std::string& v) {
    std::vector<RewardedResult> list;
    // "finished/skipped" is cut at index 8, then "skipped" has no slash and ends the loop. An
    // empty piece, as in "finished/", matches no result and refuses the whole list, so the stored
    // list has at least one entry.
    for (std::string_view rest = v;;) {
      std::size_t slash = rest.find('/');
      if (!parseResult(rest.substr(0, slash), list.emplace_back())) return false;
      if (slash == std::string_view::npos) break;
      rest.remove_prefix(slash + 1);
    }
    s.rewarded = std::move(list);
    return true;
  });
  key("reward", "before, same or after", [&s](const std::string& v) {
    if (v == "before") s.rewardTiming = RewardTiming::BeforeClose;
    else if (v == "same") s.rewardTiming = RewardTiming::SameFrame;
    else if (v == "after") s.rewardTiming = RewardTiming::AfterClose;
    else return false;
    return true;
  });
  key("failedshow", "events or silent", [&s](const std::string& v) {
    if (v != "events" && v != "silent") return false;
    s.failedShowRaises = v == "events";
    return true;
  });
  key("suspend", "on or off", [&s](const std::string& v) { return parseOnOff(v, s.suspendGame); });
  key("kinema", "on or off", [&s](const std::string& v) { return parseOnOff(v, s.kinemaSupported); });
  // The text cannot hold a comma, since the pairs are split there first; a further '=' is kept.
  key("message", "a text", [&s](const std::string& v) { return !v.empty() && (s.failureMessage = v, true); });
  key("seed", "a whole number", [&s](const std::string& v) { return parseWhole(v, s.seed); });
}

}  // namespace

bool parseAdsOption(std::string_view text, AdSdkSettings& out, std::string& error) {
  if (text.empty()) {
    error = "--ads needs settings, for example fill=0.5,latency=2,rewarded=finished";
    return false;
  }
  std::vector<std::string> args;
  while (true) {
    // "fill=0.5,seed=7" becomes "--fill", "0.5", "--seed", "7". A trailing comma leaves an empty
    // last pair, which is refused.
    std::size_t comma = text.find(',');
    std::string_view pair = text.substr(0, comma);
    std::size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      error = "--ads expects key=value pairs separated by commas, got '" + std::string(pair) + "'";
      return false;
    }
    args.push_back("--" + std::string(pair.substr(0, eq)));
    args.emplace_back(pair.substr(eq + 1));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  // Starting from the caller's values keeps every setting the text does not name.
  AdSdkSettings s = out;
  CommandLine cl;
  declare(cl, s);
  error = cl.parse(args, nullptr, [](const std::string& key) {
    return "--ads: unknown setting '" + key.substr(key.starts_with("--") ? 2 : 0) + "'";
  });
  if (!error.empty()) return false;
  out = std::move(s);
  return true;
}

// Written by hand, so a key added to declare() or kKinds has to be added here too.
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
  // The length test comes first because the indexing and the slices after it rely on ten
  // characters. Whether the day exists is decided by midnight(), whose empty result is reported
  // like a malformed text.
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
