#pragma once
// Items on square cells of the ground plane (x and z), to find what lies
// near a point or along a segment without looking at everything. The cells
// are hashed into buckets, so the plane has no bounds. An item sits in the
// cell of one point (its centre, say); a search widens its area by the
// items' size. Items are numbers the owner hands out (0, 1, 2, ...).
//
//   CellGrid grid(4);
//   grid.place(7, x, z);                              // again whenever it moves
//   grid.visitSegment(a, b, margin, [&](std::uint32_t item) { ... });

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace vantor {

class CellGrid {
 public:
  explicit CellGrid(float cellSize) : cell_(cellSize) {}

  float cellSize() const { return cell_; }
  /// Forgets every item.
  void clear();
  /// Puts `item` in the cell of (x, z), or moves it there.
  void place(std::uint32_t item, float x, float z);
  void remove(std::uint32_t item);
  bool contains(std::uint32_t item) const { return item < nodes_.size() && nodes_[item].linked; }
  std::size_t size() const { return count_; }

  /// The cell of a coordinate; far-off and non-finite ones share the end cells.
  std::int32_t cellOf(float v) const {
    float c = std::floor(v / cell_);
    if (!(c > -kEnd)) c = -kEnd;
    if (!(c < kEnd)) c = kEnd;
    return static_cast<std::int32_t>(c);
  }

  /// f(item) for each item in cell (x, z).
  template <class F>
  void visitCell(std::int32_t x, std::int32_t z, const F& f) const;
  /// f(item) for each item in the cells of ring k around cell (x, z): those
  /// k cells away along x or z, the nearer ones not included.
  template <class F>
  void visitRing(std::int32_t x, std::int32_t z, std::int32_t k, const F& f) const;
  /// f(item) for each item in the cells that the segment from `a` to `b`
  /// (seen from above), widened by `margin` on every side, passes over; or
  /// for every item, where that is fewer cells to look at. Each item once.
  template <class F>
  void visitSegment(Vec3 a, Vec3 b, float margin, const F& f) const;
  /// f(item) for every item, in no particular order.
  template <class F>
  void visitAll(const F& f) const;

 private:
  static constexpr float kEnd = 1e6f;
  struct Node {
    std::int32_t cx = 0, cz = 0;
    std::int32_t prev = -1, next = -1;
    std::uint32_t bucket = 0;
    bool linked = false;
  };
  std::uint32_t bucketOf(std::int32_t x, std::int32_t z) const {
    auto h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(z) * 19349663u;
    return h & mask_;
  }
  void link(std::uint32_t item);
  void unlink(std::uint32_t item);
  void rehash(std::size_t buckets);

  float cell_;
  std::vector<Node> nodes_;
  std::vector<std::int32_t> heads_;  // first item of each bucket, -1 for none
  std::uint32_t mask_ = 0;
  std::size_t count_ = 0;
};

template <class F>
void CellGrid::visitCell(std::int32_t x, std::int32_t z, const F& f) const {
  if (heads_.empty()) return;
  for (std::int32_t i = heads_[bucketOf(x, z)]; i >= 0;) {
    const Node& n = nodes_[static_cast<std::size_t>(i)];
    auto item = static_cast<std::uint32_t>(i);
    i = n.next;  // f may move the item
    if (n.cx == x && n.cz == z) f(item);
  }
}

template <class F>
void CellGrid::visitRing(std::int32_t x, std::int32_t z, std::int32_t k, const F& f) const {
  if (k == 0) return visitCell(x, z, f);
  for (std::int32_t i = -k; i <= k; ++i) {
    visitCell(x + i, z - k, f);
    visitCell(x + i, z + k, f);
  }
  for (std::int32_t j = -k + 1; j <= k - 1; ++j) {
    visitCell(x - k, z + j, f);
    visitCell(x + k, z + j, f);
  }
}

template <class F>
void CellGrid::visitAll(const F& f) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].linked) f(static_cast<std::uint32_t>(i));
}

template <class F>
void CellGrid::visitSegment(Vec3 a, Vec3 b, float margin, const F& f) const {
  if (count_ == 0) return;
  margin = std::fabs(margin) + cell_ * 1e-4f;  // slack for rounding at cell borders
  float dx = b.x - a.x, dz = b.z - a.z;
  // About how many cells the widened segment covers; past the item count a
  // plain walk over the items is cheaper (and it takes far-off segments too).
  float across = 2 * margin / cell_ + 2;
  float cells = (std::fabs(dx) + std::fabs(dz)) / cell_ * across + across * across;
  if (!(cells < 2.0f * static_cast<float>(count_)) || !(std::fabs(a.x) + std::fabs(a.z) < kEnd) ||
      !(std::fabs(b.x) + std::fabs(b.z) < kEnd))
    return visitAll(f);
  std::int32_t z0 = cellOf(std::min(a.z, b.z) - margin), z1 = cellOf(std::max(a.z, b.z) + margin);
  for (std::int32_t row = z0; row <= z1; ++row) {
    // The part of the segment whose z comes within `margin` of the row.
    float lo = static_cast<float>(row) * cell_ - margin, hi = static_cast<float>(row + 1) * cell_ + margin;
    float t0 = 0, t1 = 1;
    if (dz != 0) {
      t0 = (lo - a.z) / dz;
      t1 = (hi - a.z) / dz;
      if (t0 > t1) std::swap(t0, t1);
      t0 = std::max(t0, 0.0f);
      t1 = std::min(t1, 1.0f);
      if (t0 > t1) continue;
    }
    float xa = a.x + dx * t0, xb = a.x + dx * t1;
    std::int32_t x0 = cellOf(std::min(xa, xb) - margin), x1 = cellOf(std::max(xa, xb) + margin);
    for (std::int32_t col = x0; col <= x1; ++col) visitCell(col, row, f);
  }
}

}  // namespace vantor
