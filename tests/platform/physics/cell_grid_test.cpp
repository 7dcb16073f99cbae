// The cell grid: a segment search finds every item near the segment (once),
// whatever the segment's direction, length or position, and items move.

#include <gtest/gtest.h>

#include <map>

#include "platform/engine/random.h"
#include "platform/physics/cell_grid.h"

namespace vantor {
namespace {

// Distance from (x, z) to the segment a-b seen from above, in the box sense
// (the largest of the x and z gaps), worked out by fine sampling.
float boxDistance(Vec3 a, Vec3 b, float x, float z) {
  float best = 1e30f;
  for (int i = 0; i <= 1000; ++i) {
    float t = static_cast<float>(i) / 1000;
    Vec3 p = lerp(a, b, t);
    best = std::min(best, std::max(std::fabs(p.x - x), std::fabs(p.z - z)));
  }
  return best;
}

TEST(CellGrid, SegmentSearchesFindEveryItemNearTheSegmentOnce) {
  Random random(3);
  CellGrid grid(4);
  std::vector<Vec3> at(300);
  for (std::uint32_t i = 0; i < at.size(); ++i) {
    at[i] = {random.range(-60.0f, 60.0f), 0, random.range(-60.0f, 60.0f)};
    grid.place(i, at[i].x, at[i].z);
  }
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    Vec3 a{random.range(-70.0f, 70.0f), 0, random.range(-70.0f, 70.0f)};
    Vec3 b = round % 5 == 0 ? a : Vec3{random.range(-70.0f, 70.0f), 0, random.range(-70.0f, 70.0f)};
    if (round % 7 == 1) b.z = a.z;  // along x only
    float margin = random.range(0.0f, 3.0f);
    std::map<std::uint32_t, int> seen;
    grid.visitSegment(a, b, margin, [&](std::uint32_t i) { ++seen[i]; });
    for (std::uint32_t i = 0; i < at.size(); ++i) {
      if (boxDistance(a, b, at[i].x, at[i].z) <= margin * 0.999f) {
        EXPECT_EQ(seen[i], 1) << "item " << i;
      }
      EXPECT_LE(seen[i], 1) << "item " << i;
    }
    // Some move, some go.
    for (int k = 0; k < 20; ++k) {
      auto i = static_cast<std::uint32_t>(random.range(0, int(at.size())));
      at[i] = {random.range(-60.0f, 60.0f), 0, random.range(-60.0f, 60.0f)};
      grid.place(i, at[i].x, at[i].z);
    }
    auto gone = static_cast<std::uint32_t>(random.range(0, int(at.size())));
    grid.remove(gone);
    at[gone] = {1e9f, 0, 1e9f};  // nowhere near any segment
  }
  // Far-off and non-finite places and segments: nothing lost, nothing crashes.
  grid.place(1000, std::nanf(""), 5);
  grid.place(1001, 3e9f, -3e9f);
  int count = 0;
  grid.visitSegment({0, 0, 0}, {1e8f, 0, 1e8f}, 1, [&](std::uint32_t) { ++count; });
  EXPECT_GT(count, 0);
  grid.visitSegment({std::nanf(""), 0, 0}, {1, 0, 1}, 1, [&](std::uint32_t) {});
}

}  // namespace
}  // namespace vantor
