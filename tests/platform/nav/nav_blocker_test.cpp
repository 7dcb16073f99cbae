// Doors and barriers on the navigation mesh: paths round a standing barrier
// and through it once it is gone, agents that wait at a shut door and go on
// when it opens, a crowd that does not push anyone through, a door that an
// agent opens by coming near, and blockers as part of the kept meshes.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/anim/animator_mover.h"
#include "platform/nav/agent_sensor.h"
#include "platform/nav/nav_blocker.h"
#include "platform/nav/nav_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using test::addAgent;
using test::addStaticBox;

// A 20 x 20 floor cut along z = 0 by a wall with a doorway 2 wide at
// x = -1 to 1, and a leaf that shuts it. With a way round, the wall ends at
// x = 6 as in the walled map.
struct DoorwayMap {
  static constexpr Vec3 kShut{0, 1.3f, 0};
  static constexpr Vec3 kSlid{2, 1.3f, 0};

  DoorwayMap(Engine& engine, bool wayRound, bool door) : e(engine) {
    addStaticBox(e, "Floor", {0, -0.5f, 0}, {20, 1, 20}, true);
    addStaticBox(e, "West Wall", {-5.5f, 1.5f, 0}, {9, 3, 0.4f}, false);
    const float east = wayRound ? 6.0f : 10.0f;
    addStaticBox(e, "East Wall", {(1 + east) / 2, 1.5f, 0}, {east - 1, 3, 0.4f}, false);
    leaf = &e.createObject("Leaf");
    leaf->transform().setPosition(kShut);
    leaf->addComponent<BoxCollider>().size = {2, 2.6f, 0.2f};
    blocker = &leaf->addComponent<NavBlocker>();
    blocker->door = door;
  }
  NavigationSystem& nav() { return e.system<NavigationSystem>(); }
  GateState gate() { return nav().navMesh()->gate(0); }
  void slideTo(Vec3 p) {
    leaf->transform().setPosition(p);
    e.step();  // the blocker looks once a frame
  }

  Engine& e;
  SceneObject* leaf = nullptr;
  NavBlocker* blocker = nullptr;
};

// Where the path crosses the wall's line (x), or nothing.
std::optional<float> crossing(const NavPath& p) {
  for (std::size_t i = 1; i < p.corners.size(); ++i) {
    Vec3 a = p.corners[i - 1], b = p.corners[i];
    if ((a.z < 0) != (b.z < 0)) return a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
  }
  return std::nullopt;
}

TEST(NavBlocker, PathsGoRoundAStandingBarrierAndThroughWhatIsOutOfTheWay) {
  enum class Leaf { Standing, HalfSlid, Slid, Hidden, Disabled };
  enum class Way { Round, Through, None };
  struct Case {
    const char* what;
    bool wayRound, door;
    Leaf leaf;
    GateState gate;
    PathStatus status;
    Way way;
  };
  const Case cases[] = {
      {"a barrier: the way round", true, false, Leaf::Standing, GateState::Blocked, PathStatus::Complete, Way::Round},
      {"a barrier half out of the way", true, false, Leaf::HalfSlid, GateState::Blocked, PathStatus::Complete,
       Way::Round},
      {"a barrier and no way round: short of it", false, false, Leaf::Standing, GateState::Blocked,
       PathStatus::Partial, Way::None},
      {"a barrier slid aside", true, false, Leaf::Slid, GateState::Open, PathStatus::Complete, Way::Through},
      {"a barrier hidden", false, false, Leaf::Hidden, GateState::Open, PathStatus::Complete, Way::Through},
      {"a blocker switched off", false, false, Leaf::Disabled, GateState::Open, PathStatus::Complete, Way::Through},
      {"a shut door: through it", true, true, Leaf::Standing, GateState::Closed, PathStatus::Complete, Way::Through},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine e;
    DoorwayMap m(e, c.wayRound, c.door);
    ASSERT_TRUE(m.nav().build(NavMeshSettings{}).mesh);
    const NavMesh& mesh = *m.nav().navMesh();
    ASSERT_EQ(mesh.gateCount(), 1);
    EXPECT_GT(mesh.gatePolygonCount(0), 0);
    switch (c.leaf) {
      case Leaf::Standing: break;
      case Leaf::HalfSlid: m.slideTo({1, 1.3f, 0}); break;
      case Leaf::Slid: m.slideTo(DoorwayMap::kSlid); break;
      case Leaf::Hidden: m.leaf->setActive(false); break;
      case Leaf::Disabled: m.blocker->setEnabled(false); break;
    }
    EXPECT_EQ(m.gate(), c.gate);
    NavPath p = mesh.findPath({-3, 0, -5}, {-3, 0, 5});
    EXPECT_EQ(p.status, c.status);
    std::optional<float> x = crossing(p);
    switch (c.way) {
      case Way::Round: ASSERT_TRUE(x); EXPECT_GT(*x, 6); break;
      case Way::Through: ASSERT_TRUE(x); EXPECT_LT(std::fabs(*x), 1); break;
      case Way::None:
        EXPECT_FALSE(x);
        ASSERT_FALSE(p.corners.empty());
        EXPECT_LT(p.corners.back().z, 0);
        break;
    }
    EXPECT_EQ(m.nav().buildCount(), 1);  // shut and opened without a build
  }
}

