// Casts and overlaps: ordering, layer masks, triggers, hierarchies, shapes.

#include <gtest/gtest.h>

#include "platform/engine/registry.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/physics_fixture.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using test::addBox;
using test::addSphere;
using test::names;

using Names = std::vector<std::string>;

// Three walls across +z at 5, 10 and 15 on layers 0, 3 and 5, and a trigger at 7.
class CastScene : public ::testing::Test {
 protected:
  // Each wall is 1 deep, so its faces lie half a unit either side of its centre: Near spans z 4.5
  // to 5.5, Mid 9.5 to 10.5, Far 14.5 to 15.5, and the trigger 6.5 to 7.5. The distances expected
  // in the tests below follow from these faces.
  void SetUp() override {
    addBox(e, "Near", {0, 0, 5}, {4, 4, 1}, 0);
    addBox(e, "Mid", {0, 0, 10}, {4, 4, 1}, 3);
    addBox(e, "Far", {0, 0, 15}, {4, 4, 1}, 5);
    addBox(e, "Zone", {0, 0, 7}, {4, 4, 1}, 0).isTrigger = true;
  }
  Engine e;
  // Initialised from e, so it must stay declared after it: members are built in the order of their
  // declaration.
  PhysicsWorld& world = e.system<PhysicsWorld>();
};

TEST_F(CastScene, RaycastAllSortsByDistanceAndReportsEachHit) {
  // Asked from the far side, so the order cannot come from creation order.
  auto hits = world.raycastAll({0, 0, 20}, {0, 0, -1}, 100);
  // Zone also lies on this ray but is absent, because a cast that names no trigger mode leaves
  // triggers out.
  ASSERT_EQ(names(hits), (Names{"Far", "Mid", "Near"}));
  // From z = 20 the first face met is Far's back at 15.5, hence 4.5. The normal of Near's hit
  // points back toward the caster, which is +z here.
  EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hits[1].point.z, 10.5f, 1e-3f);
  EXPECT_NEAR(hits[2].normal.z, 1.0f, 1e-3f);
  EXPECT_EQ(hits[0].transform(), &hits[0].object()->transform());
  EXPECT_EQ(hits[0].collider()->shape(), ColliderShape::Box);
}

TEST_F(CastScene, LayerMasksAndTriggersFilterBothCasts) {
  struct Case {
    LayerMask mask;
    QueryTriggers triggers;
    Names expected;
  };
  // A collider must pass both filters. Zone is on layer 0, so asking for triggers with only layer
  // 5 in the mask still yields Far alone, and an empty mask matches nothing even with triggers
  // wanted.
  const Case cases[] = {
      {kAllLayers, QueryTriggers::Ignore, {"Near", "Mid", "Far"}},
      {kAllLayers, QueryTriggers::Collide, {"Near", "Zone", "Mid", "Far"}},
      {layerBit(3) | layerBit(5), QueryTriggers::Ignore, {"Mid", "Far"}},
      {layerBit(5), QueryTriggers::Collide, {"Far"}},
      {0, QueryTriggers::Collide, {}},
      {layerBit(31), QueryTriggers::Ignore, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(names(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100, c.mask, c.triggers)), c.expected);
    // The sphere of radius 0.5 starts 4.5 short of Near, so it overlaps nothing at the start and
    // must give the same names in the same order as the ray.
    EXPECT_EQ(names(world.sphereCastAll({0, 0, 0}, 0.5f, {0, 0, 1}, 100, c.mask, c.triggers)), c.expected);
  }
}

TEST_F(CastScene, DistanceLimitsAndDegenerateInput) {
  // A limit of 9 stops half a unit short of Mid's face at 9.5, though beyond Near's at 4.5.
  EXPECT_EQ(names(world.raycastAll({0, 0, 0}, {0, 0, 1}, 9.0f)), (Names{"Near"}));
  // The direction need not have unit length, and the reach may be infinite.
  EXPECT_EQ(names(world.raycastAll({0, 0, 0}, {0, 0, 2}, PhysicsWorld::kInfinity)), (Names{"Near", "Mid", "Far"}));
  // A zero direction, a negative reach and a NaN reach each give an empty result rather than an
  // error.
  EXPECT_TRUE(world.raycastAll({0, 0, 0}, {0, 0, 0}, 100).empty());
  EXPECT_TRUE(world.raycastAll({0, 0, 0}, {0, 0, 1}, -1).empty());
  EXPECT_TRUE(world.raycastAll({0, 0, 0}, {0, 0, 1}, std::nanf("")).empty());
  // A sphere cast of radius 0 is a ray cast.
  EXPECT_EQ(names(world.sphereCastAll({0, 0, 0}, 0, {0, 0, 1}, 100)), (Names{"Near", "Mid", "Far"}));
}

