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

#include "app/game.h"
#include "app/options.h"
#include "bot/campaign_report.h"
#include "platform/engine/process_state.h"
#include "progress/data_centre.h"
#include "support/fresh_data.h"

namespace {

namespace fs = std::filesystem;

void BM_BotPlaysOneLevel(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
  double game = 0, wall = 0, run = 0;
  int won = 0;
  for (auto _ : state) {
    const fs::path dir = vantor::bench::freshData("bot", base, level);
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
