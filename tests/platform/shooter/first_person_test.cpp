// The input component, mouse-look, iron sights, gun sway, visible body and
// world recenter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/first_person.h"
#include "platform/shooter/shooter.h"
#include "support/test_support.h"

namespace vantor {
namespace {

// Gives the tests one player with a PlayerInput, and helpers that feed raw axes and keys and then
// run a frame. Member order matters: the initialisers run in declaration order, so the engine must
// come before the player and the player before its input. Input is read during a step, so nothing
// set through keys() shows up in the components until the next one.
class LookTest : public ::testing::Test {
 protected:
  Engine e;
  SceneObject& player = e.createObject("Player");
  PlayerInput& input = player.addComponent<PlayerInput>();
  Input& keys() { return Input::of(e); }
  void swipe(float x, float y = 0) {
    keys().addAxisDelta("Mouse X", x);
    keys().addAxisDelta("Mouse Y", y);
    e.step();
  }
  void tap(int key) {
    keys().pressKey(key);
    e.step();
    keys().releaseKey(key);
  }
};

TEST_F(LookTest, InputKeepsARunningTotalOfHorizontalLook) {
  for (float x : {6.0f, -3.0f, 8.0f, -0.5f}) swipe(x);
  // The total is signed: 6 - 3 + 8 - 0.5 = 10.5, while lookX keeps only the last frame's value.
  EXPECT_FLOAT_EQ(input.lookXTotal, 10.5f);
  EXPECT_FLOAT_EQ(input.lookX, -0.5f);
  e.step();
  EXPECT_FLOAT_EQ(input.lookX, 0);  // a swipe lasts its frame
  EXPECT_FLOAT_EQ(input.lookXTotal, 10.5f);
  // NaN added to the total would stay in it for good, so the reading has to be dropped before the
  // sum.
  swipe(std::numeric_limits<float>::quiet_NaN());  // a broken reading is no movement
  EXPECT_FLOAT_EQ(input.lookXTotal, 10.5f);
  keys().setAxis("Horizontal", 3);  // the stick stays within -1..1
  keys().setAxis("Vertical", -0.5f);
  e.step();
  EXPECT_FLOAT_EQ(input.moveX, 1);
  EXPECT_FLOAT_EQ(input.moveY, -0.5f);
}

TEST_F(LookTest, ButtonsReportPressesForOneFrameAndHoldsWhileDown) {
  keys().pressKey('v');
  keys().pressKey(Key::Mouse0);
  e.step();
  EXPECT_TRUE(input.cameraPress);
  EXPECT_TRUE(input.cameraHold);
  EXPECT_TRUE(input.firePress);
  EXPECT_TRUE(input.fireHold);
  e.step();
  EXPECT_FALSE(input.cameraPress);
  EXPECT_TRUE(input.cameraHold);
  EXPECT_FALSE(input.firePress);
  keys().releaseKey('v');
  e.step();
  EXPECT_FALSE(input.cameraHold);
  input.grenadeKey = 'h';  // a scene may move a button to another key
  keys().pressKey('h');
  e.step();
  EXPECT_TRUE(input.grenadeHold);
}

TEST_F(LookTest, AnOnScreenButtonTapIsAPressForOneFrame) {
  input.TapButton("Jump");
  input.TapButton("Fire");
  EXPECT_FALSE(input.jumpPress);  // the next frame sees it
  e.step();
  EXPECT_TRUE(input.jumpPress);
  EXPECT_TRUE(input.firePress);
  // A tap also counts as held, but for that one frame only; nothing has to release it.
  EXPECT_TRUE(input.fireHold);
  EXPECT_FALSE(input.crouchPress);
  e.step();
  EXPECT_FALSE(input.jumpPress);
  EXPECT_FALSE(input.fireHold);
  input.TapButton("jump");  // names are exact
  e.step();
  EXPECT_FALSE(input.jumpPress);
  ASSERT_FALSE(e.log().lines().empty());
  EXPECT_EQ(e.log().lines().back().text, "PlayerInput on Player: no button named \"jump\"");
}

TEST_F(LookTest, TheZoomPressTogglesAimingUntilSprintOrDeath) {
  auto& body = player.addComponent<FPSPlayer>();
  auto& walker = player.addComponent<PlayerWalker>();
  auto& sights = player.addComponent<Ironsights>();
  SceneObject& gun = e.createObject("Gun", &player.transform());
  sights.gunObj = &gun;
  sights.hipPosition = {0.3f, -0.3f, 0.5f};
  sights.aimPosition = {0, -0.2f, 0.4f};
  e.step();
  tap(Key::Mouse1);
  EXPECT_TRUE(body.zoomed);
  EXPECT_FALSE(input.zoomPress);  // consumed
  e.runFor(0.5);
  EXPECT_NEAR(distance(gun.transform().localPosition(), sights.aimPosition), 0, 1e-4f);
  // A press set from outside (the double tap) toggles the same way, even if
  // it lands after the input component's frame.
  input.zoomPress = true;
  e.step();
  EXPECT_FALSE(body.zoomed);
  input.zoomPress = true;
  e.step();
  EXPECT_TRUE(body.zoomed);
  keys().pressKey(Key::LeftShift);
  keys().setAxis("Vertical", 1);
  e.step();
  ASSERT_TRUE(walker.sprintActive);
  EXPECT_FALSE(body.zoomed);
  // The toggle itself is cleared, not just overridden while the sprint lasts.
  EXPECT_FALSE(sights.aimToggled);
  keys().releaseKey(Key::LeftShift);
  input.zoomPress = true;
  body.dead = true;
  e.step();
  EXPECT_FALSE(body.zoomed);
}

TEST_F(LookTest, TheSightsSwayAgainstTheLookAndCarryTheLandingDip) {
  auto& sights = player.addComponent<Ironsights>();
  SceneObject& gun = e.createObject("Gun", &player.transform());
  sights.gunObj = &gun;
  // Sway is smoothed over frames, so thirty equal swipes let it settle: -(2 x 0.01) = -0.02
  // sideways and -(-1 x 0.01) = 0.01 up.
  for (int i = 0; i < 30; ++i) swipe(2, -1);
  EXPECT_NEAR(sights.side, -0.02f, 1e-3f);  // -look x 0.01
  EXPECT_NEAR(sights.raise, 0.01f, 1e-3f);
  // 100 x 0.01 would ask for a sway of 1, which maxSway cuts down.
  for (int i = 0; i < 30; ++i) swipe(100);
  EXPECT_NEAR(sights.side, -sights.maxSway, 1e-3f);
  e.runFor(1.0);
  EXPECT_NEAR(sights.side, 0, 1e-3f);
  // The dip reaches the gun's local height within a single frame, without the smoothing the sway
  // gets.
  sights.jumpAmt = -0.1f;
  e.step();
  EXPECT_NEAR(gun.transform().localPosition().y, -0.1f, 1e-3f);
}

TEST_F(LookTest, MouseLookTurnsThePivotWithinItsPitchLimits) {
  SceneObject& pivot = e.createObject("Pivot");
  auto& look = pivot.addComponent<MouseLook>();
  e.step();
  EXPECT_EQ(look.inputComponent.get(), &input);
  swipe(45.0f / 2, 10);  // sensitivity 2
  EXPECT_FLOAT_EQ(look.rotationX, 45);
  EXPECT_FLOAT_EQ(look.horizontalDelta, 45);
  EXPECT_FLOAT_EQ(look.rotationY, 20);
  Vec3 f = pivot.transform().forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 45, 0.01f);
  EXPECT_NEAR(std::asin(f.y) * kRad2Deg, 20, 0.01f);  // up is positive
  // 20 + 100 x 2 = 220 stops at the upper limit, and the next swipe, 85 - 1000, at the lower one.
  swipe(0, 100);
  EXPECT_FLOAT_EQ(look.rotationY, 85);
  swipe(0, -500);
  EXPECT_FLOAT_EQ(look.rotationY, -85);
  swipe(200);
  EXPECT_FLOAT_EQ(look.rotationX, 445 - 360);  // kept within a turn
  swipe(-1000);
  // 85 - 1000 x 2 = -1915, and adding five turns gives -115, the angle the checks below start
  // from.
  EXPECT_FLOAT_EQ(look.rotationX, 85 - 2000 + 5 * 360);