// An agent walking through a doorway whose door shuts before it: it stops
// short of the leaf and waits, its path kept, and walks on once it opens.
TEST(NavBlocker, AWalkerStopsAtADoorThatShutsAndGoesOnWhenItOpens) {
  Engine e;
  DoorwayMap m(e, false, true);
  ASSERT_TRUE(m.nav().build(NavMeshSettings{}).mesh);
  m.slideTo(DoorwayMap::kSlid);
  ASSERT_EQ(m.gate(), GateState::Open);
  NavAgent& a = addAgent(e, "Npc", {0, 0, -8});
  a.speed = 3;
  ASSERT_TRUE(a.setDestination({0, 0, 8}));
  for (int i = 0; i < 60 * 5 && a.transform().position().z < -4; ++i) e.step();
  m.slideTo(DoorwayMap::kShut);
  ASSERT_EQ(m.gate(), GateState::Closed);
  float furthest = -100;
  for (int i = 0; i < 60 * 3; ++i) {
    e.step();
    furthest = std::max(furthest, a.transform().position().z);
  }
  // Before the leaf (0.1 thick each side), an agent radius away.
  EXPECT_LT(furthest, -0.1f - 0.45f);
  EXPECT_GT(a.transform().position().z, -1.2f);  // at the door, not somewhere else
  EXPECT_TRUE(a.hasPath());
  EXPECT_LT(a.velocity().length(), 0.05f);
  m.slideTo(DoorwayMap::kSlid);
  for (int i = 0; i < 60 * 8 && a.hasPath(); ++i) e.step();
  EXPECT_FALSE(a.hasPath());
  EXPECT_NEAR(a.transform().position().z, 8, 0.05f);
}

// A barrier that rises in front of a walker sends it round; one that falls
// lets a walker left short of its goal go on there.
TEST(NavBlocker, WalkersPlanAgainWhenABarrierRisesOrFalls) {
  {
    SCOPED_TRACE("rises");
    Engine e;
    DoorwayMap m(e, true, false);
    ASSERT_TRUE(m.nav().build(NavMeshSettings{}).mesh);
    m.leaf->setActive(false);
    NavAgent& a = addAgent(e, "Npc", {-3, 0, -5});
    ASSERT_TRUE(a.setDestination({-3, 0, 5}));
    e.runFor(0.5);
    m.leaf->setActive(true);
    ASSERT_EQ(m.gate(), GateState::Blocked);
    Vec3 prev = a.transform().position();
    for (int i = 0; i < 60 * 20 && a.hasPath(); ++i) {
      e.step();
      Vec3 p = a.transform().position();
      if ((prev.z < 0) != (p.z < 0)) {
        EXPECT_GT(p.x, 6) << "through the barrier at frame " << i;
      }
      prev = p;
    }
    EXPECT_NEAR(a.transform().position().z, 5, 0.05f);
  }
  {
    SCOPED_TRACE("falls");
    Engine e;
    DoorwayMap m(e, false, false);
    ASSERT_TRUE(m.nav().build(NavMeshSettings{}).mesh);
    NavAgent& a = addAgent(e, "Npc", {0, 0, -6});
    ASSERT_TRUE(a.setDestination({0, 0, 6}));
    for (int i = 0; i < 60 * 8 && a.hasPath(); ++i) e.step();
    EXPECT_FALSE(a.hasPath());  // as near as it goes
    EXPECT_LT(a.transform().position().z, -0.5f);
    m.leaf->setActive(false);
    e.step();
    EXPECT_TRUE(a.hasPath());
    for (int i = 0; i < 60 * 8 && a.hasPath(); ++i) e.step();
    EXPECT_NEAR(a.transform().position().z, 6, 0.05f);
    // Stopped, it stays where it was told to.
    a.stop();
    ASSERT_TRUE(a.setDestination({0, 0, 9.5f}));
    a.stop();
    m.leaf->setActive(true);
    e.step();
    EXPECT_FALSE(a.hasPath());
  }
}

