// The player capsule: walls, ledges, slopes, ground, gravity and falls.

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace vantor {
namespace {

using test::addBox;

constexpr float kDt = 1.0f / 60.0f;

// A floor whose top is y = 0 and a capsule of radius 0.5 and height 2 standing on it.
class MoverScene : public ::testing::Test {
 protected:
  void SetUp() override {
    addBox(e, "Floor", {0, -0.5f, 0}, {40, 1, 40}).isStatic = true;
    SceneObject& p = e.createObject("Player");
    p.transform().setPosition({0, 0.02f, 0});
    mover = &p.addComponent<CapsuleMover>();
    mover->center = {0, 1, 0};
  }
  Vec3 pos() const { return mover->transform().position(); }
  void walkFor(Vec3 velocity, float seconds) {
    for (float t = 0; t < seconds; t += kDt) mover->walk(velocity, kDt);
  }
  Engine e;
  CapsuleMover* mover = nullptr;
};

TEST_F(MoverScene, StandsOnTheFloorAndWalks) {
  walkFor({0, 0, 0}, 0.2f);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(pos().y, 0.0f, 0.05f);
  walkFor({2, 0, 0}, 1.0f);
  EXPECT_NEAR(pos().x, 2.0f, 0.05f);
  EXPECT_NEAR(pos().y, 0.0f, 0.05f);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(mover->velocity().x, 2.0f, 0.05f);
}

TEST_F(MoverScene, SlidesAlongAWallAndCannotPassIt) {
  addBox(e, "Wall", {0, 1, 3}, {20, 4, 1});  // its face at z = 2.5
  Vec3 diagonal = Vec3{1, 0, 1}.normalized() * 4.0f;
  walkFor(diagonal, 2.0f);
  EXPECT_LT(pos().z, 2.0f + 1e-3f);  // radius 0.5 from the face
  EXPECT_GT(pos().z, 1.9f);
  EXPECT_GT(pos().x, 4.0f);          // the sideways part went on
  EXPECT_TRUE(mover->lastFlags().sides);
  // One huge step does not tunnel through either.
  mover->move({0, 0, 30});
  EXPECT_LT(pos().z, 2.0f + 1e-3f);
  // Switched off, the same wall lets it through.
  e.system<PhysicsWorld>().ignoreCollision(*mover, *e.find("Wall")->getComponent<BoxCollider>());
  walkFor({0, 0, 4}, 1.0f);
  EXPECT_GT(pos().z, 5.0f);
}

TEST_F(MoverScene, StepsOntoLowLedgesOnly) {
  struct Case {
    float ledge;
    bool climbs;
  };
  for (Case c : {Case{0.2f, true}, Case{0.29f, true}, Case{0.6f, false}}) {
    SCOPED_TRACE(c.ledge);
    auto& ledge = addBox(e, "Ledge", {0, c.ledge / 2, 4}, {6, c.ledge, 4});
    mover->teleport({0, 0.02f, 0});
    walkFor({0, 0, 3}, 1.5f);
    if (c.climbs) {
      EXPECT_GT(pos().z, 2.5f);
      EXPECT_NEAR(pos().y, c.ledge, 0.05f);
      EXPECT_TRUE(mover->isGrounded());
    } else {
      EXPECT_LT(pos().z, 1.6f);
      EXPECT_NEAR(pos().y, 0.0f, 0.05f);
    }
    e.destroy(ledge.object());
    e.step();
  }
}

TEST_F(MoverScene, WalksSlopesUpToTheLimit) {
  struct Case {
    float degrees;
    bool climbs;
  };
  for (Case c : {Case{30, true}, Case{60, false}}) {
    SCOPED_TRACE(c.degrees);
    // A ramp rising along +z from z = 2.
    SceneObject& ramp = e.createObject("Ramp");
    float len = 8;
    float rad = c.degrees * kDeg2Rad;
    ramp.transform().setPosition({0, std::sin(rad) * len / 2 - std::cos(rad) * 0.5f, 2 + std::cos(rad) * len / 2 + std::sin(rad) * 0.5f});
    ramp.transform().setRotation(Quat::euler(-c.degrees, 0, 0));
    ramp.addComponent<BoxCollider>().size = {6, 1, len};
    mover->teleport({0, 0.02f, 0});
    walkFor({0, 0, 3}, 2.0f);
    if (c.climbs) {
      EXPECT_GT(pos().y, 1.0f);
      // Walking back down it keeps its feet on the ramp: no fall to speak of.
      float worst = 0;
      for (int i = 0; i < 40; ++i) {
        mover->walk({0, 0, -3}, kDt);
        worst = std::max(worst, mover->fallDistance());
      }
      EXPECT_LT(worst, 0.05f);
      EXPECT_TRUE(mover->isGrounded());
    } else {
      EXPECT_LT(pos().y, 0.4f);
    }
    e.destroy(ramp);
    e.step();
  }
}

TEST_F(MoverScene, FallsWithGravityAndReportsTheFall) {
  mover->teleport({0, 5, 0});
  mover->walk({}, kDt);
  EXPECT_FALSE(mover->isGrounded());
  float seen = 0;
  bool landed = false;
  for (int i = 0; i < 120 && !landed; ++i) {
    mover->walk({}, kDt);
    seen = std::max(seen, mover->fallDistance());
    landed = mover->justLanded();
  }
  ASSERT_TRUE(landed);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_NEAR(mover->lastFallDistance(), 5.0f, 0.1f);
  EXPECT_GT(seen, 4.0f);
  EXPECT_EQ(mover->fallDistance(), 0.0f);
  EXPECT_EQ(mover->verticalSpeed(), 0.0f);

  // A jump counts its fall from the top of the arc.
  mover->jump(6);
  float top = 0;
  landed = false;
  for (int i = 0; i < 120 && !landed; ++i) {
    mover->walk({}, kDt);
    top = std::max(top, pos().y);
    landed = mover->justLanded();
  }
  ASSERT_TRUE(landed);
  EXPECT_NEAR(top, 36.0f / (2 * 20), 0.1f);
  EXPECT_NEAR(mover->lastFallDistance(), top, 0.1f);
}

TEST_F(MoverScene, WalksOnMeshFloors) {
  // A raised mesh platform with a ramp up to it, as one static triangle mesh.
  SceneObject& o = e.createObject("Terrain");
  auto& mesh = o.addComponent<MeshCollider>();
  mesh.setMesh({{-2, 0.01f, 1}, {-2, 1, 4}, {2, 1, 4}, {2, 0.01f, 1}, {-2, 1, 8}, {2, 1, 8}},
               {0, 1, 2, 0, 2, 3, 1, 4, 5, 1, 5, 2});
  mesh.isStatic = true;
  walkFor({0, 0, 3}, 2.0f);
  EXPECT_TRUE(mover->isGrounded());
  EXPECT_GT(pos().z, 4.5f);
  EXPECT_NEAR(pos().y, 1.0f, 0.05f);
}

// Small moving colliders (another soldier's capsule, a crate) block, carry
// and push the capsule like any other, wherever they moved since.
TEST_F(MoverScene, SmallMovingCollidersBlockCarryAndPushIt) {
  SceneObject& soldier = e.createObject("Soldier");
  soldier.transform().setPosition({0, 0, 30});
  auto& body = soldier.addComponent<CapsuleCollider>();
  body.radius = 0.3f;
  body.height = 1.8f;
  body.center = {0, 0.9f, 0};
  auto& step = addBox(e, "Step", {6, 0.1f, 30}, {1.5f, 0.2f, 1.5f});  // a low crate
  e.step();
  soldier.transform().setPosition({0, 0, 2});  // into the way
  walkFor({0, 0, 3}, 1.5f);
  EXPECT_LT(pos().z, 2 - 0.8f + 1e-2f);  // both radii from its axis
  EXPECT_TRUE(mover->lastFlags().sides);

  step.transform().setPosition({0, 0.1f, 4});
  soldier.transform().setPosition({0, 0, 30});
  for (int i = 0; i < 200 && pos().z < 3.8f; ++i) mover->walk({0, 0, 3}, kDt);  // onto the crate
  walkFor({}, 0.1f);
  EXPECT_NEAR(pos().y, 0.2f, 0.05f);
  EXPECT_TRUE(mover->isGrounded());

  soldier.transform().setPosition(pos() + Vec3{0.6f, 0, 0});  // walks into it
  mover->move({});
  EXPECT_LT(pos().x, -0.19f);
}

TEST_F(MoverScene, HitsCeilingsAndGetsOutOfOverlaps) {
  addBox(e, "Ceiling", {0, 3, 0}, {4, 1, 4});  // underside at y = 2.5
  mover->jump(10);
  walkFor({}, 0.3f);
  EXPECT_LT(pos().y, 0.55f);
  // A box pushed into the capsule from the side moves it out.
  addBox(e, "Crate", {0.8f, 1, 0}, {1, 1, 1});
  mover->move({});
  EXPECT_LT(pos().x, -0.19f);
}

}  // namespace
}  // namespace vantor
