// The camera in first person: the follow point and its smoothing, lean and
// roll, the eye height of each posture, the pause, the world recenter, and
// the landing dip.
#include <vector>

#include "camera/camera_fixture.h"
#include "platform/controls/look_settings.h"
#include "support/param_names.h"

namespace vantor::test {
namespace {

using vantor::test::PrintTo;  // cases print as their names

TEST(CameraMath, ClampAngleKeepsTheRemainderThenClamps) {
  struct Case {
    float angle, min, max, expected;
  } cases[] = {{370, -360, 360, 10}, {-370, -360, 360, -10}, {725, -360, 360, 5}, {100, -25, 85, 85},
               {-400, -25, 85, -25}, {-20, -25, 85, -20},    {445, -25, 85, 85}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST_F(CameraTest, StartUpFindsTheRigAndTheWeaponObject) {
  floor();
  rig();
  cam->weaponObj = player;  // the scene's value gives way to the player body's
  cam->offset = {0.6f, 1.4f};
  e.step();
  EXPECT_EQ(cam->weaponObj.get(), weapons);
  EXPECT_EQ(cam->MouseLookComponent.get(), look);
  EXPECT_EQ(cam->GunSwayComponent.get(), sway);
  EXPECT_EQ(cam->FPSWalkerComponent.get(), walker);
  EXPECT_EQ(cam->InputComponent.get(), input);
  EXPECT_EQ(cam->IronsightsComponent.get(), sights);
  EXPECT_FALSE(cam->WorldRecenterComponent);
  EXPECT_EQ(cam->mainCameraTransform.get(), cameraObj);
  EXPECT_EQ(cam->offsetAmt, (Vec2{0.6f, 1.4f}));
  EXPECT_EQ(CameraControl::main(e), cam);
  // A second control elsewhere follows the main camera's player.
  SceneObject& other = e.createObject("Spectator");
  auto& second = other.addComponent<CameraControl>();
  e.step();
  EXPECT_EQ(second.playerObj.get(), player);
}

TEST_F(CameraTest, FollowsThePlayerAtEyeHeightWithSmoothing) {
  floor();
  rig();
  e.runFor(1.0);
  Vec3 eye = player->transform().position() + Vec3{0, 1.6f, 0};
  expectNear(camPosition(), eye, 1e-3f);
  expectNear(pivot->transform().position(), eye, 1e-3f);

  capsule->teleport(player->transform().position() + Vec3{3, 0, 0});
  e.step();
  float x = camPosition().x;
  EXPECT_GT(x, 0.05f);
  EXPECT_LT(x, 2.0f);  // it lags behind
  e.runFor(1.0);
  EXPECT_NEAR(camPosition().x, player->transform().position().x, 1e-3f);

  // A move by script switches the smoothing off for 0.75 s.
  cam->movingTime = e.time();
  capsule->teleport(player->transform().position() + Vec3{3, 0, 0});
  e.step();
  EXPECT_NEAR(camPosition().x, player->transform().position().x, 1e-4f);
  e.runFor(0.5);
  capsule->teleport(player->transform().position() + Vec3{3, 0, 0});
  e.step();
  EXPECT_NEAR(camPosition().x, player->transform().position().x, 1e-4f);
  e.runFor(0.3);  // the window is over: smoothing eases back in
  capsule->teleport(player->transform().position() + Vec3{3, 0, 0});
  e.runFor(0.1);
  EXPECT_LT(camPosition().x, player->transform().position().x - 0.1f);
}

TEST_F(CameraTest, CrouchAndProneLowerTheViewSmoothlyAndStandingRaisesIt) {
  // Capsule 2 tall, eye 1.6 over the feet: the eye keeps 0.4 below the
  // capsule's top, and prone stops at the capsule's end caps (0.8 tall).
  floor();
  rig();
  e.runFor(1.0);
  auto eye = [&] { return camPosition().y - player->transform().position().y; };
  ASSERT_NEAR(eye(), 1.6f, 1e-3f);
  struct Case {
    const char* name;
    int key;
    float settled;
  } cases[] = {
      {"crouch", 'c', 0.8f},
      {"prone from a crouch", 'x', 0.4f},
      {"crouch from prone", 'c', 0.8f},
      {"stand from a crouch", 'c', 1.6f},
      {"prone from standing", 'x', 0.4f},
      {"stand from prone", 'x', 1.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float before = eye();
    tap(c.key);
    float first = eye();  // a dip, not a cut
    EXPECT_GT(std::fabs(first - before), 0.01f);
    EXPECT_GT(std::fabs(first - c.settled), 0.1f);
    e.runFor(1.5);
    EXPECT_NEAR(eye(), c.settled, 1e-3f);
    expectNear(pivot->transform().position(), camPosition(), 1e-4f);
  }
}

TEST_F(CameraTest, ACarriedPlayerIsFollowedTightly) {
  struct Case {
    const char* name;
    bool carried, liftIsMain, rootRemoved;
    float smoothing;
  } cases[] = {{"AtTheRoot", false, false, false, 0.075f},
               {"OnALift", true, false, false, 0.01f},
               {"UnderItsTemplateRoot", true, true, false, 0.075f},
               {"RootRemovedAtTheRoot", false, false, true, 0.075f},
               {"RootRemovedOnALift", true, false, true, 0.01f}};
  floor();
  rig();
  SceneObject& lift = e.createObject("Lift");
  e.runFor(1.0);  // past the unsmoothed start
  for (const Case& c : cases) {
    player->transform().setParent(c.carried ? &lift.transform() : nullptr);
    walker->mainObj = c.liftIsMain ? &lift : nullptr;
    body->templateRootRemoved = c.rootRemoved;
    e.runFor(0.5);
    EXPECT_NEAR(cam->lerpSpeedAmt, c.smoothing, 1e-6f) << c.name;
  }
}

TEST_F(CameraTest, LeanAndStrafeShiftAndRollTheView) {
  struct Case {
    const char* name;
    int key;           // held lean key, or 0
    float strafe;      // the "Horizontal" axis
    float side, roll;  // sideways offset of the camera and its roll, degrees
  } cases[] = {{"LeanRight", 'e', 0, 0.75f, -3}, {"LeanLeft", 'q', 0, -0.75f, 3},
               // Walking sideways at 4 units/s, the smoothing (0.075 s) trails behind.
               {"StrafeRight", 0, 1, -0.27f, -1}, {"StrafeLeft", 0, -1, 0.27f, 1}};
  floor();
  rig();
  e.runFor(1.0);
  for (const Case& c : cases) {
    if (c.key) keys().pressKey(c.key);
    keys().setAxis("Horizontal", c.strafe);
    e.runFor(1.5);
    Vec3 offset = camPosition() - player->transform().position();
    EXPECT_NEAR(dot(offset, player->transform().right()), c.side, 0.02f) << c.name;
    EXPECT_NEAR(deltaAngle(0, cameraObj->transform().localEulerAngles().z), c.roll, 0.1f) << c.name;
    EXPECT_EQ(cam->tempCamAngles, cameraObj->transform().localRotation());
    if (c.key) keys().releaseKey(c.key);
    keys().setAxis("Horizontal", 0);
    e.runFor(1.5);
    EXPECT_NEAR(deltaAngle(0, cameraObj->transform().localEulerAngles().z), 0, 0.02f) << c.name << " levels out";
  }
}

TEST_F(CameraTest, TheLookSwayRollsTheViewAndShakeRatesAreClearedWithoutAnAnimation) {
  floor();
  rig();
  e.runFor(1.0);
  cam->CameraRollAmt = 10;  // nothing plays: cleared before use
  for (int i = 0; i < 90; ++i) {
    keys().addAxisDelta("Mouse X", 10);
    e.step();
  }
  EXPECT_EQ(cam->CameraRollAmt, 0);
  EXPECT_NEAR(sights->side, -0.05f, 1e-3f);  // the sway at its limit
  // look roll 0.25 × -100 against a sway of -0.05: 1.25 degrees to the right
  EXPECT_NEAR(deltaAngle(0, cameraObj->transform().localEulerAngles().z), -1.25f, 0.05f);
}

TEST_F(CameraTest, TheFieldOfViewThePlayerChoseReachesTheCamera) {
  floor();
  rig();
  auto* view = cameraObj->getComponent<Camera>();
  view->fieldOfView = 70;  // the scene's
  e.runFor(0.1);
  EXPECT_FLOAT_EQ(view->fieldOfView, 70);  // nothing chosen: the scene's stays
  LookSettings::of(e).setFieldOfView(85);
  e.step();
  EXPECT_FLOAT_EQ(view->fieldOfView, 85);
  // A later game starts with the choice.
  Engine again(storeIn(dir));
  EXPECT_FLOAT_EQ(LookSettings::of(again).fieldOfView(), 85);
  EXPECT_TRUE(LookSettings::of(again).fieldOfViewChosen());
}

TEST_F(CameraTest, PausedTheCameraHoldsStill) {
  floor();
  rig();
  e.runFor(1.0);
  // The camera's parents move with the player; the camera itself places them no more.
  Vec3 before = pivot->transform().localPosition();
  Quat turned = cameraObj->transform().localRotation();
  e.setTimeScale(0);
  capsule->teleport(player->transform().position() + Vec3{5, 0, 0});
  keys().pressKey('v');
  e.runFor(0.5);
  expectNear(pivot->transform().localPosition(), before, 1e-6f);
  EXPECT_EQ(cameraObj->transform().localRotation(), turned);
  EXPECT_FALSE(cam->thirdPersonActive);  // the camera button waits too
  keys().releaseKey('v');
  e.setTimeScale(1);
  e.runFor(1.0);
  EXPECT_NEAR(camPosition().x, player->transform().position().x, 1e-3f);
}

TEST_F(CameraTest, AWorldRecenterTakesTheCameraAlongAtOnce) {
  floor();
  rig({0, 0, 0});
  auto& recenter = player->addComponent<WorldRecenter>();
  recenter.recenterDistance = 50;
  e.step();
  EXPECT_EQ(cam->WorldRecenterComponent.get(), &recenter);
  e.runFor(1.0);
  capsule->teleport({49, 0.02f, 0});
  e.runFor(1.0);
  keys().setAxis("Horizontal", 1);  // walks over the edge
  ASSERT_TRUE(runUntil([&] { return recenter.recenterTime > 0; }));
  // The smoothing starts over where the player now is, not 50 units away.
  e.step();
  Vec3 p = player->transform().position();
  EXPECT_LT(p.x, 1);
  EXPECT_LT(distance(cam->tempLerpPos, p), 0.35f);
  EXPECT_LT(std::fabs(camPosition().x - p.x), 0.35f);
}

// The roll settings in force, by what the player is doing: the iron sights'
// values, scaled as the view needs them.
struct RollCase {
  const char* name;
  double after;  // seconds since the load
  bool underwater, sprinting;
  float timeScale;
  float returnSpeed, strafeRoll, lookRoll;
};

class RollSettings : public CameraTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollSettings, FollowWhatThePlayerIsDoing) {
  const RollCase& c = GetParam();
  rig({}, false);
  walker->setEnabled(false);  // its state is the test's
  // Values that tell each setting apart.
  sights->rollReturnSpeed = 4;
  sights->rollReturnSpeedSwim = 2;
  sights->sprintStrafeRoll = 0.5f;
  sights->walkStrafeRoll = 1;
  sights->lookRoll = 0.25f;
  sights->swimLookRoll = 0.5f;
  sights->slomoLookRoll = 0.3f;
  e.runFor(c.after);
  walker->sprintActive = c.sprinting;
  cam->viewUnderwater = c.underwater;
  e.setTimeScale(c.timeScale);
  e.step();
  EXPECT_FLOAT_EQ(cam->returnSpeedAmt, c.returnSpeed);
  EXPECT_FLOAT_EQ(cam->rollAmt, c.strafeRoll);
  EXPECT_NEAR(cam->lookRollAmt, c.lookRoll, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Camera, RollSettings,
    ::testing::Values(RollCase{"TheFirstSecondAfterALoad", 0.5, false, false, 1, 32, 1, -25},
                      RollCase{"Walking", 1.5, false, false, 1, 4, 1, -25},
                      RollCase{"UnderWater", 1.5, true, false, 1, 2, 1, -50},
                      RollCase{"SlowMotion", 1.5, false, false, 0.5f, 4, 1, 0.5f * -500 * 0.3f},
                      RollCase{"UnderWaterInSlowMotion", 1.5, true, false, 0.5f, 2, 1, -50},
                      RollCase{"Sprinting", 1.5, false, true, 1, 4, 0.5f, 0},
                      RollCase{"SprintingInSlowMotion", 1.5, false, true, 0.5f, 4, 0.5f, 0.5f * -1000 * 0.3f},
                      RollCase{"SprintingUnderWater", 1.5, true, true, 1, 2, 0.5f, 0}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(CameraTest, ShakeRatesAndBobAnglesTurnTheViewWhileACameraAnimationPlays) {
  rig({}, false);
  walker->setEnabled(false);  // no lean, no strafe
  auto& shake = cameraObj->addComponent<ClipPlayer>();
  shake.addClip("shake", 100);
  e.runFor(1.5);  // the view has settled level
  ASSERT_LT(angleBetween(cameraObj->transform().localRotation(), Quat::identity()), 1e-3f);
  ASSERT_TRUE(shake.Play("shake"));
  cam->bobAngles = {1, 2, 3};
  cam->CameraPitchAmt = 6;
  cam->CameraYawAmt = -4;
  cam->CameraRollAmt = 8;
  e.step();
  const float k = e.deltaTime() * 75;  // the rates are per 1/75 s
  Vec3 a = cameraObj->transform().localEulerAngles();
  EXPECT_NEAR(deltaAngle(0, a.x), -1 + 6 * k, 1e-3f);  // pitch: less the bob
  EXPECT_NEAR(deltaAngle(0, a.y), 2 - 4 * k, 1e-3f);   // yaw: plus the bob
  EXPECT_NEAR(deltaAngle(0, a.z), -3 + 8 * k, 1e-3f);  // roll: less the bob
  EXPECT_FLOAT_EQ(cam->CameraPitchAmt, 6);              // kept while the animation plays
  shake.Stop();
  e.step();
  EXPECT_EQ(cam->CameraPitchAmt, 0);
  EXPECT_EQ(cam->CameraYawAmt, 0);
  EXPECT_EQ(cam->CameraRollAmt, 0);
}

// The landing dip: a fall of landTime, half down, half back up.
class LandingDip : public CameraTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LandingDip, FallsThenRisesThenEnds) {
  const bool aiming = GetParam();
  rig({}, false);  // no capsule: the walker's state is the test's
  sights->aimToggled = aiming;
  e.runFor(1.0);
  walker->jumping = true;
  e.runFor(0.5);
  EXPECT_FALSE(cam->landState);
  walker->jumping = false;
  e.step();  // the landing frame
  float start = cam->landStartTime;
  EXPECT_NEAR(start, e.time(), 1e-5f);
  float previous = 0, lowest = 0;
  for (int i = 0; i < 30; ++i) {
    e.step();
    float elapsed = e.time() - start;
    SCOPED_TRACE(elapsed);
    if (elapsed < 0.35f - 1e-4f) {
      if (elapsed <= 0.175f + 1e-4f)
        EXPECT_LT(cam->landValue, previous);
      else
        EXPECT_GT(cam->landValue, previous);
    } else if (elapsed > 0.35f + 1e-4f) {
      EXPECT_EQ(cam->landValue, 0);
    }
    EXPECT_FLOAT_EQ(sights->jumpAmt, cam->landValue / (aiming ? 192.0f : 96.0f));
    lowest = std::min(lowest, cam->landValue);
    previous = cam->landValue;
  }
  EXPECT_NEAR(lowest, -20.0f * 10 / 60, 1e-3f);  // ten frames of 20 per second down
}

INSTANTIATE_TEST_SUITE_P(Camera, LandingDip, ::testing::Bool(),
                         [](const auto& i) { return i.param ? std::string("Aiming") : std::string("FromTheHip"); });

TEST_F(CameraTest, NoLandingDipReachesTheSightsRightAfterAScriptedMove) {
  rig({}, false);
  e.runFor(1.0);
  walker->jumping = true;
  e.runFor(0.5);
  cam->movingTime = e.time();
  walker->jumping = false;
  bool dipped = false;
  for (int i = 0; i < 30; ++i) {
    e.step();
    dipped = dipped || cam->landValue != 0;
    EXPECT_EQ(sights->jumpAmt, 0);
  }
  EXPECT_TRUE(dipped);
}

}  // namespace
}  // namespace vantor::test
