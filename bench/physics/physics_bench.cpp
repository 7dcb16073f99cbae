// Casts in a scene of 500 static colliders, and the player capsule's walk.
// Each iteration runs 10,000 casts; the "per_cast" counter is the time of one.

#include <benchmark/benchmark.h>

#include <random>

#include "platform/engine/engine.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics_world.h"

namespace vantor {
namespace {

constexpr int kColliders = 500;
constexpr int kCasts = 10000;

// 500 boxes and spheres scattered over a 100 x 100 area on a few layers.
struct StaticScene {
  Engine engine;
  // Initialised from engine, so it must stay declared after it: members are built in declaration
  // order.
  PhysicsWorld& world = engine.system<PhysicsWorld>();
  std::vector<Vec3> origins, directions;

  StaticScene() {
    // The fixed seed repeats the same colliders and rays on each run. All draws share this one
    // generator, so adding or moving a draw changes what is drawn after it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(0, 100), size(0.5f, 4), turn(0, 360);
    for (int i = 0; i < kColliders; ++i) {
      SceneObject& o = engine.createObject("C" + std::to_string(i));
      // Layers cycle through 0 to 3 with 125 colliders on each, so a mask of two layers leaves 250
      // of the 500.
      o.setLayer(i % 4);
      o.transform().setPosition({pos(rng), size(rng), pos(rng)});
      o.transform().setRotation(Quat::euler(0, turn(rng), 0));
      Collider* c;
      if (i % 3 == 0) {
        auto& s = o.addComponent<SphereCollider>();
        s.radius = size(rng) / 2;
        c = &s;
      } else {
        auto& b = o.addComponent<BoxCollider>();
        b.size = {size(rng), size(rng) * 2, size(rng)};
        c = &b;
      }
      c->isStatic = true;
    }
    std::uniform_real_distribution<float> dir(-1, 1);
    for (int i = 0; i < kCasts; ++i) {
      origins.push_back({pos(rng), 1.5f, pos(rng)});
      // Scaling y to a tenth makes the rays tend to run nearly level, across the field rather than
      // up out of it or into the ground.
      directions.push_back(Vec3{dir(rng), dir(rng) * 0.1f, dir(rng)}.normalized());
    }
    world.syncTransforms();
  }
};

template <class Cast>
void runCasts(benchmark::State& state, Cast cast) {
  // Each benchmark passes its own lambda type, so each gets its own copy of this scene, built on
  // the first call and before the timed loop; later calls of the same benchmark reuse it.
  static StaticScene scene;
  std::size_t hits = 0;
  for (auto _ : state) {
    for (int i = 0; i < kCasts; ++i) hits += cast(scene.world, scene.origins[std::size_t(i)], scene.directions[std::size_t(i)]);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * kCasts);
  // The rate divides the casts by the elapsed time and the inversion turns that into seconds per
  // cast: 100,000 casts in 0.2 s give 2 microseconds.
  state.counters["per_cast"] = benchmark::Counter(static_cast<double>(state.iterations() * kCasts),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kCasts);
}

void BM_RaycastAll(benchmark::State& state) {
  runCasts(state, [](PhysicsWorld& w, Vec3 o, Vec3 d) { return w.raycastAll(o, d, 50).size(); });
}
BENCHMARK(BM_RaycastAll)->Unit(benchmark::kMillisecond);

void BM_RaycastAllMasked(benchmark::State& state) {
  runCasts(state, [](PhysicsWorld& w, Vec3 o, Vec3 d) { return w.raycastAll(o, d, 50, layerBit(0) | layerBit(2)).size(); });
}
BENCHMARK(BM_RaycastAllMasked)->Unit(benchmark::kMillisecond);

void BM_Raycast(benchmark::State& state) {
  // Adds 1 or 0, so hits_per_cast is here the share of rays that hit something.
  runCasts(state, [](PhysicsWorld& w, Vec3 o, Vec3 d) { return std::size_t(w.raycast(o, d, 50).has_value()); });
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMillisecond);

void BM_SphereCastAll(benchmark::State& state) {
  runCasts(state, [](PhysicsWorld& w, Vec3 o, Vec3 d) { return w.sphereCastAll(o, 0.175f, d, 50).size(); });
}
BENCHMARK(BM_SphereCastAll)->Unit(benchmark::kMillisecond);

// One frame of the player walking along a wall on a floor.
void BM_CapsuleWalkFrame(benchmark::State& state) {
  Engine e;
  SceneObject& floor = e.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  auto& f = floor.addComponent<BoxCollider>();
  f.size = {1000, 1, 1000};
  f.isStatic = true;
  SceneObject& wall = e.createObject("Wall");
  wall.transform().setPosition({0, 1, 1.2f});
  // The near face lies at z = 1.2 - 0.5 = 0.7, and the walk's z part of 2 points toward it.
  wall.addComponent<BoxCollider>().size = {1000, 2, 1};
  SceneObject& p = e.createObject("Player");
  auto& mover = p.addComponent<CapsuleMover>();
  mover.center = {0, 1, 0};
  float x = 0;
  for (auto _ : state) {
    mover.walk({4, 0, 2}, 1.0f / 60);
    x = p.transform().position().x;
    // Floor and wall span x from -500 to 500, so turning back at 400 keeps the capsule beside the
    // wall however many iterations run.
    if (x > 400) mover.teleport({-400, 0, 0});
  }
  benchmark::DoNotOptimize(x);
}
BENCHMARK(BM_CapsuleWalkFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor
