// The player walker on its capsule: speeds by posture, head room, jumps and
// falls, the lean point, footsteps and the view's steering.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/first_person.h"
#include "platform/shooter/shooter.h"

namespace vantor {
namespace {

BoxCollider& addBox(Engine& e, const char* name, Vec3 pos, Vec3 size) {
  SceneObject& o = e.createObject(name);
  o.transform().setPosition(pos);
  auto& b = o.addComponent<BoxCollider>();
  b.size = size;
  b.isStatic = true;
  return b;
}

// A floor whose top is y = 0 and a player standing on it, facing +z.
class WalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    addBox(e, "Floor", {0, -0.5f, 0}, {200, 1, 200});
    player = &e.createObject("Player");
    player->transform().setPosition({0, 0.02f, 0});
    capsule = &player->addComponent<CapsuleMover>();
    capsule->center = {0, 1, 0};
    input = &player->addComponent<PlayerInput>();
    body = &player->addComponent<FPSPlayer>();
    walker = &player->addComponent<PlayerWalker>();
    e.runFrames(5);  // settle on the floor
  }
  Vec3 pos() const { return player->transform().position(); }
  Input& keys() { return Input::of(e); }
  // Ground distance covered in `seconds` with the stick forward.
  float forwardFor(float seconds) {
    Vec3 start = pos();
    keys().setAxis("Vertical", 1);
    e.runFor(seconds);
    keys().setAxis("Vertical", 0);
    Vec3 d = pos() - start;
    d.y = 0;
    return d.length();
  }
  void tap(int key) {
    keys().pressKey(key);
    e.step();
    keys().releaseKey(key);
  }

  Engine e;
  SceneObject* player = nullptr;
  CapsuleMover* capsule = nullptr;
  PlayerInput* input = nullptr;
  FPSPlayer* body = nullptr;
  PlayerWalker* walker = nullptr;
};

TEST_F(WalkerTest, EachPostureHasItsSpeedAndHeight) {
  struct Case {
    const char* name;
    int toggle;  // key tapped first, 0 for none
    bool sprint;
    float speed, height;
    bool crouched, prone, sprinting;
  } cases[] = {
      {"walk", 0, false, 4, 2, false, false, false},
      {"sprint", 0, true, 7, 2, false, false, true},
      {"crouch", 'c', false, 2, 1.2f, true, false, false},
      {"crouched sprint stays a crouch", 'c', true, 2, 1.2f, true, false, false},
      {"prone", 'x', false, 1, 0.6f, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(walker->SetPosture(false, false));
    if (c.toggle) tap(c.toggle);
    if (c.sprint) keys().pressKey(Key::LeftShift);
    EXPECT_NEAR(forwardFor(1.0f), c.speed, 0.15f);
    EXPECT_EQ(walker->sprintActive, c.sprinting);
    keys().releaseKey(Key::LeftShift);
    EXPECT_EQ(walker->crouched, c.crouched);
    EXPECT_EQ(walker->prone, c.prone);
    EXPECT_FLOAT_EQ(walker->capsuleHeight, c.height);
    EXPECT_FLOAT_EQ(capsule->height, c.height);
    EXPECT_NEAR(pos().y, 0, 0.05f);  // the feet stay on the floor
  }
}

TEST_F(WalkerTest, TheScenesCapsuleIsTheStandingPostureWhereverItsOriginIs) {
  // A second player whose origin is the capsule's centre, 1.8 tall.
  SceneObject& other = e.createObject("Other");
  other.transform().setPosition({10, 0.92f, 0});
  auto& c = other.addComponent<CapsuleMover>();
  c.height = 1.8f;
  other.addComponent<PlayerInput>();
  auto& w = other.addComponent<PlayerWalker>();
  auto bottom = [&] { return other.transform().position().y + c.center.y - std::max(c.height, 2 * c.radius) / 2; };
  e.runFrames(5);
  EXPECT_FLOAT_EQ(w.capsuleHeight, 1.8f);
  EXPECT_NEAR(bottom(), 0, 0.05f);
  for (auto [crouch, lieProne] : {std::pair{true, false}, {false, true}, {false, false}}) {
    ASSERT_TRUE(w.SetPosture(crouch, lieProne));
    e.runFrames(5);
    EXPECT_NEAR(bottom(), 0, 0.05f);
  }
  EXPECT_FLOAT_EQ(c.height, 1.8f);
}

TEST_F(WalkerTest, NoSprintWhileBackingUpOrInTheAir) {
  keys().pressKey(Key::LeftShift);
  keys().setAxis("Vertical", -1);
  e.runFor(0.5);
  EXPECT_FALSE(walker->sprintActive);
  EXPECT_NEAR(pos().z, -2, 0.1f);
  capsule->teleport({0, 30, 0});
  keys().setAxis("Vertical", 1);
  e.runFor(0.5);
  EXPECT_FALSE(walker->sprintActive);
}

TEST_F(WalkerTest, ALowCeilingKeepsThePlayerDown) {
  tap('c');
  ASSERT_TRUE(walker->crouched);
  addBox(e, "Ceiling", {0, 1.9f, 0}, {10, 0.2f, 10});  // underside at 1.8: no room to stand
  tap('c');
  EXPECT_TRUE(walker->crouched);
  tap(Key::Space);  // the jump button tries to stand first
  EXPECT_TRUE(walker->crouched);
  EXPECT_FLOAT_EQ(walker->capsuleHeight, 1.2f);
  tap('x');  // lying down needs no room
  EXPECT_TRUE(walker->prone);
  EXPECT_FALSE(walker->crouched);
  tap('x');  // and from prone it cannot stand either
  EXPECT_TRUE(walker->prone);
  // Out from under it, standing up works.
  walker->SetPosture(true, false);
  keys().setAxis("Vertical", 1);
  e.runFor(5.0);  // crouch speed 2: well past the 5-unit half width
  keys().setAxis("Vertical", 0);
  tap('c');
  EXPECT_FALSE(walker->crouched);
  EXPECT_FLOAT_EQ(walker->capsuleHeight, 2);
}

TEST_F(WalkerTest, AJumpRisesFallsAndLands) {
  tap(Key::Space);
  EXPECT_TRUE(walker->jumping);
  float top = 0, fallMax = 0;
  bool landed = false;
  for (int i = 0; i < 120 && !landed; ++i) {
    e.step();
    top = std::max(top, pos().y);
    fallMax = std::max(fallMax, walker->fallingDistance);
    landed = walker->grounded && !walker->jumping;
  }
  ASSERT_TRUE(landed);
  EXPECT_NEAR(top, 0.9f, 0.12f);  // 6 up, gravity 20: 36 / 40
  EXPECT_NEAR(fallMax, top, 0.15f);
  EXPECT_NEAR(walker->lastFallDistance, top, 0.15f);
  EXPECT_FLOAT_EQ(walker->fallingDistance, 0);
  EXPECT_NEAR(walker->landTime, e.time(), 0.02f);
}

TEST_F(WalkerTest, AFallFromALedgeIsMeasured) {
  capsule->teleport({50, 6, 50});
  e.runFor(0.3);
  EXPECT_FALSE(walker->grounded);
  EXPECT_GT(walker->fallingDistance, 0.5f);
  EXPECT_FALSE(walker->jumping);  // walking off is no jump
  e.runFor(2.0);
  EXPECT_TRUE(walker->grounded);
  EXPECT_NEAR(walker->lastFallDistance, 6, 0.1f);
}

TEST_F(WalkerTest, TheLeanPointLeansAndStopsShortOfAWall) {
  SceneObject& lean = e.createObject("Lean");
  auto& leanCollider = lean.addComponent<SphereCollider>();
  leanCollider.isTrigger = true;
  walker->leanObj = &lean;
  keys().pressKey('e');
  e.runFor(0.5);
  EXPECT_FLOAT_EQ(walker->leanAmt, 1);
  EXPECT_NEAR(walker->leanPos, 0.75f, 1e-4f);
  Vec3 head = pos() + Vec3{0, 2 * 0.85f, 0};
  EXPECT_NEAR(distance(lean.transform().position(), head + Vec3{0.75f, 0, 0}), 0, 1e-3f);
  keys().releaseKey('e');
  keys().pressKey('q');
  e.runFor(0.2);
  EXPECT_LT(walker->leanAmt, 0.3f);  // swinging over at 4 per second
  e.runFor(0.5);
  EXPECT_FLOAT_EQ(walker->leanAmt, -1);
  EXPECT_NEAR(walker->leanPos, -0.75f, 1e-4f);
  // A wall 0.6 to the left lets the head reach 0.3 of it.
  addBox(e, "Wall", {-1.1f, 1, 0}, {1, 4, 4});
  e.step();
  EXPECT_FLOAT_EQ(walker->leanAmt, -1);  // the wish is whole, the reach is cut
  EXPECT_NEAR(walker->leanPos, -0.3f, 0.02f);
  // Sprinting straightens up.
  keys().pressKey(Key::LeftShift);
  keys().setAxis("Vertical", 1);
  e.runFor(0.6);
  EXPECT_TRUE(walker->sprintActive);
  EXPECT_FLOAT_EQ(walker->leanAmt, 0);
}

TEST_F(WalkerTest, OneFootstepPerStepOnTheGroundOnly) {
  auto clip = std::make_shared<AudioClip>();
  clip->samples.assign(44100 * 20, 0.1f);  // long, so every step is still sounding when counted
  walker->footstepFx = {clip};
  AudioSource* steps = walker->footstepSource.get();
  ASSERT_NE(steps, nullptr);
  e.runFor(1.0);
  EXPECT_EQ(steps->oneShotCount(), 0u);  // standing still
  forwardFor(2.0f);                       // 8 units at 4 per second: steps at 2.2, 4.4, 6.6
  EXPECT_EQ(steps->oneShotCount(), 3u);
  capsule->teleport({0, 30, 0});
  keys().setAxis("Vertical", 1);
  e.runFor(1.0);  // in the air, moving: silent
  EXPECT_FALSE(walker->grounded);
  EXPECT_EQ(steps->oneShotCount(), 3u);
}

TEST_F(WalkerTest, TheViewSteersAndTurnsThePlayer) {
  SceneObject& pivot = e.createObject("Pivot");
  auto& look = pivot.addComponent<MouseLook>();
  walker->viewObj = &pivot;
  pivot.transform().setRotation(Quat::euler(30, 90, 0));  // looking down and to +x
  look.setEnabled(false);  // hold the pose set here
  forwardFor(0.5f);
  EXPECT_NEAR(pos().x, 2, 0.1f);
  EXPECT_NEAR(pos().z, 0, 0.05f);
  EXPECT_NEAR(distance(player->transform().forward(), Vec3{1, 0, 0}), 0, 1e-3f);  // yaw only
  // While the camera orbits the idle player in third person, the player keeps its facing.
  look.thirdPerson = look.idleOrbit = true;
  pivot.transform().setRotation(Quat::euler(0, 180, 0));
  e.step();
  EXPECT_NEAR(distance(player->transform().forward(), Vec3{1, 0, 0}), 0, 1e-3f);
  // A flag left over from third person counts for nothing in first person.
  look.thirdPerson = false;
  e.step();
  EXPECT_NEAR(distance(player->transform().forward(), Vec3{0, 0, -1}), 0, 1e-3f);
}

TEST_F(WalkerTest, NothingMovesWhilePausedDeadOrWithoutACapsule) {
  e.setTimeScale(0);
  keys().setAxis("Vertical", 1);
  e.runFor(0.5);
  EXPECT_NEAR(pos().z, 0, 1e-4f);
  e.setTimeScale(1);
  body->Die();
  keys().pressKey('e');
  e.runFor(0.5);
  EXPECT_NEAR(pos().z, 0, 1e-4f);
  EXPECT_FLOAT_EQ(walker->leanAmt, 0);
  EXPECT_TRUE(walker->grounded);
  keys().releaseKey('e');
  keys().setAxis("Vertical", 0);

  SceneObject& ghost = e.createObject("Ghost");
  ghost.addComponent<PlayerInput>();
  auto& free = ghost.addComponent<PlayerWalker>();
  keys().setAxis("Vertical", 1);
  e.runFor(0.5);
  EXPECT_EQ(free.capsule.get(), nullptr);
  EXPECT_NEAR(ghost.transform().position().z, 0, 1e-4f);
  EXPECT_FALSE(free.moving);
  EXPECT_FLOAT_EQ(free.capsuleHeight, 2);
}

}  // namespace
}  // namespace vantor
