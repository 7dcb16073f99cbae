// The navigation mesh: building from colliders, nearest points, paths, bad
// input, and the per-scene build with settings and cache.

#include <gtest/gtest.h>

#include "platform/nav/nav_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using test::addStaticBox;
using test::buildWalledMap;
using test::kWallEndX;

class WalledMap : public ::testing::Test {
 protected:
  void SetUp() override {
    buildWalledMap(e);
    auto built = e.system<NavigationSystem>().build(NavMeshSettings{});
    ASSERT_TRUE(built.mesh) << built.error;
    mesh = built.mesh;
  }
  Engine e;
  std::shared_ptr<const NavMesh> mesh;
};

TEST_F(WalledMap, NearestPointsLieOnTheFloorAwayFromWalls) {
  EXPECT_GT(mesh->polygonCount(), 0);
  NavPoint p = mesh->nearest({-5, 0, -5}, {1, 2, 1});
  ASSERT_TRUE(p.found);
  EXPECT_NEAR(p.point.x, -5, 1e-3f);
  EXPECT_NEAR(p.point.y, 0, 0.25f);
  // Next to the wall the nearest point keeps the agent radius from it.
  NavPoint w = mesh->nearest({-5, 0, -0.55f}, {1, 2, 1});
  ASSERT_TRUE(w.found);
  EXPECT_LT(w.point.z, -0.5f - 0.4f);
  // The wall's top is an obstacle only, and far points are off the mesh.
  EXPECT_FALSE(mesh->nearest({-5, 3, 0}, {0.3f, 0.5f, 0.3f}).found);
  EXPECT_FALSE(mesh->nearest({40, 0, 0}, {1, 2, 1}).found);
  EXPECT_FALSE(mesh->nearest({0, -20, 0}, {1, 2, 1}).found);
}

TEST_F(WalledMap, PathsGoRoundTheWall) {
  NavPath p = mesh->findPath({-5, 0, -5}, {-5, 0, 5});
  ASSERT_EQ(p.status, PathStatus::Complete);
  ASSERT_GE(p.corners.size(), 3u);
  EXPECT_NEAR(p.corners.back().z, 5, 1e-3f);
  // Round the end of the wall at x = 6, with clearance: about 2 x 13 long.
  EXPECT_GT(p.length(), 2 * std::sqrt(11.0f * 11.0f + 5.0f * 5.0f));
  for (std::size_t i = 1; i < p.corners.size(); ++i) {
    Vec3 a = p.corners[i - 1], b = p.corners[i];
    if ((a.z < 0) != (b.z < 0)) {
      float x = a.x + (b.x - a.x) * (0 - a.z) / (b.z - a.z);
      EXPECT_GT(x, kWallEndX + 0.4f) << "segment " << i << " crosses the wall";
    }
  }
  // On the same side the path is straight.
  NavPath straight = mesh->findPath({-5, 0, -5}, {5, 0, -5});
  EXPECT_EQ(straight.corners.size(), 2u);
  EXPECT_NEAR(straight.length(), 10, 1e-2f);
}

TEST_F(WalledMap, UnreachableEndsArePartialAndOffMeshEndsInvalid) {
  // A closed pen in the north-west corner.
  addStaticBox(e, "PenS", {-6, 1.5f, 3}, {8, 3, 1}, false);
  addStaticBox(e, "PenE", {-2.5f, 1.5f, 6.5f}, {1, 3, 7}, false);
  auto built = e.system<NavigationSystem>().build(NavMeshSettings{});
  ASSERT_TRUE(built.mesh);
  NavPath p = built.mesh->findPath({5, 0, -5}, {-7, 0, 7});
  EXPECT_EQ(p.status, PathStatus::Partial);
  ASSERT_FALSE(p.corners.empty());
  EXPECT_GT(distance(p.corners.back(), {-7, 0, 7}), 3.0f);
  EXPECT_EQ(built.mesh->findPath({5, 0, -5}, {60, 0, 60}).status, PathStatus::Invalid);
  EXPECT_EQ(built.mesh->findPath({60, 0, 60}, {5, 0, -5}).status, PathStatus::Invalid);
}

