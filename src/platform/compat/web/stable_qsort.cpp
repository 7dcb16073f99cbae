// qsort for the browser build. Emscripten's C library sorts with smoothsort,
// which leaves equal elements in another order than glibc's merge sort does.
// Recast and Detour sort with ties (the bounding boxes of a navigation mesh's
// polygons), so their meshes, and which of two polygons a point on their
// shared edge belongs to, came out otherwise in the browser. A stable sort
// has one result only, the desktop's: this one merges, as glibc's does.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

extern "C" void qsort(void* base, std::size_t count, std::size_t size, int (*compare)(const void*, const void*)) {
  if (count < 2 || size == 0) return;
  auto* const start = static_cast<unsigned char*>(base);
  std::vector<unsigned char> spare(count * size);
  unsigned char* from = start;
  unsigned char* to = spare.data();
  // Runs of 1, 2, 4 ... elements merged pairwise, the left one first on ties.
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t lo = 0; lo < count; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        const bool right = compare(from + j * size, from + i * size) < 0;
        std::memcpy(to + k++ * size, from + (right ? j++ : i++) * size, size);
      }
      std::memcpy(to + k * size, from + i * size, (mid - i) * size);
      k += mid - i;
      std::memcpy(to + k * size, from + j * size, (hi - j) * size);
    }
    std::swap(from, to);
  }
  if (from != start) std::memcpy(start, from, count * size);
}
