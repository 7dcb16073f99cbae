/*
 * Hashes ground cells into buckets, each a doubly linked list threaded through nodes_ by item
 * number. Placing an item links it, or relinks it when its cell changed, and grows the bucket
 * table beforehand if needed. Removing unlinks it but keeps its node for the next placement.
 */
#include "platform/physics/cell_grid.h"

namespace vantor {

void CellGrid::clear() {
  nodes_.clear();
  std::fill(heads_.begin(), heads_.end(), -1);
  count_ = 0;
}

void CellGrid::place(std::uint32_t item, float x, float z) {
  if (item >= nodes_.size()) nodes_.resize(item + 1);
  Node& n = nodes_[item];
  std::int32_t cx = cellOf(x), cz = cellOf(z);
  if (n.linked && n.cx == cx && n.cz == cz) return;
  if (n.linked) {
    unlink(item);
  } else {
    ++count_;
    // Keeps two or more buckets per item: the first item makes 256, the 129th (258 > 256) asks for
    // 516 and gets 1024. The new item is not linked yet, so rehash() skips it.
    if (2 * count_ > heads_.size()) rehash(std::max<std::size_t>(256, 4 * count_));
  }
  n.cx = cx;
  n.cz = cz;
  link(item);
}

void CellGrid::remove(std::uint32_t item) {
  if (!contains(item)) return;
  unlink(item);
  --count_;
}

void CellGrid::link(std::uint32_t item) {
  Node& n = nodes_[item];
  n.bucket = bucketOf(n.cx, n.cz);
  n.prev = -1;
  n.next = heads_[n.bucket];
  if (n.next >= 0) nodes_[static_cast<std::size_t>(n.next)].prev = static_cast<std::int32_t>(item);
  heads_[n.bucket] = static_cast<std::int32_t>(item);
  n.linked = true;
}

void CellGrid::unlink(std::uint32_t item) {
  Node& n = nodes_[item];
  if (n.prev >= 0)
    nodes_[static_cast<std::size_t>(n.prev)].next = n.next;
  else
    heads_[n.bucket] = n.next;
  if (n.next >= 0) nodes_[static_cast<std::size_t>(n.next)].prev = n.prev;
  n.linked = false;
}

void CellGrid::rehash(std::size_t buckets) {
  std::size_t size = 1;
  while (size < buckets) size *= 2;
  heads_.assign(size, -1);
  mask_ = static_cast<std::uint32_t>(size - 1);
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].linked) link(static_cast<std::uint32_t>(i));
}

}  // namespace vantor