// Walkers queued at a shut door push each other about, never through it.
TEST(NavBlocker, TheCrowdDoesNotPushAnyoneThroughAShutDoor) {
  Engine e;
  DoorwayMap m(e, false, true);
  ASSERT_TRUE(m.nav().build(NavMeshSettings{}).mesh);
  std::vector<NavAgent*> queue;
  for (Vec3 at : {Vec3{0, 0, -2}, Vec3{0.2f, 0, -3.5f}, Vec3{-0.3f, 0, -5}}) {
    NavAgent& a = addAgent(e, "Npc", at);
    a.speed = 4;
    a.acceleration = 20;
    ASSERT_TRUE(a.setDestination({0, 0, 7}));
    queue.push_back(&a);
  }
  for (int i = 0; i < 60 * 4; ++i) {
    e.step();
    for (NavAgent* a : queue) ASSERT_LT(a->transform().position().z, -0.1f - 0.45f) << "frame " << i;
  }
  m.slideTo(DoorwayMap::kSlid);
  for (int i = 0; i < 60 * 10; ++i) e.step();
  for (NavAgent* a : queue) EXPECT_GT(a->transform().position().z, 5);
}

// The door as the mission scenes build it for soldiers: a sensor before
// and behind it tells the leaf's animator that an agent is on its way,
// the animator's state slides the leaf, and the blocker follows the leaf.
struct SensorDoor {
  explicit SensorDoor(DoorwayMap& m) {
    auto& anim = m.leaf->addComponent<Animator>();
    anim.boolParameters = {"AgentNear"};
    anim.states = {{"Closed"}, {"Open"}};
    anim.transitions = {{"Closed", "Open", {{"AgentNear", true}}}, {"Open", "Closed", {{"AgentNear", false}}}};
    auto& mover = m.leaf->addComponent<AnimatorMover>();
    mover.poses = {{"Closed", DoorwayMap::kShut, {}}, {"Open", DoorwayMap::kSlid, {}}};
    SceneObject& s = m.e.createObject("Sensor");
    s.transform().setPosition({0, 1.5f, 0});
    auto& volume = s.addComponent<BoxCollider>();
    volume.size = {2, 3, 7};
    volume.isTrigger = true;
    sensor = &s.addComponent<AgentSensor>();
    sensor->animator = &anim;
    animator = &anim;
  }
  AgentSensor* sensor;
  Animator* animator;
};

NavAgent& soldier(Engine& e, const char* name, Vec3 at) {
  NavAgent& a = addAgent(e, name, at);
  auto& body = a.object().addComponent<CapsuleCollider>();
  body.radius = 0.4f;
  body.height = 1.8f;
  body.center = {0, 0.9f, 0};
  return a;
}

TEST(NavBlocker, AnAgentOpensADoorWithASensorByComingNearAndPassesOnceItIsOpen) {
  Engine e;
  DoorwayMap m(e, false, true);
  SensorDoor door(m);
  ASSERT_TRUE(m.nav().build(NavMeshSettings{}).mesh);
  // Someone standing by the door does not hold it open.
  NavAgent& guard = soldier(e, "Guard", {1.5f, 0, 2});
  e.runFor(1);
  EXPECT_EQ(door.sensor->holdingOpen(), 0);
  EXPECT_EQ(m.gate(), GateState::Closed);

  NavAgent& a = soldier(e, "Walker", {0, 0, -8});
  a.speed = 4;
  ASSERT_TRUE(a.setDestination({0, 0, 8}));
  bool opened = false, waited = false;
  for (int i = 0; i < 60 * 10 && a.hasPath(); ++i) {
    e.step();
    const float z = a.transform().position().z;
    if (opened) continue;
    opened = m.gate() == GateState::Open;
    if (!opened) {
      ASSERT_LT(z, -0.1f - 0.45f) << "through the shut door at frame " << i;
    }
    waited = waited || (z > -1.5f && a.velocity().length() < 0.05f);
  }
  EXPECT_TRUE(opened);
  EXPECT_TRUE(waited);  // the leaf slides slower than a soldier walks
  EXPECT_NEAR(a.transform().position().z, 8, 0.05f);
  // Gone on: the door shuts behind it.
  e.runFor(2);
  EXPECT_FALSE(door.animator->GetBool("AgentNear"));
  EXPECT_EQ(m.leaf->transform().position(), DoorwayMap::kShut);
  EXPECT_EQ(m.gate(), GateState::Closed);
  EXPECT_EQ(guard.transform().position(), (Vec3{1.5f, 0, 2}));

  // One who stops in the doorway itself keeps it open until he has gone.
  ASSERT_TRUE(a.setDestination({0, 0, 0}));
  e.runFor(4);
  EXPECT_FALSE(a.hasPath());
  EXPECT_LT(std::fabs(a.transform().position().z), 0.1f);
  EXPECT_EQ(m.gate(), GateState::Open);
  ASSERT_TRUE(a.setDestination({0, 0, -8}));
  e.runFor(5);
  EXPECT_EQ(m.gate(), GateState::Closed);
}

