// Crowds: however many walkers press toward one place, no two bodies overlap
// by more than a tenth of a radius for longer than a moment; they queue,
// spread or wait.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/nav/nav_fixture.h"
#include "support/param_names.h"

namespace vantor {
namespace {

using vantor::test::PrintTo;  // cases print as their names

using test::addAgent;
using test::addStaticBox;

enum class Start { OneEnd, BothEnds, OneSpot };

struct CrowdCase {
  const char* name;
  int walkers;
  float radius;
  Start start;
};

// A moment: a fifth of a second.
constexpr int kMomentFrames = 12;

class Crowds : public ::testing::TestWithParam<CrowdCase> {
 protected:
  Engine e;
};

TEST_P(Crowds, NoTwoOverlapForLongerThanAMoment) {
  const CrowdCase& c = GetParam();
  // A corridor 40 long and 4 wide, walled on both sides.
  addStaticBox(e, "Floor", {0, -0.5f, 0}, {40, 1, 4}, true);
  addStaticBox(e, "North", {0, 1.5f, 2.5f}, {40, 3, 1}, false);
  addStaticBox(e, "South", {0, 1.5f, -2.5f}, {40, 3, 1}, false);
  ASSERT_TRUE(e.system<NavigationSystem>().build(NavMeshSettings{.agentRadius = 0.3f}).mesh);
  std::vector<NavAgent*> crowd;
  const float step = 2 * c.radius + 0.1f;
  const int perRow = static_cast<int>(3.4f / step);
  for (int i = 0; i < c.walkers; ++i) {
    bool east = c.start == Start::BothEnds && i % 2 == 1;
    int k = c.start == Start::BothEnds ? i / 2 : i;
    float x = -19 + c.radius + step * float(k / perRow);
    float z = -1.7f + c.radius + step * float(k % perRow);
    Vec3 at = c.start == Start::OneSpot ? Vec3{0, 0, 0} : Vec3{east ? -x : x, 0, z};
    NavAgent& a = addAgent(e, "W" + std::to_string(i), at);
    a.radius = c.radius;
    a.speed = 5;
    a.acceleration = 30;
    crowd.push_back(&a);
  }
  e.step();
  // All to one point: the corridor's end, its middle; or they just stand.
  if (c.start != Start::OneSpot) {
    for (NavAgent* a : crowd) {
      ASSERT_TRUE(a->setDestination(c.start == Start::OneEnd ? Vec3{18, 0, 0} : Vec3{}));
    }
  }
  const std::size_t n = crowd.size();
  std::vector<int> overlapping(n * n, 0);
  int longest = 0;
  for (int frame = 0; frame < 60 * 25; ++frame) {
    e.step();
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) {
        Vec3 d = crowd[i]->transform().position() - crowd[j]->transform().position();
        int& run = overlapping[i * n + j];
        run = std::hypot(d.x, d.z) < 2 * c.radius - 0.1f * c.radius ? run + 1 : 0;
        longest = std::max(longest, run);
      }
  }
  EXPECT_LE(longest, kMomentFrames) << c.name << ": frames that two overlapped on end";
  // They got there: the first of them at the end (or spread round the spot).
  float nearest = 1e9f;
  for (NavAgent* a : crowd) {
    Vec3 p = a->transform().position();
    nearest = std::min(nearest, c.start == Start::OneEnd ? std::fabs(p.x - 18) : std::hypot(p.x, p.z));
    EXPECT_LT(std::fabs(p.z), 1.75f) << c.name << ": on the mesh";
  }
  EXPECT_LT(nearest, c.radius + 0.1f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Crowds,
                         ::testing::Values(CrowdCase{"fifty_press_to_the_end", 50, 0.6f, Start::OneEnd},
                                           CrowdCase{"fifty_meet_in_the_middle", 50, 0.6f, Start::BothEnds},
                                           CrowdCase{"thirty_small_ones_to_the_end", 30, 0.3f, Start::OneEnd},
                                           CrowdCase{"twelve_made_on_one_spot_spread", 12, 0.6f, Start::OneSpot}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace vantor
