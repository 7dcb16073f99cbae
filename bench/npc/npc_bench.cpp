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
#include <cmath>
#include <map>
#include <tuple>
#include <memory>

#include "npc/kept_workload.h"
#include "support/frame_times.h"
#include "support/heap_counter.h"

namespace vantor::bench {
namespace {

// One workload per size and variant, built once and kept running.
KeptWorkload& running(std::size_t npcs, bool underParent, float scale) {
  return keptWorkload(
      std::tuple{npcs, underParent, scale}, npcs,
      [&](Workload& w) {
        addWorkloadNpcs(w, npcs, underParent ? &w.engine.createObject("NPCs").transform() : nullptr);
      },
      120, scale);  // every NPC has thought a few times
}

void runMissionFrames(benchmark::State& state, bool underParent, float scale = 1) {
  auto npcs = static_cast<std::size_t>(state.range(0));
  KeptWorkload& r = running(npcs, underParent, scale);
  Workload& w = *r.workload;
  w.timers.reset();
  FrameTimes frames;
  frames.micros.reserve(1 << 16);  // (before the count: the frames' allocations only)
  std::uint64_t allocs0 = heapAllocations();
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
// (0: the frame's fixed cost, the map and the walking player alone.)
BENCHMARK(BM_NpcMissionFrame)->Arg(0)->Arg(12)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// At the same density on a map of 5 times the area (obstacles too): the
// cost per NPC should stay that of 1,000 on the 100 x 100 map.
void BM_NpcMissionFrameFiveTimesTheArea(benchmark::State& state) { runMissionFrames(state, false, std::sqrt(5.0f)); }
BENCHMARK(BM_NpcMissionFrameFiveTimesTheArea)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same with every NPC under one parent object.
void BM_NpcMissionFrameUnderParent(benchmark::State& state) { runMissionFrames(state, true); }
BENCHMARK(BM_NpcMissionFrameUnderParent)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A dense crowd: N NPCs (the workload's bodies and agents) in a corridor 80
// long and 4 wide press toward one end, each making a path query every 0.3 s;
// every 10 s the end they want flips, so the crowd turns and presses through
// itself. Besides the frame: longest_overlap_frames, the longest run of
// frames any two spent overlapping by more than a tenth of a radius (the
// crowd's rule: no longer than a moment).
class CorridorWalker : public Component {
 public:
  std::size_t index = 0;
  void onFrame() override {
    if (engine().frameCount() % kTickFrames != index % kTickFrames) return;
    bool east = static_cast<int>(engine().time() / 10) % 2 == 0;
    (void)object().getComponent<NavAgent>()->setDestination({east ? 39.0f : -39.0f, 0, 0});
  }
};

void BM_DenseCrowdIntoACorridor(benchmark::State& state) {
  auto npcs = static_cast<std::size_t>(state.range(0));
  Engine e;
  auto box = [&](Vec3 at, Vec3 size, bool walkable) {
    SceneObject& o = e.createObject("Box");
    o.transform().setPosition(at);
    auto& c = o.addComponent<BoxCollider>();
    c.size = size;
    c.walkable = walkable;
    c.isStatic = !walkable;
  };
  box({0, -0.5f, 0}, {80, 1, 4}, true);
  box({0, 1.5f, 2.5f}, {80, 3, 1}, false);
  box({0, 1.5f, -2.5f}, {80, 3, 1}, false);
  NavMeshSettings settings;
  settings.agentRadius = 0.3f;
  e.system<NavigationSystem>().build(settings);
  std::vector<NavAgent*> crowd;
  for (std::size_t i = 0; i < npcs; ++i) {
    SceneObject& o = e.createObject("Npc");
    o.setLayer(kNpcLayer);
    o.transform().setPosition({-38 + 0.7f * static_cast<float>(i / 5), 0, -1.4f + 0.7f * static_cast<float>(i % 5)});
    auto& body = o.addComponent<CapsuleCollider>();
    body.radius = 0.3f;
    body.height = 1.8f;
    body.center = {0, 0.9f, 0};
    auto& nav = o.addComponent<NavAgent>();
    nav.speed = 6;
    nav.acceleration = 60;
    nav.radius = 0.3f;
    o.addComponent<CorridorWalker>().index = i;
    crowd.push_back(&nav);
  }
  e.runFrames(600);  // pressed into the far end
  std::vector<int> run(npcs * npcs, 0);
  int longest = 0;
  std::vector<double> micros;
  micros.reserve(1 << 16);
  std::uint64_t allocs0 = heapAllocations();
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    e.step();
    auto t1 = std::chrono::steady_clock::now();
    if (micros.size() < micros.capacity()) micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    state.PauseTiming();
    for (std::size_t i = 0; i < npcs; ++i)
      for (std::size_t j = i + 1; j < npcs; ++j) {
        Vec3 d = crowd[i]->transform().position() - crowd[j]->transform().position();
        int& r = run[i * npcs + j];
        r = d.x * d.x + d.z * d.z < (0.6f - 0.03f) * (0.6f - 0.03f) ? r + 1 : 0;
        longest = std::max(longest, r);
      }
    state.ResumeTiming();
  }
  std::uint64_t allocs = heapAllocations() - allocs0;
  std::sort(micros.begin(), micros.end());
  auto at = [&](double q) { return micros.empty() ? 0 : micros[std::min(micros.size() - 1, std::size_t(q * double(micros.size())))]; };
  state.counters["median_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["longest_overlap_frames"] = longest;
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DenseCrowdIntoACorridor)->Arg(100)->Unit(benchmark::kMicrosecond)->Iterations(3000);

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
