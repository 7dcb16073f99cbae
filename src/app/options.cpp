/*
 * Turns the command line into an Options value, or into an error text when something on it is
 * wrong. One table of declarations serves both the help text and the parse: each entry pairs its
 * help line with a handler that checks the value and stores it. Checks that span several options,
 * and the settings that depend on the final seed, wait until the whole line has been read.
 */
#include "app/options.h"

#include "app/ads_option.h"
#include "missions/difficulty.h"
#include "platform/cli/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace vantor {

namespace {

// Accepts the text only if all of it is one number that fits T. from_chars skips no leading spaces
// and takes no plus sign, and it stops at the first character that doesn't belong: "12x" leaves p
// at the x, short of the end, and is refused. An overflow sets ec.
template <class T>
bool parseNumber(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// "WxH" or "B-L": two whole numbers around `sep`, each within [lo, hi].
bool parsePair(std::string_view s, char sep, int lo1, int hi1, int lo2, int hi2, int& a, int& b) {
  // Splits at the first separator, so "2-10" gives 2 and 10, while "-2-10" has an empty left half
  // and fails.
  auto at = s.find(sep);
  // The numbers are written to a and b before their ranges are tested, so a false result can leave
  // them changed. Both callers refuse the value then.
  return at != std::string_view::npos && parseNumber(s.substr(0, at), a) && parseNumber(s.substr(at + 1), b) &&
         a >= lo1 && a <= hi1 && b >= lo2 && b <= hi2;
}

// Doesn't return, so the handlers need no else: a line after a failed check runs only for an
// accepted value.
[[noreturn]] void refuse(const std::string& option, const std::string& needs, const std::string& got) {
  CommandLine::refuse(option + " needs " + needs + ", got '" + got + "'");
}

// Every option of the program: its help line and how its value is read into
// `o`. Adding an option is one entry here.
void declare(CommandLine& cl, Options& o) {
  // The handlers hold a reference to o and run during the parse, so o has to outlive it.
  cl.flag("--headless", "run without a window", [&o] { o.headless = true; });
  cl.option("--data-dir", "--data-dir DIR", "a folder",
            "keep saved progress in DIR instead of the per-user data folder", [&o](const std::string& v) {
              if (v.empty()) CommandLine::refuse("--data-dir needs a folder");
              o.dataDir = v;
            });
  cl.option("--seed", "--seed N", "a number", "seed of the random numbers (default 1)", [&o](const std::string& v) {
    if (!parseNumber(v, o.seed)) refuse("--seed", "a whole number from 0 to " + std::to_string(UINT64_MAX), v);
  });
  cl.option("--frames", "--frames N", "a number", "stop after N frames", [&o](const std::string& v) {
    long n = 0;
    // 0 is allowed: the run's end is tested before each frame, so such a run steps none.
    if (!parseNumber(v, n) || n < 0) refuse("--frames", "a whole number of at least 0", v);
    o.frames = n;
  });
  cl.option("--seconds", "--seconds S", "a number of seconds", "stop after S seconds of game time",
            [&o](const std::string& v) {
              // from_chars also reads "nan" and "inf". NaN would pass both range tests, since each
              // comparison with it is false, hence the isfinite check.
              double d = 0;
              // Bounded so that a run without another limit still ends.
              if (!parseNumber(v, d) || !std::isfinite(d) || d < 0 || d > kMaxSeconds)
                refuse("--seconds", "a number of seconds from 0 to 1000000", v);
              o.seconds = d;
            });
  cl.option("--fixed-dt", "--fixed-dt S", "a number of seconds", "real seconds per headless frame (default 1/60)",
            [&o](const std::string& v) {
              // A frame of less than a tenth of a millisecond is no frame a
              // run could get anywhere with.
              double d = 0;
              if (!parseNumber(v, d) || !std::isfinite(d) || d < kMinFixedDt || d > 1)
                refuse("--fixed-dt", "a number of seconds from 0.0001 to 1", v);
              // The refusal spells out its bounds as text, so a change to kMinFixedDt has to be
              // made there too; the same goes for kMaxSeconds above.
              o.fixedDt = d;
            });
  cl.flag("--log", "print the game's log to standard error", [&o] { o.log = true; });
  cl.flag("--digest", "print a digest of the whole world state when the run ends", [&o] { o.digest = true; });
  // An empty folder name is accepted and counts as not given: findScenesDir then searches for the
  // scenes itself.
  cl.option("--scenes", "--scenes DIR", "a folder", "read the scene files from DIR",
            [&o](const std::string& v) { o.scenesDir = v; });
  cl.option("--script", "--script FILE", "a file", "play timed input and clicks from FILE",
            [&o](const std::string& v) { o.script = v; });
  cl.option("--screenshot", "--screenshot FILE", "a file", "write the window's last frame to FILE (PNG) and exit",
            [&o](const std::string& v) {
              // An empty name is how Options says that no screenshot is wanted, so it would
              // otherwise be ignored without a word.
              if (v.empty()) CommandLine::refuse("--screenshot needs a file");
              o.screenshot = v;
            });
  cl.option("--audio-out", "--audio-out FILE", "a file", "write the game's sound, as mixed for the speakers, to FILE (WAV)",
            [&o](const std::string& v) {
              if (v.empty()) CommandLine::refuse("--audio-out needs a file");
              o.audioOut = v;
            });
  cl.option("--bench-frames", "--bench-frames N", "a number",
            "run N frames in the window as fast as they draw, then print their times", [&o](const std::string& v) {
              long n = 0;
              if (!parseNumber(v, n) || n < 1) refuse("--bench-frames", "a whole number of at least 1", v);
              o.benchFrames = n;
            });
  // Only collected here, in order; parseOptions applies the texts once the seed is known.
  cl.option("--ads", "--ads SETTINGS", "settings",
            "simulated ad networks, e.g. fill=0.5,latency=2,rewarded=skipped/finished",
            [&o](const std::string& v) { o.ads.push_back(v); });
  cl.option("--date", "--date YYYY-MM-DD", "a day, YYYY-MM-DD", "the day the local clock gives (the release-date gate)",
            [&o](const std::string& v) {
              LocalDateTime day;
              std::string error;
              if (!parseDateOption(v, day, error)) CommandLine::refuse(error);
              o.date = day;
            });
  cl.option("--screen", "--screen WxH", "a size",
            "screen size in pixels: the window's, or the one scripts press on (default 1280x720)",
            [&o](const std::string& v) {
              if (!parsePair(v, 'x', 16, 16384, 16, 16384, o.screenWidth, o.screenHeight))
                refuse("--screen", "a size such as 1560x720 (16 to 16384 pixels each way)", v);
            });
  cl.option("--difficulty", "--difficulty NAME", "a difficulty",
            "sets the Difficulty setting (Easy, Normal or Hard), as the settings screen does", [&o](const std::string& v) {
              // Checked here, but kept as text: runGame writes it to the store after opening the
              // saved progress.
              if (!parseDifficulty(v)) refuse("--difficulty", "Easy, Normal or Hard", v);
              o.difficulty = v;
            });
  cl.flagWithValue("--autoplay", "--autoplay[=N]",
                   "a bot plays the campaign from the splash (N: stop after N levels) and prints\n"
                   "one line per level and a summary",
                   [&o](const std::string* v) {
                     o.autoplay.enabled = true;
                     // v is null for a bare --autoplay, and levels then stays 0, meaning no N was
                     // given. An explicit N has to be at least 1, so the two can't be confused.
                     o.autoplay.levels = 0;
                     if (v && (!parseNumber(*v, o.autoplay.levels) || o.autoplay.levels < 1))
                       refuse("--autoplay=N", "a number of levels of at least 1", *v);
                   });
  cl.option("--autoplay-from", "--autoplay-from B-L", "a base and a level, such as 2-10",
            "the bot starts with level L of base B (it must be unlocked)", [&o](const std::string& v) {
              // Checks only the numbers' ranges; whether the level is unlocked is not looked at
              // here.
              if (!parsePair(v, '-', 1, 3, 1, 10, o.autoplay.startBase, o.autoplay.startLevel))
                refuse("--autoplay-from", "a base (1 to 3) and a level (1 to 10), such as 2-10", v);
            });
  cl.option("--autoplay-cease-fire", "--autoplay-cease-fire K", "a number of kills",
            "the bot stops shooting after K kills (0: never shoots) and so loses", [&o](const std::string& v) {
              int kills = 0;
              if (!parseNumber(v, kills) || kills < 0) refuse("--autoplay-cease-fire", "a number of kills of at least 0", v);
              o.autoplay.ceaseFireAfter = kills;
            });
  cl.option("--autoplay-skill", "--autoplay-skill NAME", "a skill profile",
            "how well the bot plays: perfect (default), strong, regular or casual", [&o](const std::string& v) {
              // Stored before it is tested, so an unknown name leaves a null skill behind.
              // parseOptions must therefore return on a parse error before it reads skill->name.
              o.autoplay.skill = findSkill(v);
              if (!o.autoplay.skill) refuse("--autoplay-skill", "one of " + skillNames(), v);
            });
  cl.flag("--autoplay-trace", "the bot writes what it does in a mission to the log once a second (with --log)",
          [&o] { o.autoplay.trace = true; });
  cl.flag("-h,--help", "show this text", [&o] { o.help = true; });
}

}  // namespace

// Declares the options on a throwaway Options just to collect their help lines; nothing is parsed,
// so no handler runs.
std::string usage() {
  CommandLine cl;
  Options unused;
  declare(cl, unused);
  return "usage: vantor [options]\n"
         "       vantor prefs show [--data-dir DIR]\n"
         "       vantor prefs set FIELD=VALUE ... [--data-dir DIR]\n"
         "options:\n" +
         cl.usage() + "--ads keys:\n" + adsOptionUsage();
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
  Options o;
  CommandLine cl;
  declare(cl, o);
  error = cl.parse(argc, argv);
  if (!error.empty()) return std::nullopt;
  // Conflicts are tested after the parse, so the order of the options on the command line doesn't
  // matter.
  if (o.headless && !o.screenshot.empty()) {
    error = "--screenshot needs a window, so it cannot go with --headless";
    return std::nullopt;
  }
  if (o.headless && o.benchFrames) {
    error = "--bench-frames times the window's frames, so it cannot go with --headless";
    return std::nullopt;
  }
  // Without --autoplay, the bot's settings must still have their defaults: perfect skill, base 1,
  // level 1. They are compared by value, so a changed default has to be changed here as well.
  if (!o.autoplay.enabled &&
      (o.autoplay.ceaseFireAfter || o.autoplay.trace || o.autoplay.skill->name != "perfect" ||
       o.autoplay.startBase != 1 || o.autoplay.startLevel != 1)) {
    error = "--autoplay-from, --autoplay-cease-fire, --autoplay-skill and --autoplay-trace go with --autoplay";
    return std::nullopt;
  }
  if (o.autoplay.enabled && !o.script.empty()) {
    error = "--autoplay plays by itself, so it cannot go with --script";
    return std::nullopt;
  }
  // After the parse, so that --seed seeds the ad fills (and the bot) wherever it stands.
  o.adSettings.seed = o.seed;
  o.autoplay.seed = o.seed;
  // Applied in the order given, so a later --ads overrides an earlier one, and a seed=N among the
  // keys replaces the --seed value set above for the ads, but not for the bot.
  for (auto& v : o.ads)
    if (!parseAdsOption(v, o.adSettings, error)) return std::nullopt;
  return o;
}

}  // namespace vantor