// Every blocker of a scene file is a gate of its mesh from the load on,
// those of inactive levels too; the mesh is kept with them, and its gates
// are set afresh at each load.
TEST(NavBlocker, BlockersArePartOfTheKeptMeshAndSetAfreshAtEachLoad) {
  Engine e;
  registerPhysicsClasses(e.registry());
  registerNavClasses(e.registry());
  auto& nav = e.system<NavigationSystem>();
  test::TempDir dir;
  auto file = dir.write("gate.json", R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
      {"name": "West Wall", "position": [-5.5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [9, 3, 0.4], "isStatic": true}]},
      {"name": "East Wall", "position": [5.5, 1.5, 0], "components": [{"type": "BoxCollider", "size": [9, 3, 0.4], "isStatic": true}]},
      {"name": "Level", "active": false, "children": [
        {"name": "Gate", "position": [0, 1.5, 0],
         "components": [{"type": "BoxCollider", "size": [2, 3, 0.3]}, {"type": "NavBlocker"}]}]}]})");
  e.setSceneList({{"Gate", file, {}}});
  auto way = [&] { return nav.navMesh()->findPath({0, 0, -5}, {0, 0, 5}).status; };

  ASSERT_TRUE(e.loadSceneNow("Gate"));
  ASSERT_EQ(nav.navMesh()->gateCount(), 1);
  EXPECT_EQ(way(), PathStatus::Complete);  // its level is not shown
  e.findByPath("Level")->setActive(true);
  EXPECT_EQ(way(), PathStatus::Partial);
  e.findByPath("Level/Gate")->setActive(false);
  EXPECT_EQ(way(), PathStatus::Complete);
  e.findByPath("Level/Gate")->setActive(true);
  EXPECT_EQ(nav.buildCount(), 1);

  ASSERT_TRUE(e.loadSceneNow("Gate"));
  EXPECT_EQ(nav.buildCount(), 1);  // the kept one
  EXPECT_EQ(nav.navMesh()->gate(0), GateState::Open);
  e.findByPath("Level")->setActive(true);
  EXPECT_EQ(way(), PathStatus::Partial);

  // A blocker that turns up in play brings a mesh with its gate.
  SceneObject& more = e.createObject("More");
  more.transform().setPosition({0, 1.5f, 4});
  more.addComponent<BoxCollider>().size = {4, 3, 0.3f};
  more.addComponent<NavBlocker>();
  EXPECT_EQ(nav.buildCount(), 1);
  EXPECT_EQ(nav.navMesh()->gateCount(), 2);
  EXPECT_EQ(nav.buildCount(), 2);
  EXPECT_EQ(nav.navMesh()->gate(1), GateState::Blocked);
  EXPECT_EQ(nav.navMesh()->gate(0), GateState::Blocked);

  // One without a collider shuts nothing, and says so.
  e.createObject("Nothing").addComponent<NavBlocker>();
  e.log().clear();
  EXPECT_EQ(nav.navMesh()->gateCount(), 3);
  EXPECT_TRUE(e.log().contains("navigation blocker 'Nothing' has no collider: it shuts nothing"));
  EXPECT_EQ(nav.navMesh()->gatePolygonCount(2), 0);
}

}  // namespace
}  // namespace vantor
