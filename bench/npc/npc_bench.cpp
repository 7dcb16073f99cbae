// The mission frame of the NPC workload (npc_workload.h) at 12 to 5,000
// NPCs, sight casts among moving NPCs, and path queries across the map.
//
// BM_NpcMissionFrame/N: time = mean frame; counters: median_us and p99_us of
// the frame, cast_us, path_us and search_us (mean of one sight cast, one
// path query with its agent's bookkeeping, one registry search),
// allocs_per_frame (every heap allocation, the libraries' included),
// heap_per_npc (bytes the NPCs hold), rss_mib and peak_rss_mib.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

#include "npc/kept_workload.h"
#include "support/frame_times.h"
#include "support/heap_counter.h"

namespace vantor::bench {
namespace {

// One workload per size and variant, built once and kept running.
KeptWorkload& running(std::size_t npcs, bool underParent) {
  return keptWorkload(
      std::pair{npcs, underParent}, npcs,
      [&](Workload& w) {
        addWorkloadNpcs(w, npcs, underParent ? &w.engine.createObject("NPCs").transform() : nullptr);
      },
      120);  // every NPC has thought a few times
}

void runMissionFrames(benchmark::State& state, bool underParent) {
  auto npcs = static_cast<std::size_t>(state.range(0));
  KeptWorkload& r = running(npcs, underParent);
  Workload& w = *r.workload;
  w.timers.reset();
  std::uint64_t allocs0 = heapAllocations();
  FrameTimes frames;
  frames.run(state, w.engine);
  std::uint64_t allocs = heapAllocations() - allocs0;
  state.counters["median_us"] = frames.at(0.5);
  state.counters["p99_us"] = frames.at(0.99);
  state.counters["cast_us"] = w.timers.cast.meanMicros();
  state.counters["path_us"] = w.timers.path.meanMicros();
  state.counters["search_us"] = w.timers.search.meanMicros();
  state.counters["casts_per_frame"] = static_cast<double>(w.timers.cast.count) / static_cast<double>(state.iterations());
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["heap_per_npc"] = r.heapPerNpc;
  state.counters["rss_mib"] = static_cast<double>(residentBytes()) / (1 << 20);
  state.counters["peak_rss_mib"] = static_cast<double>(peakResidentBytes()) / (1 << 20);
}

void BM_NpcMissionFrame(benchmark::State& state) { runMissionFrames(state, false); }
BENCHMARK(BM_NpcMissionFrame)->Arg(12)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same with every NPC under one parent object.
void BM_NpcMissionFrameUnderParent(benchmark::State& state) { runMissionFrames(state, true); }
BENCHMARK(BM_NpcMissionFrameUnderParent)->Arg(1000)->Unit(benchmark::kMicrosecond);

// All-hits sight casts (sphere 0.15, the workload's mask) from NPCs to the
// player while N NPC capsules move: each iteration moves every NPC a little,
// as a frame does, then makes N/18 casts; the time is per cast, the sync of
// what moved included.
void BM_SphereCastAllAmongMovingNpcs(benchmark::State& state) {
  auto npcs = static_cast<std::size_t>(state.range(0));
  Workload w;
  buildWorkloadMap(w);
  addWorkloadPlayer(w);
  std::vector<CapsuleCollider*> bodies;
  std::vector<Vec3> home;
  for (std::size_t i = 0; i < npcs; ++i) {
    bodies.push_back(&addStandingCapsule<CapsuleCollider>(w, "Npc", kNpcLayer, 0.3f, 1.8f, nullptr));
    home.push_back(bodies.back()->transform().position());
  }
  w.engine.step();
  PhysicsWorld& physics = w.physics();
  std::size_t casts = std::max<std::size_t>(npcs / kTickFrames, 1), hits = 0, frame = 0, next = 0;
  OpTimer timer;
  for (auto _ : state) {
    state.PauseTiming();
    ++frame;
    float phase = static_cast<float>(frame) * 0.1f;
    for (std::size_t i = 0; i < npcs; ++i)
      bodies[i]->transform().setPosition(home[i] + Vec3{std::sin(phase + float(i)), 0, std::cos(phase + float(i))} * 0.5f);
    Vec3 aim = w.playerAimPoint();
    state.ResumeTiming();
    for (std::size_t k = 0; k < casts; ++k) {
      CapsuleCollider* self = bodies[next++ % npcs];
      Vec3 eye = self->transform().position() + self->center + Vec3{0, 0.4f, 0};
      Vec3 d = aim - eye;
      timer.time([&] { physics.sphereCastAll(w.hits, eye, 0.15f, d, d.length(), kSightMask); });
      hits += w.hits.size();
    }
  }
  state.counters["per_cast_us"] = timer.meanMicros();
  state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(timer.count);
}
BENCHMARK(BM_SphereCastAllAmongMovingNpcs)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Path queries between random walkable points at least 60 apart on the
// workload map.
void BM_PathQueryAcrossMap(benchmark::State& state) {
  Workload w;
  buildWorkloadMap(w);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  while (pairs.size() < 256) {
    Vec3 a = w.walkablePoint(), b = w.walkablePoint();
    if (distance(a, b) >= 60) pairs.emplace_back(a, b);
  }
  const NavMesh& mesh = w.mesh();
  std::size_t i = 0, corners = 0;
  for (auto _ : state) {
    auto& [a, b] = pairs[i++ % pairs.size()];
    corners += mesh.findPath(a, b).corners.size();
  }
  state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PathQueryAcrossMap)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor::bench
