// Unloading a scene whose objects run routines: a stop costs only the owner's
// own routines, so the unload stays close to one without any.

#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"

using namespace vantor;

namespace {

class Patroller : public Component {
 public:
  explicit Patroller(bool patrols) : patrols_(patrols) {}
  void onCreate() override {
    if (patrols_) startRoutine("Patrol", patrol());
  }
  Routine patrol() {
    while (true) co_await seconds(0.3f);
  }

 private:
  bool patrols_;
};

// 2,000 objects, each with one component that runs one routine (or none),
// replaced by an empty scene. Only the unload is timed.
void BM_UnloadScene(benchmark::State& state) {
  const bool routines = state.range(0) != 0;
  Engine e;
  e.setSceneList({{"Full", {}, [routines](Engine& en) {
                     for (int i = 0; i < 2000; ++i) en.createObject("O").addComponent<Patroller>(routines);
                   }},
                  {"Empty", {}, [](Engine&) {}}});
  for (auto _ : state) {
    state.PauseTiming();
    e.loadSceneNow("Full");
    e.step();  // the scene has run a frame
    state.ResumeTiming();
    e.loadSceneNow("Empty");
  }
  state.SetLabel(routines ? "one routine each" : "no routines");
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_UnloadScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