TEST_F(CastScene, SingleHitCastsTakeTheNearest) {
  auto hit = world.raycast({0, 0, 12}, {0, 0, -1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object()->name(), "Mid");
  // Mid is met from behind, at its face z = 10.5, so the distance from z = 12 is 1.5.
  EXPECT_NEAR(hit->distance, 1.5f, 1e-3f);
  // Straight up from z = 12 runs through the gap between Mid, which ends at 10.5, and Far, which
  // begins at 14.5.
  EXPECT_FALSE(world.raycast({0, 0, 12}, {0, 1, 0}, 100));
  auto s = world.sphereCast({0, 0, 0}, 1, {0, 0, 1}, 100);
  ASSERT_TRUE(s);
  // The distance is how far the sphere's centre travels, while the point is where its surface
  // touches: the centre stops at z = 3.5 and the contact is a radius of 1 further on, at 4.5.
  EXPECT_NEAR(s->distance, 3.5f, 1e-2f);
  EXPECT_NEAR(s->point.z, 4.5f, 1e-2f);
}

// The first hit past the caster's own colliders: the ones skipped never
// count, whether the cast starts inside them or meets them first.
TEST_F(CastScene, FirstHitPastSkipsTheCastersOwnColliders) {
  const Collider* near = e.find("Near")->getComponent<BoxCollider>();
  const Collider* mid = e.find("Mid")->getComponent<BoxCollider>();
  // Radius 0 takes the ray form and 0.5 the swept sphere; both must skip in the same way.
  for (float radius : {0.0f, 0.5f}) {
    SCOPED_TRACE(radius);
    auto none = world.firstHitPast({}, {0, 0, 0}, radius, {0, 0, 1}, 100, kAllLayers);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->object()->name(), "Near");
    // The skip list is a view over collider pointers, here a single one made from the address of
    // near and a count of 1.
    auto pastNear = world.firstHitPast({&near, 1}, {0, 0, 0}, radius, {0, 0, 1}, 100, kAllLayers);
    ASSERT_TRUE(pastNear);
    EXPECT_EQ(pastNear->object()->name(), "Mid");
    EXPECT_NEAR(pastNear->distance, 9.5f - radius, 1e-2f);
    // Listed in the opposite order to the one in which the cast meets them, so the skipping cannot
    // lean on the order of the list.
    const Collider* both[] = {mid, near};
    auto pastBoth = world.firstHitPast(both, {0, 0, 5}, radius, {0, 0, 1}, 100, kAllLayers);  // from inside Near
    ASSERT_TRUE(pastBoth);
    EXPECT_EQ(pastBoth->object()->name(), "Far");
    // The mask admits only layers 0 and 3, whose solid walls are both skipped, and the reach of 12
    // ends before Far, so there is no hit left to return.
    EXPECT_FALSE(world.firstHitPast(both, {0, 0, 0}, radius, {0, 0, 1}, 12, layerBit(0) | layerBit(3)));
  }
}