  // Recoil kicks the view and wears off.
  look.rotationY = 0;
  // With rotationY at 0 the pitch measured next is recoil alone; more than 3 of the 5 degrees must
  // show in the first frame.
  look.AddRecoil(0, 5);
  e.step();
  EXPECT_GT(std::asin(pivot.transform().forward().y) * kRad2Deg, 3);
  e.runFor(1.5);
  EXPECT_NEAR(look.recoilY, 0, 0.01f);

  // In third person the camera places the pivot: the angles move, the pivot does not.
  Quat held = pivot.transform().localRotation();
  look.thirdPerson = true;
  swipe(10);
  EXPECT_FLOAT_EQ(look.rotationX, -95);
  EXPECT_EQ(pivot.transform().localRotation(), held);
  // Paused, nothing turns.
  look.thirdPerson = false;
  // The same swipe would move the angle on to -75 if paused frames were not skipped.
  e.setTimeScale(0);
  swipe(10);
  EXPECT_FLOAT_EQ(look.rotationX, -95);
}

TEST_F(LookTest, MouseLookTurnsTheViewInTheWorldWhateverItsParentDoes) {
  // The pivot under the player: the player turns to follow the view, which
  // must not turn the view again.
  player.transform().setRotation(Quat::euler(0, 90, 0));
  SceneObject& pivot = e.createObject("Pivot", &player.transform());
  auto& look = pivot.addComponent<MouseLook>();
  e.step();
  swipe(10.0f / 2);
  Vec3 f = pivot.transform().forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 100, 0.01f);  // from its start pose
  // Stands in for a body that follows the view. If the pivot merely kept its local rotation of 10,
  // its world heading would move on to 110.
  player.transform().setRotation(Quat::euler(0, 100, 0));
  e.step();
  f = pivot.transform().forward();
  EXPECT_NEAR(std::atan2(f.x, f.z) * kRad2Deg, 100, 0.01f);
  EXPECT_FLOAT_EQ(look.rotationX, 10);
}

