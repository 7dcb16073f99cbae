// Loading a mission scene as the player waits behind the loading screen: the
// scene file with its imported prefabs, the objects of the level played, the
// navigation mesh built from the base's colliders, and the first frame (the
// player placed, the NPCs spawned on the mesh and registered). Each base at
// its set piece (level 10, the most NPCs), on a fresh engine so that the mesh
// is built, not taken from the cache; and the reload of the next level, which
// finds the mesh in the cache.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/game.h"
#include "platform/nav/navigation.h"
#include "progress/data_centre.h"

using namespace vantor;

namespace {

struct Base {
  const char* scene;
  const char* file;
};
const Base kBases[] = {{"Jungle_Scene", "jungle_outpost.json"}, {"DeeperDownFPS", "bunker.json"},
                       {"Test_Dungeon", "dungeon.json"}};

std::unique_ptr<Engine> makeEngine(const Base& b) {
  auto e = std::make_unique<Engine>();
  registerAllClasses(e->registry());
  e->setSceneList({{b.scene, std::filesystem::path(VANTOR_SOURCE_DIR) / "scenes" / b.file, {}}});
  return e;
}

void BM_MissionSceneLoad(benchmark::State& state) {
  const Base& b = kBases[state.range(0)];
  state.SetLabel(b.scene);
  DataCentre::CurrentLevel = 9;
  for (auto _ : state) {
    state.PauseTiming();
    auto e = makeEngine(b);
    state.ResumeTiming();
    if (!e->loadSceneNow(b.scene) || !e->system<NavigationSystem>().navMesh()) {
      state.SkipWithError("the scene did not load");
      break;
    }
    e->step();
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MissionSceneLoad)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// An engine with the base's set piece loaded and its first frame run.
std::unique_ptr<Engine> loadedEngine(benchmark::State& state) {
  const Base& b = kBases[state.range(0)];
  state.SetLabel(b.scene);
  DataCentre::CurrentLevel = 9;
  auto e = makeEngine(b);
  e->loadSceneNow(b.scene);
  e->step();
  return e;
}

// The level-complete screen's next level: the same scene again, its mesh cached.
void BM_MissionSceneReload(benchmark::State& state) {
  auto e = loadedEngine(state);
  for (auto _ : state) {
    e->loadSceneNow(kBases[state.range(0)].scene);
    e->step();
  }
}
BENCHMARK(BM_MissionSceneReload)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The navigation mesh alone, built from the loaded base's colliders.
void BM_MissionNavMeshBuild(benchmark::State& state) {
  auto e = loadedEngine(state);
  auto& nav = e->system<NavigationSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(nav.build());
}
BENCHMARK(BM_MissionNavMeshBuild)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