// Among a crowd, a first-hit cast looks along the near part of its way
// first: a collider whose bounds reach into that part but whose hit lies
// past it does not hide a nearer hit just past it.
TEST(FirstHitPast, ACornerInTheNearPartHitFartherDoesNotHideANearerHit) {
  Engine e;
  for (int i = 0; i < 80; ++i)  // behind the caster
    addBox(e, "Crowd", {static_cast<float>(i % 10), 0, -10.0f - static_cast<float>(i / 10)}, {0.5f, 0.5f, 0.5f});
  // The box's nearest edges are at x = y = 0.35, so its corner is 0.495 from the path, just inside
  // the radius of 0.5. The sphere touches it sqrt(0.25 - 0.245), about 0.07, before its front at z
  // = 8.3, which gives 8.23.
  addBox(e, "Corner", {0.85f, 0.85f, 8.8f}, {1, 1, 1});  // grazed by its corner at about 8.23
  // Its front is at 9.1 - 0.5 = 8.6, and less the radius that is 8.1. So it is hit first, although
  // its front lies behind Corner's.
  addBox(e, "Ahead", {0, 0, 9.1f}, {0.4f, 0.4f, 1});     // face on at 8.1
  auto hit = e.system<PhysicsWorld>().firstHitPast({}, {0, 0, 0}, 0.5f, {0, 0, 1}, 30, kAllLayers);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object()->name(), "Ahead");
  EXPECT_NEAR(hit->distance, 8.1f, 1e-2f);
}

TEST_F(CastScene, RayStartingInsideMissesButSphereCastReportsDistanceZero) {
  // From inside Near (z = 5) along +z.
  EXPECT_EQ(names(world.raycastAll({0, 0, 5}, {0, 0, 1}, 100)), (Names{"Mid", "Far"}));
  auto hits = world.sphereCastAll({0, 0, 5}, 0.5f, {0, 0, 1}, 100);
  ASSERT_EQ(names(hits), (Names{"Near", "Mid", "Far"}));
  EXPECT_EQ(hits[0].distance, 0.0f);
  // With the centre inside the box, the normal reported is the reverse of the cast direction.
  EXPECT_NEAR(hits[0].normal.z, -1.0f, 1e-5f);
  // Mid's face at 9.5, less the radius 0.5, less the start at 5.
  EXPECT_NEAR(hits[1].distance, 4.0f, 1e-2f);
  // Touching only (the sphere overlaps the box by a little) counts as inside too.
  auto edge = world.sphereCastAll({0, 0, 4.4f}, 0.2f, {0, 0, -1}, 10);
  // The sphere reaches z = 4.6, which is 0.1 into Near's front face. It is reported even though
  // the cast then moves away from the box.
  ASSERT_EQ(names(edge), (Names{"Near"}));
  EXPECT_EQ(edge[0].distance, 0.0f);
}

TEST_F(CastScene, DisabledAndDestroyedCollidersLeaveTheWorld) {
  SceneObject* mid = e.find("Mid");
  mid->getComponent<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(names(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100)), (Names{"Near", "Far"}));
  mid->getComponent<BoxCollider>()->setEnabled(true);
  // Deactivating the object takes its collider out just as disabling the component did. Near stays
  // inactive for the rest of the test.
  e.find("Near")->setActive(false);
  EXPECT_EQ(names(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100)), (Names{"Mid", "Far"}));
  // Holds Mid and Far in that order, so held[1] is the hit whose collider is destroyed next.
  auto held = world.raycastAll({0, 0, 0}, {0, 0, 1}, 100);
  e.destroy(*e.find("Far"));
  e.step();
  EXPECT_EQ(names(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100)), (Names{"Mid"}));
  // A hit kept past its collider's destruction reads as empty, not dangling.
  EXPECT_EQ(held[1].collider(), nullptr);
  EXPECT_EQ(held[1].object(), nullptr);
  EXPECT_EQ(world.colliders().size(), 2u);  // Mid and the trigger
}

TEST_F(CastScene, OverlapSphere) {
  auto found = world.overlapSphere({0, 0, 6}, 1.2f, kAllLayers, QueryTriggers::Collide);
  // Near ends at 5.5 and Zone begins at 6.5, each 0.5 from the centre: within a radius of 1.2 but
  // out of reach of the 0.2 tried below.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0]->object().name(), "Near");
  EXPECT_EQ(found[1]->object().name(), "Zone");
  EXPECT_EQ(world.overlapSphere({0, 0, 6}, 1.2f).size(), 1u);
  EXPECT_TRUE(world.overlapSphere({0, 0, 6}, 0.2f).empty());
  EXPECT_TRUE(world.overlapSphere({0, 0, 6}, -1).empty());
}

