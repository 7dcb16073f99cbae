#pragma once
// Where the registry's agents stand: a spatial hash of square cells on the
// ground plane, kept up to date by watching the agents' transforms, so that
// the closest-target search looks at the agents around the searcher only.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class NPCAgent;

class NPCGrid {
 public:
  static constexpr float kCellSize = 4;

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
    std::int32_t cx = 0, cz = 0;
    std::int32_t prev = -1, next = -1;  // in the bucket's list
    std::uint32_t bucket = 0;
    bool linked = false, queued = false;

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
  void place(Entry& e);
  void unlink(Entry& e);
  static std::int32_t cellOf(float v) {
    float c = std::floor(v / kCellSize);
    if (!(c > -1e6f)) c = -1e6f;  // NaN and far-off positions share an end cell
    if (!(c < 1e6f)) c = 1e6f;
    return static_cast<std::int32_t>(c);
  }
  std::uint32_t bucketOf(std::int32_t x, std::int32_t z) const {
    auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
    return h & mask_;
  }
  template <class Consider>
  void visitCell(std::int32_t x, std::int32_t z, const Consider& consider);

  std::vector<Entry> entries_;      // never reallocated while watching
  std::vector<std::int32_t> heads_;  // first entry of each bucket, -1 for none
  std::uint32_t mask_ = 0;
  std::vector<std::uint32_t> moved_;
};

template <class Consider>
void NPCGrid::visitCell(std::int32_t x, std::int32_t z, const Consider& consider) {
  for (std::int32_t i = heads_[bucketOf(x, z)]; i >= 0;) {
    Entry& e = entries_[static_cast<std::size_t>(i)];
    i = e.next;
    if (e.cx == x && e.cz == z) consider(e);
  }
}

template <class Accept>
NPCGrid::Nearest NPCGrid::nearest(Vec3 p, float range, const Accept& accept) {
  update();
  Nearest best;
  std::uint32_t bestIndex = std::numeric_limits<std::uint32_t>::max();
  auto consider = [&](Entry& e) {
    NPCAgent* a = e.agent.get();
    if (!a || !e.linked || !accept(*a)) return;
    float d = distance(p, e.position);
    if (d < range && (d < best.distance || (d == best.distance && e.index < bestIndex))) {
      best = {a, d};
      bestIndex = e.index;
    }
  };
  if (!(range > 0)) return best;
  float rings = std::ceil(range / kCellSize) + 1;
  std::int32_t px = cellOf(p.x), pz = cellOf(p.z);
  // Every cell the range covers, or every agent, whichever is fewer.
  if (!(rings < 1e4f) || (2 * rings + 1) * (2 * rings + 1) > 4.0f * static_cast<float>(entries_.size()) ||
      std::abs(px) >= 999999 || std::abs(pz) >= 999999) {
    for (Entry& e : entries_) consider(e);
    return best;
  }
  auto last = static_cast<std::int32_t>(rings);
  for (std::int32_t k = 0; k <= last; ++k) {
    // The cells of ring k lie more than (k - 1) cells away from p (a little
    // is given for rounding): none can hold one nearer than the best so far.
    if (k >= 2 && static_cast<float>(k - 1) * kCellSize * 0.9999f - 1e-3f > best.distance) break;
    if (k == 0) {
      visitCell(px, pz, consider);
      continue;
    }
    for (std::int32_t i = -k; i <= k; ++i) {
      visitCell(px + i, pz - k, consider);
      visitCell(px + i, pz + k, consider);
    }
    for (std::int32_t j = -k + 1; j <= k - 1; ++j) {
      visitCell(px - k, pz + j, consider);
      visitCell(px + k, pz + j, consider);
    }
  }
  return best;
}

}  // namespace vantor