TEST_F(LookTest, GunSwayTiltsTheWeaponAndSettlesBack) {
  SceneObject& weapon = e.createObject("Weapon");
  // A resting pose other than zero, so the last check can tell a return to that pose from a return
  // to no rotation.
  weapon.transform().setLocalRotation(Quat::euler(0, 10, 0));
  auto& sway = weapon.addComponent<GunSway>();
  e.step();
  for (int i = 0; i < 60; ++i) swipe(2);
  EXPECT_NEAR(sway.localSide, -3, 0.01f);  // 1.5 degrees per unit
  // -50 x 1.5 asks for 75 degrees the other way, which is held at 6.
  for (int i = 0; i < 120; ++i) swipe(-50);
  EXPECT_NEAR(sway.localSide, 6, 0.01f);   // at most 6
  e.runFor(2.0);
  EXPECT_NEAR(sway.localSide, 0, 0.01f);
  EXPECT_NEAR(angleBetween(weapon.transform().localRotation(), Quat::euler(0, 10, 0)), 0, 0.05f);
}

TEST_F(LookTest, TheVisibleBodyShowsTheFirstPersonBodyAsAsked) {
  SceneObject& fpBody = e.createObject("Arms");
  auto& visible = player.addComponent<VisibleBody>();
  visible.fpBodyObj = &fpBody;
  visible.fpBodyShown = false;
  e.step();
  EXPECT_FALSE(fpBody.activeSelf());
  visible.fpBodyShown = true;
  e.step();
  EXPECT_TRUE(fpBody.activeSelf());
}