// An NPC whose own hit zones sit in children, facing a target behind a wall.
TEST(CastHierarchy, OwnChildCollidersAreToldFromTheTargetsAndFollowTheParent) {
  Engine e;
  auto& world = e.system<PhysicsWorld>();
  SceneObject& npc = e.createObject("Npc");
  npc.transform().setPosition({0, 0, 0});
  addSphere(e, "Head", {0, 1.7f, 0.1f}, 0.25f, &npc.transform());
  addBox(e, "Body", {0, 1, 0}, {0.6f, 1.2f, 0.6f}, 0, &npc.transform());
  SceneObject& target = e.createObject("Target");
  target.transform().setPosition({0, 0, 10});
  // The position is in world space although a parent is given: the torso stands at z = 10, not 10
  // beyond its parent.
  addBox(e, "Torso", {0, 1, 10}, {0.6f, 1.2f, 0.6f}, 0, &target.transform());

  Vec3 eye{0, 1.6f, 0};
  auto hits = world.sphereCastAll(eye, 0.2f, {0, 0, 1}, 10);
  // The eye's sphere overlaps both Head and Body at the start, so they tie at distance 0 ahead of
  // Torso, whose front at 9.7 is touched after 9.5.
  ASSERT_EQ(names(hits), (Names{"Head", "Body", "Torso"}));
  EXPECT_TRUE(hits[0].transform()->isChildOf(npc.transform()));
  EXPECT_TRUE(hits[1].transform()->isChildOf(npc.transform()));
  EXPECT_TRUE(hits[2].transform()->isChildOf(target.transform()));
  EXPECT_FALSE(hits[2].transform()->isChildOf(npc.transform()));

  // Moving, turning and scaling the parent carries the children's shapes.
  target.transform().setPosition({5, 0, 10});
  target.transform().setLocalScale({2, 2, 2});
  EXPECT_TRUE(world.raycastAll({0, 1, 5}, {0, 0, 1}, 20).empty());  // nothing left where it stood
  // Scaling by 2 lifts the torso's centre to y = 2 with a half height of 1.2, so it spans 0.8 to
  // 3.2 and a ray at y = 1 still strikes it.
  auto moved = world.raycast({5, 1, 20}, {0, 0, -1}, 20);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->object()->name(), "Torso");
  EXPECT_NEAR(moved->point.z, 10.6f, 1e-2f);  // twice the size: half depth 0.6
  npc.transform().setRotation(Quat::euler(0, 90, 0));
  // At y = 1.7 the ray passes over Body, whose top is at 1.6, so only the head can answer.
  auto turned = world.raycast({3, 1.7f, 0}, {-1, 0, 0}, 10);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->object()->name(), "Head");
  EXPECT_NEAR(turned->point.x, 0.1f + 0.25f, 1e-2f);  // head offset now along +x
}

TEST(CastShapes, FieldChangesAfterCreationAreSeen) {
  Engine e;
  auto& world = e.system<PhysicsWorld>();
  auto& s = addSphere(e, "Ball", {0, 0, 10}, 0.5f);
  EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1})->distance, 9.5f, 1e-3f);
  // No step has run since the ball was created, and the next cast must already use both fields:
  // centre at z = 9, less the radius 2, gives 7.
  s.radius = 2;
  s.center = {0, 0, -1};
  EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1})->distance, 7.0f, 1e-3f);
  s.object().setLayer(4);
  EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100, layerBit(0)));
}