TEST(NavMeshBuild, BadInputIsAnErrorNotACrash) {
  TriangleSoup floor;
  floor.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
  floor.indices = {0, 1, 2, 0, 2, 3};
  struct Case {
    const char* what;
    TriangleSoup soup;
    std::vector<bool> walkable;
    NavMeshSettings settings;
    std::string error;
  };
  TriangleSoup badIndex = floor;
  badIndex.indices[4] = 9;
  TriangleSoup nan = floor;
  nan.vertices[0].x = std::nanf("");
  TriangleSoup upsideDown = floor;
  upsideDown.indices = {0, 2, 1, 0, 3, 2};
  const Case cases[] = {
      {"empty", {}, {}, {}, "nothing to walk on"},
      {"flags", floor, {true}, {}, "one walkable flag per triangle expected"},
      {"index", badIndex, {true, true}, {}, "triangle index out of range"},
      {"nan", nan, {true, true}, {}, "vertex is not a finite number"},
      {"height", floor, {true, true}, {.agentHeight = 0},
       "navigation settings out of range: agentHeight: expected a number from 0.1 to 10, got 0"},
      {"slope", floor, {true, true}, {.maxSlope = 90},
       "navigation settings out of range: maxSlope: expected a number from 0 to 89, got 90"},
      {"tiny cell", floor, {true, true}, {.cellSize = 1e-30f},
       "navigation settings out of range: cellSize: expected a number from 0.02 to 2 (or 0), got 1.0000000031710769e-30"},
      {"obstacle only", floor, {false, false}, {}, "nothing to walk on"},
      {"facing down", upsideDown, {true, true}, {}, "nothing to walk on"},
  };
  for (const Case& c : cases) {
    auto r = NavMesh::build(c.soup, c.walkable, c.settings);
    EXPECT_EQ(r.mesh, nullptr) << c.what;
    EXPECT_EQ(r.error, c.error) << c.what;
  }
  auto ok = NavMesh::build(floor, {true, true}, {});
  ASSERT_TRUE(ok.mesh) << ok.error;
  EXPECT_FLOAT_EQ(ok.mesh->settings().cellSize, 0.25f);  // radius / 2
}

// A scene made in code without a load: the first agent query builds the mesh.
TEST(NavScene, BuiltOnFirstUseWhenNoLoadMadeOne) {
  Engine e;
  buildWalledMap(e);
  SceneObject& o = e.createObject("Npc");
  o.transform().setPosition({-5, 0, -5});
  auto& agent = o.addComponent<NavAgent>();
  auto& nav = e.system<NavigationSystem>();
  EXPECT_EQ(nav.buildCount(), 0);
  EXPECT_TRUE(agent.setDestination({-5, 0, 5}));
  EXPECT_EQ(nav.buildCount(), 1);
  EXPECT_TRUE(agent.isOnNavMesh());
  EXPECT_EQ(nav.buildCount(), 1);
}

// Scene files: settings from "navigation", built at load, kept per file.
TEST(NavScene, BuiltAtLoadWithTheScenesSettingsAndCachedPerFile) {
  Engine e;
  registerPhysicsClasses(e.registry());
  registerNavClasses(e.registry());
  auto& nav = e.system<NavigationSystem>();
  test::TempDir dir;
  auto level = dir.write("level.json", R"({
    "settings": {"navigation": {"agentRadius": 1.5, "agentHeight": 1.8}},
    "objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
      {"name": "Npc", "position": [0, 0, 0], "components": [{"type": "NavAgent", "speed": 5}]}]})");
  auto menu = dir.write("menu.json", R"({"objects": [{"name": "Canvas"}]})");
  e.setSceneList({{"Level", level, {}}, {"Menu", menu, {}}});

  ASSERT_TRUE(e.loadSceneNow("Level"));
  ASSERT_NE(nav.navMesh(), nullptr);
  EXPECT_FLOAT_EQ(nav.navMesh()->settings().agentRadius, 1.5f);
  EXPECT_FLOAT_EQ(nav.navMesh()->settings().agentClimb, NavMeshSettings{}.agentClimb);
  // The wider agent keeps further from the edge.
  EXPECT_LT(nav.navMesh()->nearest({9.9f, 0, 0}, {3, 2, 3}).point.x, 10 - 1.4f);
  EXPECT_TRUE(e.find("Npc")->getComponent<NavAgent>()->isOnNavMesh());
  EXPECT_EQ(nav.buildCount(), 1);

  ASSERT_TRUE(e.loadSceneNow("Menu"));
  EXPECT_EQ(nav.navMesh(), nullptr);
  ASSERT_TRUE(e.loadSceneNow("Level"));
  EXPECT_NE(nav.navMesh(), nullptr);
  EXPECT_EQ(nav.buildCount(), 1);  // the second load took the kept mesh
  EXPECT_EQ(nav.cachedCount(), 1u);
}

// What an NPC asks when it is created: is it on the mesh, and can it go round
// the wall? Listed before the floor and walls in its scene file.
struct MeshProbe : Component {
  static inline bool onMesh = false;
  static inline PathStatus round = PathStatus::Invalid;
  void onCreate() override {
    NavAgent* agent = object().getComponent<NavAgent>();
    onMesh = agent && agent->isOnNavMesh();
    const NavMesh* mesh = engine().system<NavigationSystem>().navMesh();
    round = mesh ? mesh->findPath(transform().position(), {-8, 0, 5}).status : PathStatus::Invalid;
  }
};

