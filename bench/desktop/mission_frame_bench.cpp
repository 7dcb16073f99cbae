// Desktop frames in the largest level of each base (its set piece, level 10),
// seen through the player's own camera at 1280 x 720 with the in-level
// screens, stepped, drawn and shown with no frame cap and no vertical sync.
// The player cannot die, so the fight goes on while frames are timed. Run
// under xvfb-run -a -s "-screen 0 1280x720x24"; without a window it is skipped.
// Each base at each quality setting (Low, Medium, High: the engine store's
// "Quality"). Time = mean frame; counters: median_ms, p99_ms, fps (from the median).
// With VANTOR_BENCH_SCREENSHOT=FILE the last frame of base B at quality Q goes to FILE.B.Q.png.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "app/game.h"
#include "platform/appearance/quality.h"
#include "platform/render/desktop_window.h"
#include "platform/shooter/fps_player.h"
#include "progress/data_centre.h"

namespace vantor::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Base {
  const char* scene;
  const char* file;
};
const char* const kQualities[] = {"Low", "Medium", "High"};
const Base kBases[] = {{"Jungle_Scene", "jungle_outpost.json"}, {"DeeperDownFPS", "bunker.json"},
                       {"Test_Dungeon", "dungeon.json"}};

struct Mission {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<DesktopWindow> window;
  std::string error;
};

Mission& mission(std::size_t base) {
  static std::map<std::size_t, Mission> all;
  Mission& m = all[base];
  if (m.engine || !m.error.empty()) return m;
  const Base& b = kBases[base];
  DataCentre::CurrentLevel = 9;
  m.engine = std::make_unique<Engine>();
  Engine& e = *m.engine;
  registerAllClasses(e.registry());
  e.setSceneList({{b.scene, std::filesystem::path(VANTOR_SOURCE_DIR) / "scenes" / b.file, {}}});
  if (!e.loadSceneNow(b.scene)) {
    m.error = "the scene did not load";
    m.engine.reset();
    return m;
  }
  WindowSettings s;
  s.width = 1280;
  s.height = 720;
  s.audio = false;
  s.vsync = false;
  m.window = DesktopWindow::open(e, s, m.error);
  if (!m.window) {
    m.engine.reset();
    return m;
  }
  for (int i = 0; i < 120; ++i) {  // the soldiers on their way
    if (FPSPlayer* p = e.findFirst<FPSPlayer>()) p->hitPoints = p->maximumHitPoints;
    m.window->pollEvents();
    e.step();
    m.window->render();
    m.window->present();
  }
  return m;
}

void BM_DesktopMissionFrame(benchmark::State& state) {
  Mission& m = mission(static_cast<std::size_t>(state.range(0)));
  const char* quality = kQualities[state.range(1)];
  state.SetLabel(std::string(kBases[state.range(0)].scene) + " " + quality);
  if (!m.window) {
    state.SkipWithError(("no window: " + m.error).c_str());
    return;
  }
  Engine& e = *m.engine;
  e.store().setString(kQualityKey, quality);
  FPSPlayer* player = e.findFirst<FPSPlayer>();
  std::vector<double> frame;
  for (auto _ : state) {
    if (player) player->hitPoints = player->maximumHitPoints;
    auto t0 = Clock::now();
    m.window->pollEvents();
    e.step();
    m.window->render();
    m.window->present();
    frame.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  if (const char* shot = std::getenv("VANTOR_BENCH_SCREENSHOT")) {
    std::string error;
    m.window->render();
    (void)m.window->saveScreenshot(std::string(shot) + "." + std::to_string(state.range(0)) + "." + quality + ".png", error);
  }
  std::sort(frame.begin(), frame.end());
  double mid = frame[frame.size() / 2];
  state.counters["median_ms"] = mid;
  state.counters["p99_ms"] = frame[std::min(frame.size() - 1, frame.size() * 99 / 100)];
  state.counters["fps"] = mid > 0 ? 1000 / mid : 0;
}
BENCHMARK(BM_DesktopMissionFrame)
    ->ArgNames({"base", "quality"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vantor::bench
