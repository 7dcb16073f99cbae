// The NPC workload (npc/npc_workload.h) with the game's own NPC agent in the
// place of the workload's brain, beside the bare workload, so the agent's
// own cost shows: the same map, player and NPC bodies, factions 1 to 3, each
// NPC patrolling four random walkable points and deciding every 0.3 s,
// staggered over 18 frames as in the workload. The NPCs carry no gun and no
// hit points, so the population stays as it is.
//
// BM_NpcMissionFrameBare/N, BM_NpcMissionFrameAgent/N (factions 1 to 3) and
// BM_NpcMissionFrameAgentOneSide/N (all faction 2): time = mean frame;
// counters: median_us and p99_us of the frame, heap_per_npc (bytes the NPCs
// hold), allocs_per_frame; for the agent also routines_us_per_tick (the
// engine's routine step, where the agent decides, looks and plans, per
// decision tick) and engaged (NPCs in their attack routine at the end).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

#include "ai/ai.h"
#include "npc/kept_workload.h"
#include "support/frame_times.h"
#include "support/heap_counter.h"

namespace vantor::bench {
namespace {


void addAgents(Workload& w, std::size_t npcs, bool oneSide) {
  Engine& e = w.engine;
  // Patrol routes: four random walkable points each, one route per 8 NPCs.
  std::vector<WaypointGroup*> routes;
  for (std::size_t r = 0; r < std::max<std::size_t>(npcs / 8, 1); ++r) {
    SceneObject& g = e.createObject("Route");
    for (int k = 0; k < 4; ++k) e.createObject("W", &g.transform()).transform().setPosition(w.walkablePoint());
    routes.push_back(&g.addComponent<WaypointGroup>());
  }
  addWorkloadNpcs<AI>(w, npcs, [&](AI& a, std::size_t i) {
    a.stopAllRoutines();  // it spawned itself as it became active; it enters again below
    a.playerObj = w.player;
    a.playerTransform = w.player;
    a.eyeHeight = 1.3f;  // 0.4 above the capsule's centre
    a.waypointGroup = routes[i % routes.size()];
    a.firstWaypoint = 1 + static_cast<int>(i % 4);
    if (oneSide) a.factionNum = 2;  // none fights another: they patrol and go for the player
    a.spawned = true;
    // Enter the world on frame i % 18, so the decisions are staggered as in the workload.
    a.invoke([&a] { a.SpawnNPC(); }, static_cast<float>(i % kTickFrames) / 60.0f + 0.001f);
  });
}

enum class Variant { Bare, Agent, AgentOneSide };

KeptWorkload& running(std::size_t npcs, Variant v) {
  return keptWorkload(
      std::pair{npcs, v}, npcs,
      [&](Workload& w) {
        if (v == Variant::Bare)
          addWorkloadNpcs(w, npcs);
        else
          addAgents(w, npcs, v == Variant::AgentOneSide);
      },
      180);  // past the attack routine's first second; every NPC has thought a few times
}

void runFrames(benchmark::State& state, Variant v) {
  auto npcs = static_cast<std::size_t>(state.range(0));
  KeptWorkload& r = running(npcs, v);
  Workload& w = *r.workload;
  w.engine.setProfiling(true);  // the routines' time
  const std::uint64_t routines0 = w.engine.profile().nanos[FrameProfile::Routines];
  FrameTimes frames;
  frames.micros.reserve(1 << 16);  // (before the count: the frames' allocations only)
  const std::uint64_t allocs0 = heapAllocations();
  frames.run(state, w.engine);
  const std::uint64_t allocs = heapAllocations() - allocs0;  // (before the counters, which allocate)
  const std::uint64_t stepped = frames.frames;
  state.counters["median_us"] = frames.at(0.5);
  state.counters["p99_us"] = frames.at(0.99);
  state.counters["heap_per_npc"] = r.heapPerNpc;
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocs) / static_cast<double>(std::max<std::uint64_t>(stepped, 1));
  if (v != Variant::Bare) {
    double ticks = static_cast<double>(stepped) * static_cast<double>(npcs) / kTickFrames;
    double routineMicros = static_cast<double>(w.engine.profile().nanos[FrameProfile::Routines] - routines0) / 1000.0;
    state.counters["routines_us_per_tick"] = ticks > 0 ? routineMicros / ticks : 0;
    int engaged = 0;
    for (SceneObject* o : w.npcs)
      if (AI* a = o->getComponent<AI>()) engaged += a->behaviour() == AI::Behaviour::Attack;
    state.counters["engaged"] = engaged;
  }
}

void BM_NpcMissionFrameBare(benchmark::State& state) { runFrames(state, Variant::Bare); }
BENCHMARK(BM_NpcMissionFrameBare)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Factions 1 to 3 as in the workload: the agents find each other and fight.
void BM_NpcMissionFrameAgent(benchmark::State& state) { runFrames(state, Variant::Agent); }
BENCHMARK(BM_NpcMissionFrameAgent)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One side only: they patrol their routes and go for the player when they see it.
void BM_NpcMissionFrameAgentOneSide(benchmark::State& state) { runFrames(state, Variant::AgentOneSide); }
BENCHMARK(BM_NpcMissionFrameAgentOneSide)->Arg(12)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vantor::bench