// The mesh an NPC meets when it is created is that of the whole file, wherever
// the NPC stands in the file; walls of a level that the load turns off go.
TEST(NavScene, AnNpcListedBeforeItsFloorFindsTheWholeMesh) {
  Engine e;
  registerPhysicsClasses(e.registry());
  registerNavClasses(e.registry());
  e.registry().add<MeshProbe>();
  auto& nav = e.system<NavigationSystem>();
  test::TempDir dir;
  auto mission = dir.write("mission.json", R"({"objects": [
      {"name": "Npc", "position": [-8, 0, -5], "components": [{"type": "NavAgent"}, {"type": "MeshProbe"}]},
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
      {"name": "Wall", "position": [-4, 1.5, 0], "components": [{"type": "BoxCollider", "size": [12, 3, 1], "isStatic": true}]},
      {"name": "OtherLevel", "active": false, "children": [
        {"name": "Wall", "position": [4, 1.5, 0], "components": [{"type": "BoxCollider", "size": [12, 3, 1], "isStatic": true}]}]}]})");
  e.setSceneList({{"Mission", mission, {}}});
  ASSERT_TRUE(e.loadSceneNow("Mission"));
  EXPECT_TRUE(MeshProbe::onMesh);
  EXPECT_EQ(MeshProbe::round, PathStatus::Complete) << "round the east end of the wall";
  // The inactive level's wall never joined: the way round stays open.
  EXPECT_EQ(nav.navMesh()->findPath({-8, 0, -5}, {-8, 0, 5}).status, PathStatus::Complete);
  EXPECT_EQ(e.system<PhysicsWorld>().colliders().size(), 2u);
}

// Activation that turns walls off (a level controller) leaves them out of the world.
struct HideWalls : Component {
  void onCreate() override {
    if (SceneObject* w = engine().findByPath("Walls")) w->setActive(false);
  }
};

TEST(NavScene, WallsTheLoadTurnsOffLeaveTheWorld) {
  Engine e;
  registerPhysicsClasses(e.registry());
  registerNavClasses(e.registry());
  e.registry().add<HideWalls>();
  test::TempDir dir;
  auto mission = dir.write("mission.json", R"({"objects": [
      {"name": "Controller", "components": [{"type": "HideWalls"}]},
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
      {"name": "Walls", "children": [
        {"name": "Wall", "position": [-4, 1.5, 0], "components": [{"type": "BoxCollider", "size": [12, 3, 1], "isStatic": true}]}]}]})");
  e.setSceneList({{"Mission", mission, {}}});
  ASSERT_TRUE(e.loadSceneNow("Mission"));
  EXPECT_EQ(e.system<PhysicsWorld>().colliders().size(), 1u);
  EXPECT_FALSE(e.system<PhysicsWorld>().raycast({-4, 1.5f, -5}, {0, 0, 1}, 10).has_value());
  EXPECT_EQ(e.system<NavigationSystem>().navMesh()->findPath({-8, 0, -5}, {-8, 0, 5}).corners.size(), 2u)
      << "straight across, the wall is gone";
}

// A level object that turns on the walls of the level being played, as the
// ten levels of one mission scene do.
struct LevelWalls : Component {
  static inline int level = 1;
  void onCreate() override {
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
      SceneObject& wall = transform().child(i).object();
      wall.setActive(wall.name() == "Wall" + std::to_string(level));
    }
  }
};