// Colliders of earlier frames: every move counts at once (static ones too),
// a field change from the next frame on or after syncTransforms().
TEST(CastShapes, OlderCollidersFollowMovesAtOnceAndFieldsOncePerFrame) {
  Engine e;
  auto& world = e.system<PhysicsWorld>();
  auto& ball = addSphere(e, "Ball", {0, 0, 10}, 0.5f);
  auto& wall = addBox(e, "Wall", {3, 0, 10}, {1, 4, 4});
  wall.isStatic = true;
  SceneObject& holder = e.createObject("Holder");
  auto& held = addSphere(e, "Held", {-3, 0, 10}, 0.5f, &holder.transform());
  // Ends the frame in which the colliders were created, so that from here on they count as older
  // ones.
  e.step();
  auto distanceAlong = [&](float x) {
    auto h = world.raycast({x, 0, 0}, {0, 0, 1}, 100);
    return h ? h->distance : -1.0f;
  };
  EXPECT_NEAR(distanceAlong(0), 9.5f, 1e-3f);
  ball.transform().setPosition({0, 0, 20});
  wall.transform().setPosition({3, 0, 30});
  holder.transform().setPosition({0, 0, 40});  // the parent of Held
  EXPECT_NEAR(distanceAlong(0), 19.5f, 1e-3f);
  // The wall is 4 deep, so its front is 2 before its centre at 30. Held keeps its offset of 10
  // from the parent, now at 40, and its radius of 0.5 makes that 49.5.
  EXPECT_NEAR(distanceAlong(3), 28.0f, 1e-3f);
  EXPECT_NEAR(distanceAlong(-3), 49.5f, 1e-3f);
  (void)held;

  ball.radius = 2;
  EXPECT_NEAR(distanceAlong(0), 19.5f, 1e-3f);  // read at the next frame
  world.syncTransforms();
  EXPECT_NEAR(distanceAlong(0), 18.0f, 1e-3f);
  ball.radius = 1;
  e.step();
  EXPECT_NEAR(distanceAlong(0), 19.0f, 1e-3f);
  ball.center = {0, 0, -1};
  // The changed centre has to be picked up without the help of a move: 20 - 1 for the centre, less
  // the radius 1, is 18.
  ball.transform().setPosition({0, 0, 20});  // no move: the pose is as it was
  e.step();
  EXPECT_NEAR(distanceAlong(0), 18.0f, 1e-3f);
}

TEST(CastShapes, BufferCastsFindWhatTheReturningCastsFind) {
  Engine e;
  auto& world = e.system<PhysicsWorld>();
  for (int i = 0; i < 6; ++i) addSphere(e, "S" + std::to_string(i), {float(i % 2), 0, 3.0f * float(i + 1)}, 0.75f);
  addBox(e, "Box", {0, 0, 8}, {4, 4, 0.2f});
  std::vector<RaycastHit> hits = {RaycastHit{}};  // left over from an earlier use
  std::vector<Collider*> inside;
  // One start lies before the shapes, one behind them, and one inside Box, which spans z 7.9 to
  // 8.1. The directions derived from them are not of unit length.
  for (Vec3 from : {Vec3{0, 0, 0}, Vec3{0.5f, 0, 30}, Vec3{0, 0, 8}}) {
    Vec3 dir = Vec3{0, 0, 10} - from;
    world.raycastAll(hits, from, dir, 40);
    EXPECT_EQ(names(hits), names(world.raycastAll(from, dir, 40)));
    world.sphereCastAll(hits, from, 0.4f, dir, 40);
    EXPECT_EQ(names(hits), names(world.sphereCastAll(from, 0.4f, dir, 40)));
    EXPECT_FALSE(hits.empty());
    // The buffer still holds the previous round's colliders, so the call must replace its
    // contents, not append to them.
    world.overlapSphere(inside, from, 2);
    EXPECT_EQ(inside, world.overlapSphere(from, 2));
  }
  // The buffer is not empty at this point, so even a cast refused for its zero direction has to
  // clear it.
  world.raycastAll(hits, {0, 0, 0}, {0, 0, 0}, 40);
  EXPECT_TRUE(hits.empty());
}

