// Desktop frames and start-up, with the GL of the machine (software GL on a
// virtual display here): run under xvfb-run -a -s "-screen 0 1280x720x24", or
// with SDL_VIDEODRIVER=offscreen; without a window each benchmark is skipped.
//
// BM_DesktopFrame/npcs/view/soldiers: the NPC workload's map (a floor, 36
// boxes) and its NPCs at 1280 x 720, stepped, drawn and shown with no frame
// cap and no vertical sync. View 0 sees the whole map from above and behind,
// view 1 is the walking player's eye; soldiers 1 gives every NPC a Pose, so it
// is drawn as a soldier instead of its capsule. Time = mean frame; counters:
// median_ms and p99_ms of the whole frame, step_ms, draw_ms and present_ms
// (medians of each part), fps (from the median frame).
// BM_DesktopStartup: opening the window (open_ms, and its parts: video_ms,
// font_ms, window_ms, context_ms, shaders_ms), then the first frame drawn
// and shown (first_frame_ms); means over the runs.
// With VANTOR_BENCH_SCREENSHOT=FILE the last frame of each frame benchmark is
// written there as a PNG, to see what was measured.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

#include "npc/npc_workload.h"
#include "platform/anim/pose.h"
#include "platform/engine/camera.h"
#include "platform/render/desktop_window.h"

namespace vantor::bench {
namespace {

using Clock = std::chrono::steady_clock;

double millis(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

WindowSettings hd() {
  WindowSettings s;
  s.width = 1280;
  s.height = 720;
  s.audio = false;
  s.vsync = false;
  return s;
}

struct Drawn {
  std::unique_ptr<Workload> workload;
  std::unique_ptr<DesktopWindow> window;
  std::string error;
};

// One workload and window per variant, built once and kept running.
Drawn& drawn(std::size_t npcs, bool playerView, bool soldiers) {
  static std::map<std::tuple<std::size_t, bool, bool>, Drawn> all;
  Drawn& d = all[{npcs, playerView, soldiers}];
  if (d.workload || !d.error.empty()) return d;
  d.workload = std::make_unique<Workload>();
  Workload& w = *d.workload;
  buildWorkload(w, npcs);
  if (soldiers)
    for (SceneObject* npc : w.npcs) npc->addComponent<Pose>();
  if (playerView) {
    SceneObject& eye = w.engine.createObject("Eye", &w.player->transform());
    eye.setTag(kMainCameraTag);
    eye.transform().setLocalPosition({0, 1.7f, 0});
    eye.addComponent<Camera>();
  }
  d.window = DesktopWindow::open(w.engine, hd(), d.error);
  if (!d.window) {
    d.workload.reset();
    return d;
  }
  for (int i = 0; i < 60; ++i) {  // every NPC on its way
    d.window->pollEvents();
    w.engine.step();
    d.window->render();
    d.window->present();
  }
  return d;
}

double median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_DesktopFrame(benchmark::State& state) {
  Drawn& d = drawn(static_cast<std::size_t>(state.range(0)), state.range(1) != 0, state.range(2) != 0);
  if (!d.window) {
    state.SkipWithError(("no window: " + d.error).c_str());
    return;
  }
  std::vector<double> frame, step, draw, present;
  for (auto _ : state) {
    auto t0 = Clock::now();
    d.window->pollEvents();
    d.workload->engine.step();
    auto t1 = Clock::now();
    d.window->render();
    auto t2 = Clock::now();
    d.window->present();
    auto t3 = Clock::now();
    frame.push_back(millis(t0, t3));
    step.push_back(millis(t0, t1));
    draw.push_back(millis(t1, t2));
    present.push_back(millis(t2, t3));
  }
  if (const char* shot = std::getenv("VANTOR_BENCH_SCREENSHOT")) {
    std::string error;
    d.window->render();
    (void)d.window->saveScreenshot(shot, error);
  }
  double mid = median(frame);
  state.counters["median_ms"] = mid;
  state.counters["p99_ms"] = frame[std::min(frame.size() - 1, frame.size() * 99 / 100)];
  state.counters["step_ms"] = median(step);
  state.counters["draw_ms"] = median(draw);
  state.counters["present_ms"] = median(present);
  state.counters["fps"] = mid > 0 ? 1000 / mid : 0;
}
BENCHMARK(BM_DesktopFrame)
    ->ArgNames({"npcs", "view", "soldiers"})
    ->Args({0, 0, 0})
    ->Args({1000, 0, 0})
    ->Args({1000, 1, 0})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DesktopStartup(benchmark::State& state) {
  Workload w;
  buildWorkload(w, 12);
  double open = 0, first = 0;
  StartupTimes parts;
  for (auto _ : state) {
    std::string error;
    auto t0 = Clock::now();
    auto window = DesktopWindow::open(w.engine, hd(), error);
    auto t1 = Clock::now();
    if (!window) {
      state.SkipWithError(("no window: " + error).c_str());
      return;
    }
    window->pollEvents();
    window->render();
    window->present();
    auto t2 = Clock::now();
    open += millis(t0, t1);
    first += millis(t1, t2);
    const StartupTimes& s = window->startupTimes();
    parts.video += s.video, parts.font += s.font, parts.window += s.window;
    parts.context += s.context, parts.shaders += s.shaders;
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n;
  state.counters["first_frame_ms"] = first / n;
  state.counters["video_ms"] = parts.video / n;
  state.counters["font_ms"] = parts.font / n;
  state.counters["window_ms"] = parts.window / n;
  state.counters["context_ms"] = parts.context / n;
  state.counters["shaders_ms"] = parts.shaders / n;
}
BENCHMARK(BM_DesktopStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vantor::bench
