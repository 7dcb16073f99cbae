#pragma once
// The program's command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_settings.h"
#include "platform/adsdk/local_clock.h"
#include "bot/autoplay_settings.h"

namespace vantor {

struct Options {
  bool help = false;
  bool headless = false;
  std::string dataDir;             // empty: the per-user data folder
  std::string difficulty;          // "Easy", "Normal" or "Hard": the Difficulty setting, saved; empty: as saved
  std::uint64_t seed = 1;
  std::optional<long> frames;      // stop after this many frames
  std::optional<double> seconds;   // stop after this much game time
  double fixedDt = 1.0 / 60.0;     // real seconds per headless frame
  bool log = false;                // mirror the log to standard error
  bool digest = false;             // --digest: print a digest of the whole world at the end
  std::string scenesDir;           // where the scene files are; empty: found next to the program
  std::string script;              // --script: timed input and clicks
  std::string screenshot;          // --screenshot: the window's last frame as PNG
  std::string audioOut;            // --audio-out: the game's mix as a WAV file
  std::optional<long> benchFrames; // --bench-frames: this many frames as fast as they draw, then their times
  int screenWidth = 1280, screenHeight = 720;  // --screen: the window's (or headless screen's) size in pixels
  std::vector<std::string> ads;    // --ads values as given
  AdSdkSettings adSettings;        // what they make of the simulated ad networks
  std::optional<LocalDateTime> date;  // --date: the day the local clock gives
  AutoplaySettings autoplay;       // --autoplay[=N], --autoplay-from, --autoplay-cease-fire
};

/// The shortest headless frame --fixed-dt takes, in seconds.
inline constexpr double kMinFixedDt = 0.0001;
/// The longest run --seconds takes (about eleven days of game time).
inline constexpr double kMaxSeconds = 1000000;

/// Parses argv[1..]. On a wrong option returns nullopt and sets `error`.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

std::string usage();

}  // namespace vantor
