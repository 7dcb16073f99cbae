#pragma once
// Workloads built once per benchmark argument and kept running across the
// benchmark's runs (a steady state is what is measured).

#include <functional>
#include <map>
#include <memory>

#include "npc/npc_workload.h"
#include "support/heap_counter.h"

namespace vantor::bench {

struct KeptWorkload {
  std::unique_ptr<Workload> workload;
  double heapPerNpc = 0;  // bytes the NPCs hold, each
};

/// The workload kept under `key`, built the first time: the map and the
/// player, then `npcs` NPCs from `addNpcs`, then `warmFrames` frames; the
/// map `scale` times as wide (npc_workload.h).
template <class Key>
KeptWorkload& keptWorkload(const Key& key, std::size_t npcs, const std::function<void(Workload&)>& addNpcs,
                           int warmFrames, float scale = 1) {
  static std::map<Key, KeptWorkload> all;
  KeptWorkload& r = all[key];
  if (!r.workload) {
    r.workload = std::make_unique<Workload>();
    Workload& w = *r.workload;
    w.scale = scale;
    buildWorkloadMap(w);
    addWorkloadPlayer(w);
    w.engine.runFrames(2);
    std::int64_t before = heapLiveBytes();
    addNpcs(w);
    w.engine.runFrames(warmFrames);
    r.heapPerNpc = npcs ? static_cast<double>(heapLiveBytes() - before) / static_cast<double>(npcs) : 0;
  }
  return r;
}

}  // namespace vantor::bench
