// Where the bot walks to take a health kit: a spot on the mesh where a
// player standing upright touches the kit's trigger, on the trigger's own
// floor even where another floor lies nearer to the kit itself.

#include <gtest/gtest.h>

#include "bot/sight.h"
#include "platform/nav/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "support/param_names.h"

namespace vantor {
namespace {

using vantor::test::PrintTo;  // cases print as their names

void addFloor(Engine& e, Vec3 pos, Vec3 size) {
  auto& b = e.createObject("Floor").addComponent<BoxCollider>();
  b.transform().setPosition(pos);
  b.size = size;
  b.walkable = true;
}

struct KitCase {
  const char* what;
  friend void PrintTo(const KitCase& c, std::ostream* os) { *os << c.what; }
  Vec3 kit;           // the kit object
  float triggerBelow;  // its trigger's centre below the object
  float floor;         // the floor the spot must be on
};

class KitReach : public ::testing::TestWithParam<KitCase> {};

TEST_P(KitReach, IsOnTheTriggersFloorWithinReach) {
  const KitCase c = GetParam();
  Engine e;
  // Ground (top at y = 0) and a deck (top at y = 3) over its half with x > 0.
  addFloor(e, {0, -0.5f, 0}, {20, 1, 20});
  addFloor(e, {5, 2.9f, 0}, {10, 0.2f, 20});
  auto built = e.system<NavigationSystem>().build(NavMeshSettings{});
  ASSERT_TRUE(built.mesh) << built.error;
  SceneObject& kit = e.createObject("Kit");
  kit.transform().setPosition(c.kit);
  auto& trigger = kit.addComponent<SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 0.7f;
  trigger.center = {0, -c.triggerBelow, 0};

  const Vec3 spot = Sight::reachOf(kit, built.mesh.get());
  EXPECT_NEAR(spot.y, c.floor, 0.3f) << c.what;
  // A body there (radius 0.4, from the feet up 2) reaches the trigger.
  const Vec3 centre = c.kit - Vec3{0, c.triggerBelow, 0};
  const float y = std::clamp(centre.y, spot.y + 0.4f, spot.y + 1.6f);
  EXPECT_LT(distance(Vec3{spot.x, y, spot.z}, centre), 0.7f + 0.4f) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Kits, KitReach,
    ::testing::Values(KitCase{"standing on the ground", {-4, 0, 2}, -0.5f, 0},
                      KitCase{"standing on the deck", {4, 3, 2}, -0.5f, 3},
                      // A dropped kit hangs over its trigger: the deck lies nearer to it than the ground.
                      KitCase{"dropped beside the deck", {-0.6f, 2.5f, 2}, 2.5f, 0},
                      KitCase{"dropped onto the deck", {4, 5.5f, 2}, 2.5f, 3}),
    [](const ::testing::TestParamInfo<KitCase>& p) {
      std::string n = p.param.what;
      std::erase(n, ' ');
      return n;
    });

}  // namespace
}  // namespace vantor
