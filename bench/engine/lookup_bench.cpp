// Lookups the game makes by its rules (by tag, by name, the main camera) in a
// scene of 10,000 objects: answered from the engine's indexes, so their cost
// does not grow with the scene.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"

using namespace vantor;

namespace {

struct BigScene {
  Engine e;
  BigScene() {
    for (int g = 0; g < 100; ++g) {
      SceneObject& group = e.createObject("Group" + std::to_string(g));
      for (int i = 0; i < 99; ++i) e.createObject("Prop", &group.transform()).setTag("Prop");
    }
    SceneObject& master = e.createObject("GameMaster");
    master.setTag("GameMaster");
    SceneObject& cam = e.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    cam.addComponent<Camera>();
  }
};

void BM_FindWithTag(benchmark::State& state) {
  BigScene s;
  for (auto _ : state) benchmark::DoNotOptimize(s.e.findWithTag("GameMaster"));
}
BENCHMARK(BM_FindWithTag);

void BM_FindByName(benchmark::State& state) {
  BigScene s;
  for (auto _ : state) benchmark::DoNotOptimize(s.e.find("GameMaster"));
}
BENCHMARK(BM_FindByName);

void BM_MainCamera(benchmark::State& state) {
  BigScene s;
  for (auto _ : state) benchmark::DoNotOptimize(s.e.mainCamera());
}
BENCHMARK(BM_MainCamera);

// The same search as a walk over every active object: the cost the indexes save.
void BM_WalkForTag(benchmark::State& state) {
  BigScene s;
  for (auto _ : state) {
    SceneObject* found = nullptr;
    s.e.forEachActive([&](SceneObject& o) {
      if (o.compareTag("GameMaster")) found = &o;
      return !found;
    });
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_WalkForTag);

}  // namespace
