// Trigger volumes: enter and exit events on both objects, deactivation,
// destruction, switched-off pairs, and no events while time stands still.

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace vantor {
namespace {

using test::addBox;
using test::addSphere;
using test::TriggerRecorder;
using Log = std::vector<std::string>;

class TriggerScene : public ::testing::Test {
 protected:
  void SetUp() override {
    zone = &addBox(e, "Zone", {0, 0, 10}, {4, 4, 4});
    zone->isTrigger = true;
    zone->object().addComponent<TriggerRecorder>().log = &log;
    player = &addSphere(e, "Player", {0, 0, 0}, 0.5f);
    player->object().addComponent<TriggerRecorder>().log = &log;
    e.runFor(0.1);
  }
  void moveTo(Vec3 p) {
    player->transform().setPosition(p);
    e.runFor(0.05);  // at least two physics steps
  }
  Engine e;
  std::vector<std::string> log;
  BoxCollider* zone = nullptr;
  SphereCollider* player = nullptr;
};

TEST_F(TriggerScene, EnterAndExitReachBothObjectsOnce) {
  EXPECT_TRUE(log.empty());
  moveTo({0, 0, 9});
  EXPECT_EQ(log, (Log{"Zone.enter:Player", "Player.enter:Zone"}));
  moveTo({0, 0, 10});  // staying inside says nothing
  moveTo({0, 0, 20});
  EXPECT_EQ(log, (Log{"Zone.enter:Player", "Player.enter:Zone", "Zone.exit:Player", "Player.exit:Zone"}));
  moveTo({0, 0, 9});
  EXPECT_EQ(log.size(), 6u);  // every later entry counts again
}

TEST_F(TriggerScene, DeactivationEndsThePairAtOnceAndReactivationEntersAgain) {
  moveTo({0, 0, 9});
  log.clear();
  player->object().setActive(false);
  EXPECT_EQ(log, (Log{"Zone.exit:Player", "Player.exit:Zone"}));
  e.runFor(0.1);
  EXPECT_EQ(log.size(), 2u);
  player->object().setActive(true);
  e.runFor(0.05);
  EXPECT_EQ(log, (Log{"Zone.exit:Player", "Player.exit:Zone", "Zone.enter:Player", "Player.enter:Zone"}));
  log.clear();
  zone->setEnabled(false);  // the trigger's side going away counts the same
  EXPECT_EQ(log, (Log{"Zone.exit:Player", "Player.exit:Zone"}));
  EXPECT_EQ(e.system<PhysicsWorld>().triggerPairCount(), 0u);
}

TEST_F(TriggerScene, DestroyingASideSendsExitBeforeItGoes) {
  moveTo({0, 0, 9});
  log.clear();
  e.destroy(player->object());
  e.step();
  EXPECT_EQ(log, (Log{"Zone.exit:Player", "Player.exit:Zone"}));
  e.runFor(0.1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerScene, NoEventsWhileTimeScaleIsZero) {
  e.setTimeScale(0);
  moveTo({0, 0, 9});
  e.runFor(0.5);
  EXPECT_TRUE(log.empty());
  e.setTimeScale(1);
  e.runFor(0.05);
  EXPECT_EQ(log, (Log{"Zone.enter:Player", "Player.enter:Zone"}));
}

TEST_F(TriggerScene, IgnoredPairsGiveNoEvents) {
  auto& world = e.system<PhysicsWorld>();
  world.ignoreCollision(*zone, *player);
  EXPECT_TRUE(world.isIgnored(*player, *zone));
  moveTo({0, 0, 9});
  EXPECT_TRUE(log.empty());
  // Casts still see an ignored collider.
  EXPECT_EQ(world.raycast({0, 0, 0}, {0, 0, 1}, 20, kAllLayers, QueryTriggers::Collide)->object()->name(), "Zone");
  world.ignoreCollision(*zone, *player, false);
  e.runFor(0.05);
  EXPECT_EQ(log, (Log{"Zone.enter:Player", "Player.enter:Zone"}));
}

TEST_F(TriggerScene, StaticPairsSameObjectAndTriggerPairs) {
  // A static wall inside a static trigger: nothing (neither side moves).
  auto& wall = addBox(e, "Wall", {1, 0, 10}, {1, 1, 1});
  wall.isStatic = true;
  zone->isStatic = true;
  // A second collider on the zone's own object: nothing either.
  zone->object().addComponent<SphereCollider>();
  e.runFor(0.05);
  EXPECT_TRUE(log.empty());
  // Two triggers meeting: one pair, reported once.
  zone->isStatic = false;
  player->isTrigger = true;
  moveTo({0, 0, 8.5f});
  EXPECT_EQ(log, (Log{"Zone.enter:Player", "Player.enter:Zone", "Zone.enter:Wall"}));
  EXPECT_EQ(e.system<PhysicsWorld>().triggerPairCount(), 2u);  // a moving zone meets its wall
}

// The trigger pass reuses the result of a pair neither side of which changed
// since the last pass: each change other than a move must still be seen.
TEST(TriggerAtRest, EveryChangeOfAPairAtRestIsSeen) {
  using Edit = void (*)(BoxCollider& zone, SphereCollider& player);
  struct Case {
    const char* name;
    float playerZ;  // the zone spans z 8 to 12
    Edit before, change;
  };
  const Edit none = [](BoxCollider&, SphereCollider&) {};
  const Case cases[] = {
      {"the player grows into the zone", 5, none, [](BoxCollider&, SphereCollider& p) { p.radius = 3.5f; }},
      {"the zone's centre comes over the player", 5, none, [](BoxCollider& z, SphereCollider&) { z.center = {0, 0, -4}; }},
      {"the zone's box grows round the player", 5, none, [](BoxCollider& z, SphereCollider&) { z.size = {4, 4, 12}; }},
      {"the pair is switched on again", 10, [](BoxCollider& z, SphereCollider& p) { z.world()->ignoreCollision(z, p); },
       [](BoxCollider& z, SphereCollider& p) { z.world()->ignoreCollision(z, p, false); }},
      {"the zone is no longer static", 10, [](BoxCollider& z, SphereCollider& p) { z.isStatic = p.isStatic = true; },
       [](BoxCollider& z, SphereCollider&) { z.isStatic = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine e;
    std::vector<std::string> log;
    auto& zone = addBox(e, "Zone", {0, 0, 10}, {4, 4, 4});
    zone.isTrigger = true;
    zone.object().addComponent<TriggerRecorder>().log = &log;
    auto& player = addSphere(e, "Player", {0, 0, c.playerZ}, 0.5f);
    c.before(zone, player);
    e.runFor(0.1);  // several passes with nothing moving
    ASSERT_TRUE(log.empty());
    c.change(zone, player);
    e.runFor(0.05);
    EXPECT_EQ(log, (Log{"Zone.enter:Player"}));
  }
}

// A component whose trigger callback turns the other side off: the pair ends
// once, with no enter left pending for it.
TEST(TriggerReentry, CallbackThatDeactivatesTheOtherSide) {
  Engine e;
  Log log;
  struct Killer : Component {
    void onTriggerEnter(Collider& other) override { other.object().setActive(false); }
  };
  auto& zone = addBox(e, "Zone", {0, 0, 0}, {4, 4, 4});
  zone.isTrigger = true;
  zone.object().addComponent<Killer>();
  zone.object().addComponent<TriggerRecorder>().log = &log;
  auto& a = addSphere(e, "A", {0, 0, 0}, 0.5f);
  a.object().addComponent<TriggerRecorder>().log = &log;
  e.runFor(0.05);
  EXPECT_EQ(log, (Log{"Zone.exit:A", "A.exit:Zone"}));
  EXPECT_FALSE(a.object().activeSelf());
}

}  // namespace
}  // namespace vantor