TEST(CastShapes, CapsuleAxesAndStaticMesh) {
  Engine e;
  auto& world = e.system<PhysicsWorld>();
  SceneObject& o = e.createObject("Pill");
  o.transform().setPosition({0, 0, 10});
  auto& cap = o.addComponent<CapsuleCollider>();
  cap.radius = 0.5f;
  cap.height = 4;
  for (int axis : {0, 1, 2}) {
    cap.direction = axis;
    // Along its own axis the capsule reaches 2 from its centre, across it 0.5.
    EXPECT_NEAR(world.raycast({0, 0, 0}, {0, 0, 1})->distance, axis == 2 ? 8.0f : 9.5f, 1e-3f) << axis;
    // At y = 1.5 only the upright capsule is in the way; lying along x or z it rises just 0.5.
    EXPECT_EQ(world.raycast({0, 1.5f, 0}, {0, 0, 1}).has_value(), axis == 1) << axis;
  }

  SceneObject& floor = e.createObject("Floor");
  floor.transform().setPosition({0, -1, 0});
  auto& mesh = floor.addComponent<MeshCollider>();
  // The winding makes both triangles face up: for the first, the edges (0, 0, 10) and (10, 0, 10)
  // have a cross product with y = 100.
  mesh.setMesh({{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}}, {0, 1, 2, 0, 2, 3});
  auto down = world.raycast({1, 3, 1}, {0, -1, 0}, 10);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->object()->name(), "Floor");
  EXPECT_NEAR(down->distance, 4.0f, 1e-3f);
  // Only the size of the normal's y is checked, so either facing is accepted here.
  EXPECT_NEAR(std::fabs(down->normal.y), 1.0f, 1e-3f);
  TriangleSoup soup;
  mesh.appendTriangles(soup);
  ASSERT_EQ(soup.triangleCount(), 2u);
  EXPECT_GT(cross(soup.vertices[1] - soup.vertices[0], soup.vertices[2] - soup.vertices[0]).y, 0);

  // The ray would have struck the old floor at this spot, so the miss shows that the refused mesh
  // also replaced the earlier one.
  mesh.setMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 2});  // index 2 does not exist
  EXPECT_FALSE(world.raycast({0.2f, 3, 0.1f}, {0, -1, 0}, 10, kAllLayers));
  EXPECT_TRUE(e.log().contains("MeshCollider on 'Floor': triangle indices out of range or incomplete"));
}

TEST(ColliderTriangles, ConvexShapesFaceOutward) {
  Engine e;
  auto& box = addBox(e, "Box", {1, 2, 3}, {2, 1, 4});
  box.transform().setRotation(Quat::euler(0, 30, 0));
  auto& ball = addSphere(e, "Ball", {-3, 0, 0}, 1);
  for (Collider* c : std::initializer_list<Collider*>{&box, &ball}) {
    TriangleSoup soup;
    c->appendTriangles(soup);
    // Twelve is a box's count, two triangles for each of six faces; the ball must have at least as
    // many.
    ASSERT_GE(soup.triangleCount(), 12u);
    Vec3 mid = c->transform().position();
    for (std::size_t i = 0; i < soup.indices.size(); i += 3) {
      Vec3 a = soup.vertices[std::size_t(soup.indices[i])], b = soup.vertices[std::size_t(soup.indices[i + 1])],
           d = soup.vertices[std::size_t(soup.indices[i + 2])];
      // The shapes are convex and mid lies inside them, so a triangle faces outward exactly when
      // its winding normal agrees with the direction from mid to its centroid.
      EXPECT_GT(dot(cross(b - a, d - a), (a + b + d) / 3.0f - mid), 0) << c->object().name() << " triangle " << i / 3;
    }
  }
}

TEST(ColliderClasses, SceneFilesSetTheirFields) {
  Engine e;
  // Has to come before the scene is loaded, so that the component type names in the file can be
  // resolved.
  registerPhysicsClasses(e.registry());
  test::TempDir dir;
  auto file = dir.write("s.json", R"({"objects": [
    {"name": "Wall", "layer": 9, "position": [0, 0, 6],
     "components": [{"type": "BoxCollider", "size": [4, 4, 2], "isStatic": true}]},
    {"name": "Player", "components": [{"type": "CapsuleMover", "radius": 0.4, "height": 1.8,
                                        "stepOffset": 0.25, "collisionMask": 255}]}]})");
  e.setSceneList({{"S", file, {}}});
  ASSERT_TRUE(e.loadSceneNow("S")) << e.log().texts().back();
  auto hit = e.system<PhysicsWorld>().raycast({0, 0, 0}, {0, 0, 1}, 20, layerBit(9));
  ASSERT_TRUE(hit);
  // The wall is 2 deep around z = 6, which puts its front at 5. The mask holds layer 9 only, so
  // the hit also shows that the layer was read.
  EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
  EXPECT_TRUE(hit->collider()->isStatic);
  auto* mover = e.find("Player")->getComponent<CapsuleMover>();
  EXPECT_FLOAT_EQ(mover->stepOffset, 0.25f);
  EXPECT_EQ(mover->collisionMask, 255u);
  EXPECT_FLOAT_EQ(mover->worldHeight(), 1.8f);
}

}  // namespace
}  // namespace vantor
