// Navigation agents: walking a path round a wall, speed and braking,
// stopping, off-mesh agents, the walled-map sight scenario; keeping clear of
// each other and of the player, standing on the real floor, turning smoothly.

#include <gtest/gtest.h>

#include "platform/nav/nav_fixture.h"
#include "support/param_names.h"
#include "platform/physics/capsule_mover.h"

namespace vantor {
namespace {

using vantor::test::PrintTo;  // cases print as their names

using test::addAgent;
using test::buildWalledMap;
using test::kWallEndX;

class AgentOnMap : public ::testing::Test {
 protected:
  void SetUp() override {
    buildWalledMap(e);
    ASSERT_TRUE(e.system<NavigationSystem>().build(NavMeshSettings{}).mesh);
    agent = &addAgent(e, "Npc", {-5, 0, -5});
  }
  Vec3 pos() const { return agent->transform().position(); }
  Engine e;
  NavAgent* agent = nullptr;
};

TEST_F(AgentOnMap, WalksRoundTheWallToItsDestination) {
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->setDestination({-5, 0, 5}));
  EXPECT_TRUE(agent->hasPath());
  float planned = agent->remainingDistance();
  EXPECT_GT(planned, 25);
  float lastLeft = planned, topSpeed = 0;
  Vec3 prev = pos();
  for (int i = 0; i < 60 * 20 && agent->hasPath(); ++i) {
    e.step();
    Vec3 p = pos();
    if ((prev.z < 0) != (p.z < 0)) {
      EXPECT_GT(p.x, kWallEndX) << "went through the wall at frame " << i;
    }
    EXPECT_LE(agent->remainingDistance(), lastLeft + 1e-4f);
    lastLeft = agent->remainingDistance();
    topSpeed = std::max(topSpeed, agent->velocity().length());
    prev = p;
  }
  EXPECT_FALSE(agent->hasPath());  // used up
  EXPECT_NEAR(pos().x, -5, 0.05f);
  EXPECT_NEAR(pos().z, 5, 0.05f);
  EXPECT_EQ(agent->remainingDistance(), 0);
  EXPECT_NEAR(topSpeed, agent->speed, 0.05f);
  EXPECT_LT(agent->velocity().length(), 1.0f);  // braked into the end
  // It faces where it went last: from the wall's end back west and north.
  Vec3 f = agent->transform().forward();
  EXPECT_LT(f.x, 0);
}

TEST_F(AgentOnMap, AcceleratesTurnsAndKeepsToItsSpeed) {
  agent->speed = 2;
  agent->acceleration = 6;
  agent->angularSpeed = 90;
  agent->transform().setRotation(Quat::euler(0, 180, 0));  // facing -z
  ASSERT_TRUE(agent->setDestination({5, 0, -5}));            // due +x
  e.step();
  EXPECT_NEAR(agent->velocity().length(), 6.0f / 60, 1e-3f);
  EXPECT_NEAR(angleBetween(agent->transform().forward(), {0, 0, -1}), 1.5f, 0.05f);  // 90°/s for one frame
  e.runFor(2);
  EXPECT_NEAR(agent->velocity().x, 2, 1e-3f);
  EXPECT_LT(angleBetween(agent->transform().forward(), {1, 0, 0}), 0.5f);
}

TEST_F(AgentOnMap, StopClearsThePathAndResumeNeedsANewOne) {
  ASSERT_TRUE(agent->setDestination({5, 0, -5}));
  e.runFor(0.5);
  agent->stop();
  EXPECT_TRUE(agent->isStopped());
  EXPECT_FALSE(agent->hasPath());
  EXPECT_EQ(agent->remainingDistance(), 0);
  Vec3 held = pos();
  e.runFor(0.5);
  EXPECT_EQ(pos(), held);
  EXPECT_EQ(agent->velocity(), Vec3{});
  // The order of the NPC's travel: destination while stopped, then resume.
  ASSERT_TRUE(agent->setDestination({5, 0, -5}));
  EXPECT_TRUE(agent->hasPath());
  e.runFor(0.5);
  EXPECT_EQ(pos(), held);
  agent->resume();
  e.runFor(0.5);
  EXPECT_GT(pos().x, held.x + 0.5f);
}

TEST_F(AgentOnMap, OffTheMeshItReportsItAndDoesNothing) {
  struct Case {
    const char* what;
    Vec3 at;
  };
  for (Case c : {Case{"beside the map", {30, 0, 0}}, Case{"high above", {0, 12, -5}}, Case{"on the wall", {0, 3, 0}}}) {
    SCOPED_TRACE(c.what);
    NavAgent& lost = addAgent(e, c.what, c.at);
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_FALSE(lost.setDestination({-5, 0, -5}));
    EXPECT_FALSE(lost.hasPath());
    e.runFor(0.2);
    EXPECT_EQ(lost.transform().position(), c.at);
  }
  // A destination off the mesh is no path either, and an unreachable one is as near as it gets.
  EXPECT_FALSE(agent->setDestination({60, 0, 60}));
  EXPECT_TRUE(agent->setDestination({-5, 8, 0}));  // over the wall: the nearest floor beside it
  EXPECT_LT(std::fabs(agent->destination().y), 0.3f);
}

// Pushed off the mesh it stood on (a blast, a shove), an agent walks
// straight back to the nearest point of the mesh and goes on; with no mesh
// near it stands lost until it is put back.
struct PushCase {
  const char* name;
  Vec3 to;        // where the push leaves it
  bool walking;   // it had a goal
  bool back;      // it finds its way back
};

class PushedOff : public AgentOnMap, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushedOff, ItWalksBackToTheNearestPointOfTheMeshOrStandsLost) {
  const PushCase& c = GetParam();
  const Vec3 goal{5, 0, -5};
  if (c.walking) {
    ASSERT_TRUE(agent->setDestination(goal));
  }
  e.runFor(0.3);
  agent->transform().setPosition(c.to);
  e.step();
  EXPECT_EQ(agent->returning(), c.back) << c.name;
  EXPECT_EQ(agent->lost(), !c.back) << c.name;
  // It asks for a goal again on its next decision, as an NPC does.
  if (c.walking) {
    EXPECT_EQ(agent->setDestination(goal), c.back) << c.name;
  }
  e.runFor(c.walking ? 6 : 2);
  if (!c.back) {
    EXPECT_EQ(pos(), c.to) << c.name;
    EXPECT_FALSE(agent->hasPath()) << c.name;
    // Put back by hand, it is itself again.
    agent->transform().setPosition({-5, 0, -5});
    EXPECT_TRUE(agent->setDestination(goal)) << c.name;
    EXPECT_FALSE(agent->lost()) << c.name;
    return;
  }
  EXPECT_TRUE(agent->isOnNavMesh()) << c.name;
  EXPECT_FALSE(agent->returning()) << c.name;
  if (c.walking) {
    EXPECT_LT(distance(pos(), goal), 0.1f) << c.name;
  } else {
    EXPECT_LT(std::fabs(pos().x), 9.6f) << c.name;  // on the mesh's edge, not beyond it
    EXPECT_LT(std::fabs(pos().z), 9.6f) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PushedOff,
                         ::testing::Values(PushCase{"walking_beside_the_floor", {-12, 0, -5}, true, true},
                                           PushCase{"standing_beside_the_floor", {-5, 0, -12.5f}, false, true},
                                           PushCase{"walking_onto_the_wall", {-3, 3, 0}, true, true},
                                           PushCase{"walking_far_away", {-40, 0, -40}, true, false},
                                           PushCase{"standing_far_away", {-5, 20, -5}, false, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AgentOnMap, MovedByHandItPlansAgainFromWhereItIs) {
  ASSERT_TRUE(agent->setDestination({5, 0, -5}));
  e.runFor(0.2);
  agent->transform().setPosition({-5, 0, 5});  // across the wall
  e.runFor(15);
  EXPECT_FALSE(agent->hasPath());
  EXPECT_NEAR(pos().x, 5, 0.05f);
  EXPECT_NEAR(pos().z, -5, 0.05f);
  ASSERT_TRUE(agent->warp({2, 0, 2}));
  EXPECT_NEAR(pos().x, 2, 1e-3f);
}

// The agent crosses the walled map while a sight cast from its eye to the
// player is blocked by the wall, until it rounds the wall's end.
TEST(WalledMapScenario, CastToThePlayerIsBlockedByTheWallThenClears) {
  Engine e;
  buildWalledMap(e);
  ASSERT_TRUE(e.system<NavigationSystem>().build(NavMeshSettings{}).mesh);
  auto& physics = e.system<PhysicsWorld>();
  NavAgent& agent = addAgent(e, "Npc", {-5, 0, -5});
  SceneObject& body = e.createObject("Body", &agent.transform());
  body.transform().setLocalPosition({0, 1, 0});
  body.addComponent<CapsuleCollider>();  // the NPC's own collider, round its eye
  SceneObject& player = e.createObject("Player");
  player.transform().setPosition({-5, 0, 8});
  player.addComponent<CapsuleCollider>().center = {0, 1, 0};

  // What blocks the sight line first, skipping the NPC's own colliders.
  auto firstBlocker = [&]() -> std::string {
    Vec3 eye = agent.transform().position() + Vec3{0, 1.6f, 0};
    Vec3 aim = player.transform().position() + Vec3{0, 0.5f, 0};
    for (const RaycastHit& h : physics.sphereCastAll(eye, 0.175f, aim - eye, distance(eye, aim)))
      if (!h.transform()->isChildOf(agent.transform())) return h.object()->name();
    return "";
  };
  ASSERT_TRUE(agent.setDestination({-5, 0, 5}));
  std::vector<std::string> seen;
  for (int i = 0; i < 60 * 20 && agent.hasPath(); ++i) {
    e.step();
    std::string b = firstBlocker();
    if (seen.empty() || seen.back() != b) seen.push_back(b);
  }
  EXPECT_FALSE(agent.hasPath());
  EXPECT_NEAR(agent.transform().position().z, 5, 0.05f);
  // Seen from the start: the wall; past its end: the player, and it stays so.
  EXPECT_EQ(seen, (std::vector<std::string>{"Wall", "Player"}));
}

// An open floor 20 x 20 (top at y = 0) and its mesh.
struct OpenFloor : ::testing::Test {
  void SetUp() override {
    test::addStaticBox(e, "Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
    ASSERT_TRUE(e.system<NavigationSystem>().build(NavMeshSettings{.agentRadius = 0.3f}).mesh);
  }
  NavAgent& walker(const char* name, Vec3 at, Vec3 to) {
    NavAgent& a = addAgent(e, name, at);
    a.radius = 0.4f;
    a.speed = 4;
    a.acceleration = 20;
    if (!(to == at)) {
      EXPECT_TRUE(a.setDestination(to));
    }
    return a;
  }
  static float apart(const NavAgent& a, const Transform& b) {
    Vec3 d = a.transform().position() - b.position();
    return std::hypot(d.x, d.z);
  }
  Engine e;
};

TEST_F(OpenFloor, WalkersMeetingHeadOnPassEachOtherAndArrive) {
  for (float offset : {0.0f, 0.2f}) {
    SCOPED_TRACE(offset);
    NavAgent& a = walker("A", {-6, 0, 0}, {6, 0, offset});
    NavAgent& b = walker("B", {6, 0, offset}, {-6, 0, 0});
    float closest = 100;
    for (int i = 0; i < 60 * 10 && (a.hasPath() || b.hasPath()); ++i) {
      e.step();
      closest = std::min(closest, apart(a, b.transform()));
    }
    EXPECT_GT(closest, 0.8f - 0.1f);  // the two radii, give or take a step
    EXPECT_NEAR(a.transform().position().x, 6, 0.1f);
    EXPECT_NEAR(b.transform().position().x, -6, 0.1f);
    e.destroy(a.object());
    e.destroy(b.object());
    e.step();
  }
}

TEST_F(OpenFloor, AWalkerGoesRoundAStandingSoldierAndThePlayer) {
  NavAgent& standing = walker("Standing", {-2, 0, 0}, {-2, 0, 0});
  SceneObject& player = e.createObject("Player");
  player.transform().setPosition({2, 0, 0.1f});
  auto& body = player.addComponent<CapsuleMover>();
  body.radius = 0.4f;
  body.center = {0, 1, 0};
  NavAgent& a = walker("A", {-7, 0, 0}, {7, 0, 0});
  float fromStanding = 100, fromPlayer = 100;
  for (int i = 0; i < 60 * 10 && a.hasPath(); ++i) {
    e.step();
    fromStanding = std::min(fromStanding, apart(a, standing.transform()));
    fromPlayer = std::min(fromPlayer, apart(a, player.transform()));
  }
  EXPECT_GT(fromStanding, 0.8f - 0.1f);
  EXPECT_GT(fromPlayer, 0.8f - 0.1f);
  EXPECT_NEAR(a.transform().position().x, 7, 0.1f);
  EXPECT_EQ(standing.transform().position(), (Vec3{-2, 0, 0}));  // it does not give way
  // Alone, the same walk keeps to its line.
  NavAgent& alone = walker("Alone", {-7, 0, 6}, {7, 0, 6});
  for (int i = 0; i < 60 * 10 && alone.hasPath(); ++i) {
    e.step();
    EXPECT_NEAR(alone.transform().position().z, 6, 1e-4f);
  }
}

// The mesh lies a cell or so above what it was built from; agents stand on the real surface.
TEST(AgentFeet, AgentsStandOnTheRealFloorAndSlopes) {
  Engine e;
  test::addStaticBox(e, "Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
  BoxCollider& ramp = test::addStaticBox(e, "Ramp", {0, 0, 6}, {4, 1, 6}, true);
  ramp.transform().setRotation(Quat::euler(-12, 0, 0));  // rising toward +z
  ASSERT_TRUE(e.system<NavigationSystem>().build(NavMeshSettings{.agentRadius = 0.3f}).mesh);
  auto& physics = e.system<PhysicsWorld>();
  NavAgent& a = addAgent(e, "Npc", {0, 0, -6});
  ASSERT_TRUE(a.setDestination({0, 2, 7.5f}));
  float worst = 0;
  int onRamp = 0;
  for (int i = 0; i < 60 * 10 && a.hasPath(); ++i) {
    e.step();
    Vec3 p = a.transform().position();
    auto ground = physics.raycast(p + Vec3{0, 1.5f, 0}, {0, -1, 0}, 3);
    ASSERT_TRUE(ground);
    worst = std::max(worst, std::fabs(p.y - ground->point.y));
    onRamp += ground->object()->name() == "Ramp";
  }
  EXPECT_FALSE(a.hasPath());
  EXPECT_GT(onRamp, 20);
  EXPECT_LT(worst, 0.02f);
  EXPECT_GT(a.transform().position().y, 0.8f);  // up the ramp
}

// A turn at a corner: never faster than the turn rate, easing into the new
// heading without overshooting it.
TEST_F(AgentOnMap, TurnsAtTheTurnRateAndEasesIntoTheNewHeading) {
  agent->angularSpeed = 180;
  agent->speed = 2;
  agent->transform().setRotation(Quat::lookRotation({0, 0, 1}));
  ASSERT_TRUE(agent->setDestination({-5, 0, -9}));  // due south: a half turn
  float last = angleBetween(agent->transform().forward(), {0, 0, -1});
  int eased = 0;
  for (int i = 0; i < 60 * 3; ++i) {
    Quat before = agent->transform().rotation();
    e.step();
    float turned = angleBetween(before, agent->transform().rotation());
    EXPECT_LE(turned, 180.0f / 60 + 1e-3f);
    float left = angleBetween(agent->transform().forward(), {0, 0, -1});
    EXPECT_LE(left, last + 1e-3f);  // no overshoot, no turning back
    if (turned > 1e-4f && turned < 0.5f * 180.0f / 60) ++eased;
    last = left;
  }
  EXPECT_LT(last, 0.1f);
  EXPECT_GT(eased, 5);
}

}  // namespace
}  // namespace vantor
