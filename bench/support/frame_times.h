#pragma once
// Times whole engine frames in a benchmark loop, for medians and percentiles.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/engine/engine.h"

namespace vantor::bench {

/// The time of each frame, in microseconds (the first 65,536 frames).
struct FrameTimes {
  std::vector<double> micros;
  std::uint64_t frames = 0;

  /// Steps `engine` once per iteration of `state`, timing each step.
  void run(benchmark::State& state, Engine& engine) {
    micros.reserve(1 << 16);
    for (auto _ : state) {
      auto t0 = std::chrono::steady_clock::now();
      engine.step();
      auto t1 = std::chrono::steady_clock::now();
      ++frames;
      if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(micros.begin(), micros.end());
  }
  /// The frame time at quantile `q` (0.5 the median).
  double at(double q) const {
    return micros.empty() ? 0 : micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * double(micros.size())))];
  }
};

}  // namespace vantor::bench
