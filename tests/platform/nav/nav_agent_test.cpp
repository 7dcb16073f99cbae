// Navigation agents: walking a path round a wall, speed and braking,
// stopping, off-mesh agents, and the walled-map sight scenario.

#include <gtest/gtest.h>

#include "platform/nav/nav_fixture.h"

namespace vantor {
namespace {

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

}  // namespace
}  // namespace vantor
