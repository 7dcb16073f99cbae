#pragma once
// Where the registry's agents stand: cells of the ground plane kept up to
// date by watching the agents' transforms, so that the closest-target search
// looks at the agents around the searcher only.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/physics/cell_grid.h"

namespace vantor {

class NPCAgent;

class NPCGrid {
 public:
  static constexpr float kCellSize = 2;

  NPCGrid() = default;
  ~NPCGrid() { clear(); }
  NPCGrid(const NPCGrid&) = delete;
  NPCGrid& operator=(const NPCGrid&) = delete;

  /// Indexes `list` afresh; an agent's number is its place in the list.
  void rebuild(const std::vector<Ref<NPCAgent>>& list);
  std::size_t size() const { return entries_.size(); }

  struct Nearest {
    NPCAgent* agent = nullptr;
    float distance = std::numeric_limits<float>::infinity();
  };
  /// The agent nearest to `p` (3D distance) among those `accept` takes,
  /// nearer than `range`; of equally near ones the first in the list.
  template <class Accept>
  Nearest nearest(Vec3 p, float range, const Accept& accept);

 private:
  struct Entry final : TransformWatcher {
    NPCGrid* grid = nullptr;
    std::uint32_t index = 0;
    Ref<NPCAgent> agent;
    Transform* watched = nullptr;  // the agent's transform while it exists
    Vec3 position{};               // as last read
    bool queued = false;

    void transformChanged(Transform&) override { grid->queue(*this); }
    void transformGone(Transform&) override {
      watched = nullptr;
      grid->queue(*this);
    }
  };

  void clear();
  void queue(Entry& e) {
    if (e.queued) return;
    e.queued = true;
    moved_.push_back(e.index);
  }
  // Reads the moved agents' positions again, and moves them between cells.
  void update();
  void place(Entry& e) {
    e.position = e.watched->position();
    cells_.place(e.index, e.position.x, e.position.z);
  }

  std::vector<Entry> entries_;  // never reallocated while watching
  CellGrid cells_{kCellSize};
  std::vector<std::uint32_t> moved_;
};

template <class Accept>
NPCGrid::Nearest NPCGrid::nearest(Vec3 p, float range, const Accept& accept) {
  update();
  Nearest best;
  std::uint32_t bestIndex = std::numeric_limits<std::uint32_t>::max();
  auto consider = [&](std::uint32_t i) {
    Entry& e = entries_[i];
    // Farther than the range or the best so far by more than rounding: it
    // cannot win, and the agent need not be asked.
    Vec3 off = e.position - p;
    float bound = std::min(range, best.distance);
    if (off.x * off.x + off.y * off.y + off.z * off.z > bound * bound * (1 + 1e-5f)) return;
    NPCAgent* a = e.agent.get();
    if (!a || !accept(*a)) return;
    float d = distance(p, e.position);
    if (d < range && (d < best.distance || (d == best.distance && e.index < bestIndex))) {
      best = {a, d};
      bestIndex = e.index;
    }
  };
  if (!(range > 0)) return best;
  float rings = std::ceil(range / kCellSize) + 1;
  std::int32_t px = cells_.cellOf(p.x), pz = cells_.cellOf(p.z);
  // Every cell the range covers, or every agent, whichever is fewer.
  if (!(rings < 1e4f) || (2 * rings + 1) * (2 * rings + 1) > 4.0f * static_cast<float>(entries_.size()) ||
      !(std::fabs(p.x) + std::fabs(p.z) < 1e6f)) {
    cells_.visitAll(consider);
    return best;
  }
  auto last = static_cast<std::int32_t>(rings);
  for (std::int32_t k = 0; k <= last; ++k) {
    // The cells of ring k lie more than (k - 1) cells away from p (a little
    // is given for rounding): none can hold one nearer than the best so far.
    if (k >= 2 && static_cast<float>(k - 1) * kCellSize * 0.9999f - 1e-3f > best.distance) break;
    cells_.visitRing(px, pz, k, consider);
  }
  return best;
}

}  // namespace vantor
