// The navigation mesh build of a 100 x 100 mission map, path queries of 50
// units across its obstacles, and a frame of 1,000 moving agents.

#include <benchmark/benchmark.h>

#include <random>

#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics_world.h"

namespace vantor {
namespace {

// A 100 x 100 floor with 64 walls on a jittered grid, turned either way.
void buildMissionMap(Engine& e) {
  SceneObject& floor = e.createObject("Floor");
  // With a height of 1 and its centre at y = -0.5, the floor's top lies at y = 0, and it spans 0
  // to 100 in x and z.
  floor.transform().setPosition({50, -0.5f, 50});
  auto& f = floor.addComponent<BoxCollider>();
  f.size = {100, 1, 100};
  f.walkable = true;
  // The fixed seed gives each benchmark here the same walls, so their results can be compared
  // between runs.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> jitter(-2, 2), length(3, 8);
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 8; ++j) {
      SceneObject& w = e.createObject("Wall");
      // Centres run from 6 to 93.5 before a jitter of up to 2; with half a wall's length (at most
      // 4) added, the far end reaches 99.5, still on the floor.
      w.transform().setPosition({6 + 12.5f * float(i) + jitter(rng), 1.5f, 6 + 12.5f * float(j) + jitter(rng)});
      auto& b = w.addComponent<BoxCollider>();
      // Neighbours in the grid alternate: an odd i + j runs along x, an even one along z.
      b.size = (i + j) % 2 ? Vec3{length(rng), 3, 1} : Vec3{1, 3, length(rng)};
      b.isStatic = true;
    }
}

void BM_NavMeshBuild100x100(benchmark::State& state) {
  Engine e;
  buildMissionMap(e);
  auto& nav = e.system<NavigationSystem>();
  int polys = 0;
  for (auto _ : state) {
    auto r = nav.build(NavMeshSettings{});
    if (!r.mesh) state.SkipWithError(r.error.c_str());
    // SkipWithError does not leave the loop body, so a failed build still gets here with a null
    // mesh.
    polys = r.mesh ? r.mesh->polygonCount() : 0;
  }
  state.counters["polygons"] = polys;
}
BENCHMARK(BM_NavMeshBuild100x100)->Unit(benchmark::kMillisecond);

void BM_PathQuery50Units(benchmark::State& state) {
  Engine e;
  buildMissionMap(e);
  auto mesh = e.system<NavigationSystem>().build(NavMeshSettings{}).mesh;
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(5, 95), angle(0, 2 * kPi);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  while (pairs.size() < 256) {
    Vec3 a{pos(rng), 0, pos(rng)};
    float t = angle(rng);
    Vec3 b = a + Vec3{std::cos(t), 0, std::sin(t)} * 50;
    // Rejects ends off the map or within 2 of its edge: from a.x = 60 at angle 0, b.x would be
    // 110, so a new pair is drawn.
    if (b.x > 2 && b.x < 98 && b.z > 2 && b.z < 98) pairs.emplace_back(a, b);
  }
  std::size_t i = 0, corners = 0;
  for (auto _ : state) {
    auto& [a, b] = pairs[i++ % pairs.size()];
    corners += mesh->findPath(a, b).corners.size();
  }
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathQuery50Units)->Unit(benchmark::kMicrosecond);

void BM_Frame1000Agents(benchmark::State& state) {
  Engine e;
  buildMissionMap(e);
  e.system<NavigationSystem>().build(NavMeshSettings{});
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(3, 97);
  std::vector<NavAgent*> agents;
  while (agents.size() < 1000) {
    SceneObject& o = e.createObject("Npc");
    o.transform().setPosition({pos(rng), 0, pos(rng)});
    auto& a = o.addComponent<NavAgent>();
    // A random point can fall where there is no mesh, such as in a wall; such an object is dropped
    // and another drawn, so exactly 1,000 agents remain. The mesh must be built before this loop.
    if (!a.isOnNavMesh()) {
      e.destroy(o);
      continue;
    }
    agents.push_back(&a);
  }
  auto replan = [&] {
    // An agent left without a path gets a new random goal at the next call.
    for (NavAgent* a : agents)
      if (!a->hasPath()) (void)a->setDestination({pos(rng), 0, pos(rng)});
  };
  replan();
  e.step();
  for (auto _ : state) {
    e.step();
    // Keeps choosing new goals out of the frame's time, while agents that have finished still get
    // moving again.
    state.PauseTiming();
    replan();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Frame1000Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
