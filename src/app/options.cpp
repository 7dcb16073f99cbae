/*
 * Turns the command line into an Options value: one pass from left to right, then checks on
 * combinations, then the settings that depend on several options. The first problem ends the parse
 * with a message in error and no value. A repeated option replaces its earlier value, except
 * --ads, whose values are gathered and applied in order after the loop.
 */
#include "app/options.h"

#include "app/ads_option.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace vantor {

namespace {
// Succeeds only if from_chars reads the whole string, so "", " 5", "+5" and "12x" fail, as does a
// number too large for T. For "12x" out has already become 12, so callers must test the result
// before they use out. from_chars ignores the locale: the decimal sign is a point for every user.
template <class T>
bool parseNumber(const char* s, T& out) {
  const char* end = s + std::strlen(s);
  auto [p, ec] = std::from_chars(s, end, out);
  return ec == std::errc() && p == end;
}
}  // namespace

// main prints this to standard output for --help and to standard error after a bad option.
std::string usage() {
  return "usage: vantor [options]\n"
         "       vantor prefs show [--data-dir DIR]\n"
         "       vantor prefs set FIELD=VALUE ... [--data-dir DIR]\n"
         "options:\n"
         "  --headless        run without a window\n"
         "  --data-dir DIR    keep saved progress in DIR instead of the per-user data folder\n"
         "  --seed N          seed of the random numbers (default 1)\n"
         "  --frames N        stop after N frames\n"
         "  --seconds S       stop after S seconds of game time\n"
         "  --fixed-dt S      real seconds per headless frame (default 1/60)\n"
         "  --log             print the game's log to standard error\n"
         "  --scenes DIR      read the scene files from DIR\n"
         "  --script FILE     play timed input and clicks from FILE\n"
         "  --screenshot FILE write the window's last frame to FILE (PNG) and exit\n"
         "  --bench-frames N  run N frames in the window as fast as they draw, then print their times\n"
         "  --ads SETTINGS    simulated ad networks, e.g. fill=0.5,latency=2,rewarded=skipped/finished\n"
         "  --date YYYY-MM-DD the day the local clock gives (the release-date gate)\n"
         "  --screen WxH      screen size in pixels: the window's, or the one scripts press on (default 1280x720)\n"
         "  --autoplay[=N]    a bot plays the campaign from the splash (N: stop after N levels) and prints\n"
         "                    one line per level and a summary\n"
         "  --autoplay-from B-L  the bot starts with level L of base B (it must be unlocked)\n"
         "  --autoplay-cease-fire K  the bot stops shooting after K kills (0: never shoots) and so loses\n"
         "  --autoplay-trace  the bot writes what it does in a mission to the log once a second (with --log)\n"
         "  --help            show this text\n"
         "--ads keys:\n" +
         adsOptionUsage();
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  // Filled step by step but handed out only at the end, so a caller gets a fully checked set of
  // options or none.
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and moves i past it, so that the loop does not
    // read it as an option. The content is not looked at: in "--data-dir --log" the folder is
    // "--log". With no argument left it sets error and returns null, which each caller tests
    // before using the pointer.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        error = a + " needs " + what;
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      // Parsing goes on after --help, so a wrong option further along still gives an error instead
      // of the usage text.
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--log") {
      o.log = true;
    } else if (a == "--data-dir") {
      const char* v = value("a folder");
      if (!v) return std::nullopt;
      // An empty dataDir means the per-user folder, so an empty argument must not pass for a
      // chosen folder.
      if (!*v) {
        error = "--data-dir needs a folder";
        return std::nullopt;
      }
      o.dataDir = v;
    } else if (a == "--scenes") {
      const char* v = value("a folder");
      if (!v) return std::nullopt;
      // An empty value counts as not given: findScenesDir then searches for the folder itself.
      o.scenesDir = v;
    } else if (a == "--seed") {
      const char* v = value("a number");
      if (!v) return std::nullopt;
      // The seed is unsigned, so from_chars itself refuses "-1" and no range test is needed.
      if (!parseNumber(v, o.seed)) {
        error = "--seed needs a whole number, got '" + std::string(v) + "'";
        return std::nullopt;
      }
    } else if (a == "--frames") {
      const char* v = value("a number");
      long n = 0;
      if (!v) return std::nullopt;
      // 0 is allowed: the start-up scene is loaded and the run ends before its first step.
      if (!parseNumber(v, n) || n < 0) {
        error = "--frames needs a whole number of at least 0, got '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.frames = n;
    } else if (a == "--seconds" || a == "--fixed-dt") {
      // The two options share the parsing and differ in range: --seconds takes any finite value
      // from 0, --fixed-dt only 0.0001 to 1. from_chars also reads "inf" and "nan", hence the test
      // for a finite number.
      const char* v = value("a number of seconds");
      double d = 0;
      if (!v) return std::nullopt;
      // A frame of less than a tenth of a millisecond is no frame a run
      // could get anywhere with.
      bool ok = parseNumber(v, d) && std::isfinite(d) && (a == "--seconds" ? d >= 0 : d >= kMinFixedDt && d <= 1);
      if (!ok) {
        error = a + (a == "--seconds" ? " needs a number of seconds of at least 0" : " needs a number of seconds from 0.0001 to 1") +
                ", got '" + std::string(v) + "'";
        return std::nullopt;
      }
      if (a == "--seconds") o.seconds = d;
      else o.fixedDt = d;
    } else if (a == "--script") {
      const char* v = value("a file");
      if (!v) return std::nullopt;
      o.script = v;
    } else if (a == "--screenshot") {
      const char* v = value("a file");
      if (!v) return std::nullopt;
      // An empty path stands for "no screenshot", so accepting one would silently drop the
      // request.
      if (!*v) {
        error = "--screenshot needs a file";
        return std::nullopt;
      }
      o.screenshot = v;
    } else if (a == "--bench-frames") {
      const char* v = value("a number");
      long n = 0;
      if (!v) return std::nullopt;
      // With no frames the printed medians would have no samples behind them.
      if (!parseNumber(v, n) || n < 1) {
        error = "--bench-frames needs a whole number of at least 1, got '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.benchFrames = n;
    } else if (a == "--date") {
      const char* v = value("a day, YYYY-MM-DD");
      LocalDateTime day;
      // value() has already set error when v is null, and the short circuit keeps the null from
      // parseDateOption.
      if (!v || !parseDateOption(v, day, error)) return std::nullopt;
      o.date = day;
    } else if (a == "--screen") {
      const char* v = value("a size");
      if (!v) return std::nullopt;
      std::string size = v;
      // Splits at the first 'x': "1560x720" gives 1560 and 720. "1x2x3" leaves "2x3" as the
      // height, which parseNumber refuses because it cannot read it to the end.
      auto x = size.find('x');
      int w = 0, h = 0;
      bool ok = x != std::string::npos && parseNumber(size.substr(0, x).c_str(), w) &&
                parseNumber(size.substr(x + 1).c_str(), h) && w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
      if (!ok) {
        error = "--screen needs a size such as 1560x720 (16 to 16384 pixels each way), got '" + size + "'";
        return std::nullopt;
      }
      o.screenWidth = w;
      o.screenHeight = h;
    } else if (a == "--autoplay" || a.starts_with("--autoplay=")) {
      o.autoplay.enabled = true;
      // 0 means that no N was given, which is why a written N must be at least 1. The reset lets a
      // later plain --autoplay undo an earlier --autoplay=3.
      o.autoplay.levels = 0;
      // Anything longer than the bare word has the '=' here, so the substr stays in range;
      // "--autoplay=" yields an empty n and is refused.
      if (a.size() > std::strlen("--autoplay")) {
        std::string n = a.substr(std::strlen("--autoplay="));
        if (!parseNumber(n.c_str(), o.autoplay.levels) || o.autoplay.levels < 1) {
          error = "--autoplay=N needs a number of levels of at least 1, got '" + n + "'";
          return std::nullopt;
        }
      }
    } else if (a == "--autoplay-from") {
      const char* v = value("a base and a level, such as 2-10");
      if (!v) return std::nullopt;
      std::string at = v;
      // Splits at the first '-': "2-10" gives base 2 and level 10, while "-2-10" has an empty base
      // and fails.
      auto dash = at.find('-');
      int base = 0, level = 0;
      bool ok = dash != std::string::npos && parseNumber(at.substr(0, dash).c_str(), base) &&
                parseNumber(at.substr(dash + 1).c_str(), level) && base >= 1 && base <= 3 && level >= 1 && level <= 10;
      if (!ok) {
        error = "--autoplay-from needs a base (1 to 3) and a level (1 to 10), such as 2-10, got '" + at + "'";
        return std::nullopt;
      }
      o.autoplay.startBase = base;
      o.autoplay.startLevel = level;
    } else if (a == "--autoplay-trace") {
      o.autoplay.trace = true;
    } else if (a == "--autoplay-cease-fire") {
      const char* v = value("a number of kills");
      int kills = 0;
      if (!v) return std::nullopt;
      if (!parseNumber(v, kills) || kills < 0) {
        error = "--autoplay-cease-fire needs a number of kills of at least 0, got '" + std::string(v) + "'";
        return std::nullopt;
      }
      o.autoplay.ceaseFireAfter = kills;
    } else if (a == "--ads") {
      const char* v = value("settings");
      if (!v) return std::nullopt;
      o.ads.emplace_back(v);
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Conflicts are tested after the loop, so the order of the options on the command line makes no
  // difference.
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs a window, so it cannot go with --headless";
    return std::nullopt;
  }
  if (o.headless && o.benchFrames) {
    error = "--bench-frames times the window's frames, so it cannot go with --headless";
    return std::nullopt;
  }
  // The start is compared with 1 and 1, so a start at 1-1 counts as no request of its own.
  if (!o.autoplay.enabled &&
      (o.autoplay.ceaseFireAfter || o.autoplay.trace || o.autoplay.startBase != 1 || o.autoplay.startLevel != 1)) {
    error = "--autoplay-from, --autoplay-cease-fire and --autoplay-trace go with --autoplay";
    return std::nullopt;
  }
  if (o.autoplay.enabled && !o.script.empty()) {
    error = "--autoplay plays by itself, so it cannot go with --script";
    return std::nullopt;
  }
  // After the loop, so that --seed seeds the ad fills (and the bot) wherever it stands.
  o.adSettings.seed = o.seed;
  o.autoplay.seed = o.seed;
  // All the values go into the same adSettings, after its seed is set; the first that fails ends
  // the parse.
  for (auto& v : o.ads)
    if (!parseAdsOption(v, o.adSettings, error)) return std::nullopt;
  return o;
}

}  // namespace vantor