// One scene file, different walls: each set its own mesh, each kept; walls
// turned on during play bring the mesh for that set.
TEST(NavScene, TheCacheKeepsAMeshPerSetOfActiveWallsOfAFile) {
  Engine e;
  registerPhysicsClasses(e.registry());
  registerNavClasses(e.registry());
  e.registry().add<LevelWalls>();
  auto& nav = e.system<NavigationSystem>();
  test::TempDir dir;
  // A floor from z = -10 to 10; level 1 walls off the west of z = 0, level 2 the east.
  auto mission = dir.write("mission.json", R"({"objects": [
      {"name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
      {"name": "Level", "components": [{"type": "LevelWalls"}], "children": [
        {"name": "Wall1", "position": [-4, 1.5, 0], "components": [{"type": "BoxCollider", "size": [12, 3, 1], "isStatic": true}]},
        {"name": "Wall2", "position": [4, 1.5, 0], "components": [{"type": "BoxCollider", "size": [12, 3, 1], "isStatic": true}]}]}]})");
  e.setSceneList({{"Mission", mission, {}}});
  // Which way a path from the south-west to the north-west goes round.
  auto crossingX = [&] {
    NavPath p = nav.navMesh()->findPath({-8, 0, -5}, {-8, 0, 5});
    float x = -100;
    for (std::size_t i = 1; i < p.corners.size(); ++i)
      if ((p.corners[i - 1].z < 0) != (p.corners[i].z < 0)) x = std::max(p.corners[i - 1].x, p.corners[i].x);
    return p.corners.size() == 2 ? -8.0f : x;
  };
  struct Step {
    int level;
    int builds;
    bool roundTheWall;
  };
  for (Step s : {Step{1, 1, true}, Step{2, 2, false}, Step{1, 2, true}, Step{2, 2, false}}) {
    SCOPED_TRACE(s.level);
    LevelWalls::level = s.level;
    ASSERT_TRUE(e.loadSceneNow("Mission"));
    EXPECT_EQ(nav.buildCount(), s.builds);
    if (s.roundTheWall)
      EXPECT_GT(crossingX(), 1.9f);  // round the east end of wall 1
    else
      EXPECT_LT(crossingX(), -7.9f);  // straight across
  }
  EXPECT_EQ(nav.cachedCount(), 2u);

  // Wall 1 turned on in play as well cuts the floor in two: the mesh follows.
  e.findByPath("Level/Wall1")->setActive(true);
  EXPECT_EQ(nav.buildCount(), 2);  // nothing is built until asked
  EXPECT_EQ(nav.navMesh()->findPath({-8, 0, -5}, {-8, 0, 5}).status, PathStatus::Partial);
  EXPECT_EQ(nav.buildCount(), 3);
}

// A bad setting fails the load like a field error; the sizes are bounded so
// that a build cannot take gigabytes or overflow its cell counts.
TEST(NavScene, BadSettingsFailTheLoadWithTheUsualMessage) {
  struct Case {
    const char* settings;
    const char* error;
  };
  const Case cases[] = {
      {R"("colour": 3)", "field 'colour': unknown field"},
      {R"("agentClimb": "high")", "field 'agentClimb': expected a number, got the string \"high\""},
      {R"("agentRadius": -1)", "field 'agentRadius': expected a number from 0 to 5, got the number -1"},
      {R"("cellSize": 0.0007)", "field 'cellSize': expected a number from 0.02 to 2 (or 0), got the number 0.0007"},
      {R"("cellSize": 1e-30)", "field 'cellSize': expected a number from 0.02 to 2 (or 0), got the number 1e-30"},
      {R"("cellHeight": 0.001)", "field 'cellHeight': expected a number from 0.01 to 2 (or 0), got the number 0.001"},
      {R"("agentHeight": 1e30)", "field 'agentHeight': expected a number from 0.1 to 10, got the number 1e30"},
      {R"("maxSlope": 1e300)", "field 'maxSlope': expected a number from 0 to 89, got the number 1e300"},
  };
  Engine e;
  registerPhysicsClasses(e.registry());
  registerNavClasses(e.registry());
  test::TempDir dir;
  auto old = dir.write("old.json", R"({"objects": [{"name": "Old"}]})");
  e.setSceneList({{"Old", old, {}}});
  ASSERT_TRUE(e.loadSceneNow("Old"));
  for (const Case& c : cases) {
    auto level = dir.write("level.json", std::string(R"({"settings": {"navigation": {)") + c.settings + R"(}},
      "objects": [{"name": "Floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]}]})");
    e.setSceneList({{"Level", level, {}}});
    EXPECT_FALSE(e.loadSceneNow("Level")) << c.settings;
    EXPECT_EQ(e.log().texts(LogLevel::Error).back(), level.string() + ": settings 'navigation': " + c.error);
    EXPECT_NE(e.find("Old"), nullptr);
  }
  EXPECT_EQ(e.system<NavigationSystem>().buildCount(), 0);

  // Sane settings on a vast floor: the grid is over its budget, so no mesh,
  // and a clear error instead of gigabytes.
  auto vast = dir.write("vast.json", R"({"settings": {"navigation": {"cellSize": 0.05}},
      "objects": [{"name": "Floor", "components": [{"type": "BoxCollider", "size": [1000, 1, 1000], "walkable": true}]}]})");
  e.setSceneList({{"Vast", vast, {}}});
  ASSERT_TRUE(e.loadSceneNow("Vast"));
  EXPECT_EQ(e.system<NavigationSystem>().navMesh(), nullptr);
  EXPECT_TRUE(e.log().contains("navigation mesh of '" + vast.string() + "': the navigation grid would have 4000"))
      << e.log().texts(LogLevel::Error).back();
  EXPECT_TRUE(e.log().contains(" cells, more than 4000000: make cellSize larger"))
      << e.log().texts(LogLevel::Error).back();
}

}  // namespace
}  // namespace vantor