TEST_F(LookTest, AFarPlayerBringsTheWorldBackToTheOrigin) {
  SceneObject& crate = e.createObject("Crate");
  crate.transform().setPosition({1010, 2, -5});
  auto& box = crate.addComponent<BoxCollider>();
  box.isStatic = true;
  auto& recenter = player.addComponent<WorldRecenter>();
  player.transform().setPosition({999, 7, 0});
  e.runFor(0.2);
  EXPECT_FLOAT_EQ(recenter.recenterTime, -16);  // within reach
  // Reaching 1000 is enough. The shift takes out the player's x and z but not the height, so the
  // crate moves by (-1000, 0, -30), from (1010, 2, -5) to (10, 2, -35).
  player.transform().setPosition({1000, 7, 30});
  e.step();
  EXPECT_NEAR(recenter.recenterTime, e.time(), 1e-4f);
  EXPECT_NEAR(distance(player.transform().position(), Vec3{0, 7, 0}), 0, 1e-3f);
  EXPECT_NEAR(distance(crate.transform().position(), Vec3{10, 2, -35}), 0, 1e-3f);
  // Casts later in the same frame find the crate where it went.
  PhysicsWorld& physics = e.system<PhysicsWorld>();
  ASSERT_TRUE(physics.raycast({10, 2, -40}, {0, 0, 1}, 10));
  player.transform().setPosition({10, 7, 0});
  // Called by hand it works below the distance limit too: the world moves by -10 in x, taking the
  // crate to x = 0.
  recenter.Recenter();
  auto hit = physics.raycast({0, 2, -40}, {0, 0, 1}, 10);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

// A whole player described as scene data. Objects are linked by name or by path, as in viewObj and
// leanObj, and the floor's top lies at y = 0, because its box is 1 high and centred at -0.5. The
// jumpKey 106 is the character code of 'j'.
constexpr const char* kPlayerScene = R"({
  "objects": [
    { "name": "Floor", "components": [ { "type": "BoxCollider", "size": [40, 1, 40], "center": [0, -0.5, 0],
                                          "isStatic": true } ] },
    { "name": "Pivot", "components": [ { "type": "MouseLook", "sensitivityX": 1 } ] },
    { "name": "Player", "components": [
        { "type": "CapsuleMover", "center": [0, 1, 0] },
        { "type": "PlayerInput", "jumpKey": 106 },
        { "type": "FPSPlayer" },
        { "type": "PlayerWalker", "walkSpeed": 3, "viewObj": "Pivot", "leanObj": "Player/Lean" },
        { "type": "Ironsights", "rollReturnSpeed": 5 } ],
      "children": [ { "name": "Lean", "components": [ { "type": "SphereCollider", "isTrigger": true } ] } ] }
  ]
})";

TEST(LookSceneData, AScenePutsThePlayerTogether) {
  vantor::test::TempDir dir;
  Engine e;
  // The scene names its components by type, so both sets of classes must be registered before
  // loadSceneNow runs.
  registerPhysicsClasses(e.registry());
  registerShooterClasses(e.registry());
  e.setSceneList({{"Mission", dir.write("mission.json", kPlayerScene), {}}});
  ASSERT_TRUE(e.loadSceneNow("Mission")) << (e.log().lines().empty() ? "" : e.log().lines().back().text);
  e.runFrames(3);
  SceneObject* player = e.find("Player");
  auto* walker = player->getComponent<PlayerWalker>();
  // The scene data gives neither the capsule nor the input link; the walker fills them in from its
  // own object, while leanCol comes through the leanObj path.
  EXPECT_EQ(walker->capsule.get(), player->getComponent<CapsuleMover>());
  EXPECT_EQ(walker->inputComponent.get(), player->getComponent<PlayerInput>());
  EXPECT_EQ(walker->leanCol.get(), e.findByPath("Player/Lean")->getComponent<Collider>());
  EXPECT_FLOAT_EQ(player->getComponent<Ironsights>()->rollReturnSpeed, 5);

  // With sensitivityX at 1 the swipe turns the view by exactly 90 degrees; walkSpeed 3 for one
  // second then gives about 3 units along x.
  Input::of(e).addAxisDelta("Mouse X", 90);  // turn to +x, then walk
  e.step();
  Input::of(e).setAxis("Vertical", 1);
  e.runFor(1.0);
  EXPECT_NEAR(player->transform().position().x, 3, 0.15f);
  Input::of(e).pressKey('j');
  e.step();
  EXPECT_TRUE(walker->jumping);
}

}  // namespace
}  // namespace vantor
