// The bot's headless run of one level against real time: the whole program
// from the splash (menus, the level's load, its ads) to the end of the
// level, at the fixed step of 1/60 s, from a fixed seed. Each iteration's
// time is the wall time of the mission itself; `realtime_x` is the mission's
// game time over that wall time (the goal: at least 100), and `run_ms` the
// wall time of the whole run with its start-up and menus.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/options.h"
#include "app/prefs_command.h"
#include "bot/campaign_report.h"
#include "platform/engine/process_state.h"
#include "progress/data_centre.h"

namespace {

namespace fs = std::filesystem;

// A fresh data folder, with what the campaign has unlocked and bought by the level.
fs::path freshData(int base, int level) {
  static int runs = 0;
  fs::path dir = fs::temp_directory_path() / ("vantor-bench-bot-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::vector<std::string> args{"prefs", "set"};
  if (base > 1) args.push_back("UnlockBase" + std::to_string(base - 1) + "=true");
  if (level > 1) args.push_back("UnlockLevel" + std::to_string(base) + std::to_string(level - 1) + "=true");
  if (base > 1 || level > 1)
    for (int w = 1; w <= 4; ++w) args.push_back("UnlockWeapon" + std::to_string(w) + "=true");
  args.push_back("--data-dir");
  args.push_back(dir.string());
  if (args.size() > 4) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    vantor::runPrefsCommand(static_cast<int>(argv.size()), argv.data(), out, err);
  }
  return dir;
}

void BM_BotPlaysOneLevel(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
  double game = 0, wall = 0, run = 0;
  int won = 0;
  for (auto _ : state) {
    const fs::path dir = freshData(base, level);
    vantor::Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.autoplay.enabled = true;
    o.autoplay.levels = 1;
    o.autoplay.startBase = base;
    o.autoplay.startLevel = level;
    std::ostringstream lines;
    vantor::CampaignReport report;
    const auto t0 = std::chrono::steady_clock::now();
    vantor::runGame(o, lines, &report);
    run += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // The next run starts from a fresh process's state.
    vantor::ProcessState::resetForTests();
    vantor::DataCentre::ResetForTests();
    fs::remove_all(dir);
    if (report.levels().empty()) {
      state.SkipWithError("the bot played no level");
      return;
    }
    const vantor::LevelResult& r = report.levels().front();
    state.SetIterationTime(r.wallSeconds);
    game += r.seconds;
    wall += r.wallSeconds;
    won += r.won ? 1 : 0;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["game_s"] = game / n;
  state.counters["realtime_x"] = wall > 0 ? game / wall : 0;
  state.counters["run_ms"] = run / n * 1000;
  state.counters["won"] = won / n;
}
BENCHMARK(BM_BotPlaysOneLevel)
    ->ArgNames({"base", "level"})
    ->Args({1, 1})
    ->Args({1, 10})
    ->Args({3, 10})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
