// Frame dispatch, routine resumption and scene loading.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "platform/engine/engine.h"

using namespace vantor;

namespace {

// Counts allocations, to check that a steady-state frame makes none.
std::size_t gAllocations = 0;

}  // namespace

void* operator new(std::size_t n) {
  ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void onFrame() override { angle += 1.0f; }
};

// A frame of N components with a per-frame callback, through the engine.
void BM_FrameDispatch(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < state.range(0); ++i) e.createObject("S").addComponent<Spinner>();
  e.runFrames(3);
  std::size_t before = gAllocations;
  for (auto _ : state) e.step();
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations - before), benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatch)->Arg(1000)->Arg(10000);

// The same components called through a plain loop of virtual calls: the baseline.
void BM_PlainVirtualLoop(benchmark::State& state) {
  Engine e;
  std::vector<Component*> cs;
  for (int i = 0; i < state.range(0); ++i) cs.push_back(&e.createObject("S").addComponent<Spinner>());
  for (auto _ : state) {
    for (Component* c : cs) c->onFrame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000);

class Waiter : public Component {
 public:
  int resumed = 0;
  Routine loop() {
    while (true) {
      co_await seconds(0.3f);
      ++resumed;
    }
  }
};

// 10,000 routines that each wait 0.3 s: one frame of the routine pass, with
// about one frame in 18 resuming them all.
void BM_Routines(benchmark::State& state) {
  Engine e;
  for (int i = 0; i < 10000; ++i) {
    auto& w = e.createObject("W").addComponent<Waiter>();
    w.startRoutine(w.loop());
  }
  e.runFrames(30);
  for (auto _ : state) e.step();
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_Routines);

class Box : public Component {
 public:
  float size = 1;
  Vec3 offset;
  Ref<SceneObject> link;
  static void describe(auto& c) { c.field(VANTOR_FIELD(Box::size)).field(VANTOR_FIELD(Box::offset)).field(VANTOR_FIELD(Box::link)); }
};

// Loading a scene file of 2,000 objects, with fields and links.
void BM_SceneLoad(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "vantor-bench-scene";
  std::filesystem::create_directories(dir);
  auto file = dir / "big.json";
  {
    std::ofstream out(file);
    out << "{\"objects\": [";
    for (int i = 0; i < 200; ++i) {
      out << (i ? "," : "") << "{\"name\": \"G" << i << "\", \"children\": [";
      for (int j = 0; j < 9; ++j)
        out << (j ? "," : "") << "{\"name\": \"O" << j << "\", \"position\": [" << i << ", 0, " << j
            << "], \"components\": [{\"type\": \"Box\", \"size\": 2, \"offset\": [0, 1, 0], \"link\": \"G" << i << "\"}]}";
      out << "]}";
    }
    out << "]}";
  }
  Engine e;
  e.registry().add<Box>();
  e.setSceneList({{"Big", file, {}}});
  for (auto _ : state) {
    if (!e.loadSceneNow("Big")) state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
