// Desktop frames and start-up, with the GL of the machine (software GL on a
// virtual display here).
//
// BM_DesktopFrame/N: the NPC workload's map (a floor, 36 boxes) with N NPC
// capsules at 1280 x 720, drawn and shown without the frame cap; the game's
// step between frames is not timed. Counters: fps (from the mean), median_ms
// and p99_ms of a frame.
// BM_DesktopStartup: opening the window with its GL context and the
// renderer (open_ms), then the first frame drawn and shown (first_frame_ms).
// With VANTOR_BENCH_SCREENSHOT=FILE the last frame measured is written there
// as a PNG, to see what was drawn.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "npc/npc_workload.h"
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
  return s;
}

void BM_DesktopFrame(benchmark::State& state) {
  Workload w;
  buildWorkload(w, static_cast<std::size_t>(state.range(0)));
  std::string error;
  auto window = DesktopWindow::open(w.engine, hd(), error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  w.engine.runFrames(10);
  std::vector<double> frames;
  frames.reserve(1 << 14);
  for (auto _ : state) {
    state.PauseTiming();
    window->pollEvents();
    w.engine.step();
    state.ResumeTiming();
    auto t0 = Clock::now();
    window->render();
    window->present();
    if (frames.size() < frames.capacity()) frames.push_back(millis(t0, Clock::now()));
  }
  if (const char* shot = std::getenv("VANTOR_BENCH_SCREENSHOT")) window->saveScreenshot(shot, error);
  std::sort(frames.begin(), frames.end());
  double mean = 0;
  for (double f : frames) mean += f;
  mean /= static_cast<double>(std::max<std::size_t>(frames.size(), 1));
  state.counters["fps"] = mean > 0 ? 1000 / mean : 0;
  state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["p99_ms"] = frames.empty() ? 0 : frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
}
BENCHMARK(BM_DesktopFrame)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DesktopStartup(benchmark::State& state) {
  Workload w;
  buildWorkload(w, 12);
  double open = 0, first = 0;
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
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
  auto n = static_cast<double>(state.iterations());
  state.counters["open_ms"] = open / n;
  state.counters["first_frame_ms"] = first / n;
}
BENCHMARK(BM_DesktopStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace vantor::bench
