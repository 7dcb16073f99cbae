// The camera in third person: the camera button, entering, the orbit and its
// pitch limits, zoom, the wall test, who carries the rotation, and the return.
#include "camera/camera_fixture.h"
#include "support/param_names.h"

namespace vantor::test {
namespace {

using vantor::test::PrintTo;  // cases print as their names

constexpr int kCameraKey = 'v';

class ThirdPerson : public CameraTest {
 protected:
  /// The rig on a floor, the orbit lifted to eye height, settled, then switched to third person.
  void enter() {
    floor();
    rig();
    cam->offset = {0, 1.6f};
    e.runFor(1.0);
    tap(kCameraKey);
    ASSERT_TRUE(cam->thirdPersonActive);
    e.runFor(1.0);
  }
  float playerYaw() const { return yawOf(player->transform().forward()); }
  float cameraYaw() const { return yawOf(cameraObj->transform().forward()); }
  void swipe(float x, int frames) {
    for (int i = 0; i < frames; ++i) {
      keys().addAxisDelta("Mouse X", x / static_cast<float>(frames));
      e.step();
    }
  }
};

TEST_F(ThirdPerson, APressInFirstPersonTurnsItOnAtOnceAndAHoldDoesNotTurnItOff) {
  floor();
  rig();
  e.runFor(1.0);
  keys().pressKey(kCameraKey);
  e.step();
  EXPECT_TRUE(cam->thirdPersonActive);
  EXPECT_TRUE(cam->tpState);
  EXPECT_FALSE(sway->enabled());
  EXPECT_TRUE(look->thirdPerson);
  e.runFor(0.5);
  EXPECT_TRUE(cam->rotating);  // held past 0.2 s
  keys().releaseKey(kCameraKey);
  e.runFor(1.0);
  EXPECT_TRUE(cam->thirdPersonActive);
  EXPECT_FALSE(cam->rotating);
  EXPECT_FALSE(cam->tpSwitching);
}

struct TapCase {
  const char* name;
  double held;  // seconds the button is held in third person
  bool returns;
};

class CameraButton : public ThirdPerson, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CameraButton, OnlyATapShorterThanAFifthOfASecondReturnsToFirstPerson) {
  enter();
  hold(kCameraKey, GetParam().held);
  e.runFor(1.5);
  EXPECT_EQ(cam->thirdPersonActive, !GetParam().returns);
  EXPECT_EQ(cam->tpState, !GetParam().returns);
  EXPECT_FALSE(cam->tpSwitching);
  EXPECT_EQ(look->thirdPerson, !GetParam().returns);
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraButton,
                         ::testing::Values(TapCase{"OneFrame", 1.0 / 60, true}, TapCase{"TenthOfASecond", 0.1, true},
                                           TapCase{"JustUnderAFifth", 0.17, true},
                                           TapCase{"QuarterSecond", 0.25, false}, TapCase{"HalfSecond", 0.5, false}),
                         [](const auto& i) { return std::string(i.param.name); });

class Entering : public ThirdPerson, public ::testing::WithParamInterface<bool> {};

TEST_P(Entering, StartsCloseAndEasesOutToHalfTheFarthestZoom) {
  const bool sprinting = GetParam();
  floor();
  rig();
  cam->offset = {0, 1.6f};
  e.runFor(1.0);
  if (sprinting) {
    keys().pressKey(Key::LeftShift);
    keys().setAxis("Vertical", 1);
    e.runFor(0.5);
    ASSERT_TRUE(walker->sprintActive);
  }
  keys().pressKey(kCameraKey);
  e.step();
  float start = 0.65f - (sprinting ? 1.0f : 0.2f);
  EXPECT_FLOAT_EQ(cam->zoomDistance, 5);
  EXPECT_NEAR(cam->smoothedDistance, start + (5 - start) * e.smoothDeltaTime() * 9, 1e-4f);
  keys().releaseKey(kCameraKey);
  e.runFor(2.0);
  EXPECT_NEAR(cam->smoothedDistance, 5, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Camera, Entering, ::testing::Bool(),
                         [](const auto& i) { return i.param ? std::string("Sprinting") : std::string("Walking"); });

TEST_F(ThirdPerson, OrbitPitchStaysWithinItsLimits) {
  enter();
  struct Case {
    float lookPitch, recoil, vertical;
  } cases[] = {{-85, 0, -25}, {-30, 0, -25}, {-10, 0, -10}, {40, 0, 40}, {85, 0, 85}, {80, 10, 85}};
  for (const Case& c : cases) {
    look->rotationY = c.lookPitch;
    look->recoilY = c.recoil;
    e.step();
    EXPECT_FLOAT_EQ(cam->vertical, std::clamp(c.lookPitch + look->recoilY, -25.0f, 85.0f)) << c.lookPitch;
    EXPECT_NEAR(cam->vertical, c.vertical, 0.01f) << c.lookPitch;
    if (c.recoil == 0) {
      e.runFor(2.0);
      // The camera looks along the orbit's pitch (up positive).
      EXPECT_NEAR(std::asin(cameraObj->transform().forward().y) * kRad2Deg, c.vertical, 0.05f) << c.lookPitch;
    }
  }
}

TEST_F(ThirdPerson, NoSwipeIsLostPastTheOrbitsPitchLimits) {
  enter();
  for (float down : {-200.0f, 200.0f}) {  // far past the lowest pitch, then the highest
    keys().addAxisDelta("Mouse Y", down);
    e.step();
    float limit = cam->vertical;
    EXPECT_FLOAT_EQ(limit, down < 0 ? cam->verticalMin : cam->verticalMax);
    // Back the other way by 5 axis units: the orbit turns by all of it.
    keys().addAxisDelta("Mouse Y", down < 0 ? 5.0f : -5.0f);
    e.step();
    EXPECT_NEAR(cam->vertical, limit + (down < 0 ? 5.0f : -5.0f) * look->sensitivityY, 0.01f);
  }
}

TEST_F(ThirdPerson, TheWheelZoomsByFiveTimesItsAxisWithinTheLimits) {
  enter();
  struct Step {
    float wheel, zoom;
  } steps[] = {{0.2f, 4}, {1, 1.45f}, {0, 1.45f}, {-3, 10}, {-0.1f, 10}, {0.5f, 7.5f}};
  EXPECT_FLOAT_EQ(cam->zoomDistance, 5);
  for (const Step& s : steps) {
    keys().addAxisDelta("Mouse Scroll Wheel", s.wheel);
    e.step();
    EXPECT_FLOAT_EQ(cam->zoomDistance, s.zoom) << s.wheel;
  }
}

struct WallCase {
  const char* name;
  float wallAt;  // how far behind the anchor the wall's face is; 0: no wall
  float maxZoom;
  float settles;  // the camera's distance from the anchor
};

class WallTest : public CameraTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallTest, TheCameraSettlesInFrontOfTheWall) {
  const WallCase& c = GetParam();
  rig({}, false);  // the anchor at the origin, offset zero, facing +Z
  cam->maxZoom = c.maxZoom;
  if (c.wallAt > 0) wall({0, 0, -(c.wallAt + 0.5f)}, {20, 20, 1});
  e.runFor(1.0);
  tap(kCameraKey);
  e.runFor(3.0);
  EXPECT_NEAR(cam->zoomDistance, c.maxZoom * 0.5f, 1e-5f);
  EXPECT_NEAR(distance(camPosition(), player->transform().position()), c.settles, 1e-3f);
  EXPECT_NEAR(camPosition().z, -c.settles, 1e-3f);  // straight behind
  if (c.wallAt > 0) {
    EXPECT_NEAR(cam->targetDistance, c.wallAt - c.maxZoom * 0.5f - 0.5f, 1e-3f);
  }
}

INSTANTIATE_TEST_SUITE_P(Camera, WallTest,
                         ::testing::Values(WallCase{"NoWall", 0, 10, 5}, WallCase{"WallAt3Zoom5", 3, 10, 2.5f},
                                           WallCase{"WallAt3Zoom8", 3, 16, 2.5f}, WallCase{"WallAt1", 1, 10, 0.5f}),
                         [](const auto& i) { return std::string(i.param.name); });

// One frame at a time: the eases of the orbit, the wall test's pull-in
// (at once to 0.5 short of the wall's distance, then smoothed over 0.15 s),
// and the return's (0.075 s).
TEST_F(ThirdPerson, EachOrbitFrameEasesByItsOwnRates) {
  enter();
  const Vec3 up = player->transform().up();
  // The offset eases in by 6 × the smoothed frame time; the wall test starts
  // 1.25 × the height in force above the anchor.
  Vec2 before = cam->offsetAmt;
  cam->offset = {1, 2};
  e.step();
  float f = e.smoothDeltaTime() * 6;
  EXPECT_NEAR(cam->offsetAmt.x, before.x + (1 - before.x) * f, 1e-5f);
  EXPECT_NEAR(cam->offsetAmt.y, before.y + (2 - before.y) * f, 1e-5f);
  expectNear(cam->targetPos2, cam->camPos + up * (before.y * 1.25f), 1e-4f, "wall test origin");
  cam->offset = before;
  e.runFor(2.0);

  // The orbit's rotation turns by 0.35 × 60 × the smoothed frame time ÷ the time scale.
  e.setTimeScale(0.5f);
  e.step();
  Quat from = cam->camRotation;
  look->rotationX += 40;
  e.step();
  // Where the look points now (its pitch unchanged), not the orbit's own copy of it.
  Quat wanted = Quat::euler(-(look->rotationY + look->recoilY), look->rotationX, 0);
  Quat expected = slerp(from, wanted, e.smoothDeltaTime() * 0.35f * 60 / 0.5f);
  EXPECT_LT(angleBetween(cam->camRotation, expected), 0.01f);
  EXPECT_GT(angleBetween(cam->camRotation, from), 5.0f);
  e.setTimeScale(1);
  look->rotationX -= 40;
  e.runFor(2.0);

  // A wall 2 units behind the anchor: the camera jumps in to 0.5 short of it
  // at once, then eases the rest of the way.
  wall({0, 1, -2.5f}, {20, 20, 1});
  for (int frame = 0; frame < 3; ++frame) {
    float current = cam->currentDistance, velocity = cam->distanceVelocity;
    e.step();
    EXPECT_NEAR(cam->targetDistance, 2 - 5 - 0.5f, 1e-3f);
    float eased = smoothDamp(current, cam->targetDistance, velocity, 0.15f, e.deltaTime());
    EXPECT_NEAR(cam->currentDistance, std::min(cam->targetDistance + 0.5f, eased), 1e-4f) << frame;
    if (frame == 0) {
      EXPECT_NEAR(cam->currentDistance, cam->targetDistance + 0.5f, 1e-4f);  // the jump
    }
  }
  e.runFor(2.0);
  EXPECT_NEAR(cam->currentDistance, cam->targetDistance, 1e-3f);

  // The return: the pull-in eases to 0 over 0.075 s, the orbit closes in to
  // tpModeSwitchZoomDist, the offset eases toward the head height.
  keys().pressKey(kCameraKey);
  e.step();
  float current = cam->currentDistance, velocity = cam->distanceVelocity;
  before = cam->offsetAmt;
  keys().releaseKey(kCameraKey);
  e.step();
  ASSERT_TRUE(cam->tpSwitching);
  EXPECT_NEAR(cam->currentDistance, smoothDamp(current, 0.0f, velocity, 0.075f, e.deltaTime()), 1e-4f);
  EXPECT_FLOAT_EQ(cam->zoomDistance, 0.65f);
  f = e.smoothDeltaTime() * 6;
  EXPECT_NEAR(cam->offsetAmt.x, before.x * (1 - f), 1e-5f);
  EXPECT_NEAR(cam->offsetAmt.y, before.y + (1.27f - before.y) * f, 1e-5f);
  ASSERT_TRUE(runUntil([&] { return !cam->thirdPersonActive; }, 2.0));
  // The last frame of the return starts the wall test at the capsule's half height.
  expectNear(cam->targetPos2, cam->camPos + up * (cam->offsetAmt.y * walker->capsuleHeight * 0.5f), 1e-4f);
}

TEST_F(ThirdPerson, TheIdlePlayerIsOrbitedAndTheActivePlayerTurnsWithTheCamera) {
  enter();
  EXPECT_NEAR(playerYaw(), 0, 0.01f);
  // Standing still, the camera orbits alone.
  swipe(90, 30);
  e.runFor(1.0);
  EXPECT_TRUE(cam->idleRotating);
  EXPECT_TRUE(look->idleOrbit);
  EXPECT_FALSE(cam->angleState);
  EXPECT_NEAR(cameraYaw(), 90, 0.1f);
  EXPECT_NEAR(playerYaw(), 0, 0.01f);
  // Moving, the pivot carries the orbit and the player turns with it.
  keys().setAxis("Vertical", 1);
  e.runFor(1.0);
  EXPECT_TRUE(cam->angleState);
  EXPECT_FALSE(look->idleOrbit);
  EXPECT_NEAR(playerYaw(), 90, 0.5f);
  EXPECT_NEAR(cameraYaw(), 90, 0.5f);
  EXPECT_LT(angleBetween(weapons->transform().rotation(), cameraObj->transform().rotation()), 0.5f);
  // Holding the button while moving orbits the camera without turning the player...
  keys().pressKey(kCameraKey);
  e.runFor(0.3);
  EXPECT_TRUE(cam->rotating);
  swipe(90, 30);
  e.runFor(1.0);
  EXPECT_TRUE(cam->rotated);
  EXPECT_NEAR(playerYaw(), 90, 0.5f);
  EXPECT_NEAR(std::fabs(cameraYaw()), 180, 0.5f);
  // ...and on release the camera swings back behind the player.
  keys().releaseKey(kCameraKey);
  e.runFor(1.5);
  EXPECT_FALSE(cam->rotated);
  EXPECT_TRUE(cam->thirdPersonActive);
  EXPECT_NEAR(cameraYaw(), 90, 0.5f);
  EXPECT_NEAR(playerYaw(), 90, 0.5f);
  keys().setAxis("Vertical", 0);
}

TEST_F(ThirdPerson, ShootingOrAimingCountsAsActive) {
  enter();
  swipe(60, 20);
  e.runFor(1.0);
  ASSERT_FALSE(cam->angleState);
  keys().pressKey(Key::Mouse0);
  e.runFor(0.5);
  EXPECT_TRUE(cam->angleState);
  EXPECT_NEAR(playerYaw(), 60, 0.5f);  // the player turns to shoot where the camera looks
  keys().releaseKey(Key::Mouse0);
  e.runFor(0.5);
  EXPECT_FALSE(cam->angleState);
  sights->aimToggled = true;
  e.runFor(0.2);
  EXPECT_TRUE(cam->angleState);
  sights->aimToggled = false;
  e.runFor(0.2);
  ASSERT_FALSE(cam->angleState);
  // An off-hand throw: the player faces where the camera looks while it lasts.
  tap('g');
  EXPECT_TRUE(body->weapons()->offhandThrowActive);
  e.step();
  EXPECT_TRUE(cam->angleState);
  e.runFor(0.8);
  EXPECT_FALSE(body->weapons()->offhandThrowActive);
  EXPECT_FALSE(cam->angleState);
}

TEST_F(ThirdPerson, ATapReturnsSmoothlyAndTheViewGoesOnWhereTheOrbitLooked) {
  floor();
  rig();
  SceneObject& bodyObj = e.createObject("Body", &player->transform());
  auto& visible = bodyObj.addComponent<VisibleBody>();
  walker->visibleBodyObj = &bodyObj;
  cam->offset = {0.5f, 1.5f};
  e.runFor(1.0);
  tap(kCameraKey);
  e.runFor(1.0);
  visible.fpBodyShown = false;
  visible.weaponMeshShadowsOnly = false;
  swipe(45, 20);
  look->rotationY = 20;
  look->recoilX = 3;
  e.runFor(1.0);
  keys().setAxis("Vertical", 1);  // active: the body's camera-mode switch time is noted
  e.step();
  EXPECT_NEAR(visible.camSwitchTime, e.time(), 1e-5f);
  keys().setAxis("Vertical", 0);
  e.runFor(0.5);
  Vec3 orbitForward = cameraObj->transform().forward();

  tap(kCameraKey);
  e.step();  // the release
  EXPECT_TRUE(cam->tpSwitching);
  float lastDistance = cam->smoothedDistance;
  ASSERT_TRUE(runUntil([&] {
    EXPECT_LE(cam->smoothedDistance, lastDistance + 1e-4f);  // closes in, never jumps out
    lastDistance = cam->smoothedDistance;
    return !cam->thirdPersonActive;
  }, 2.0));
  EXPECT_EQ(cam->smoothedDistance, 0);
  EXPECT_EQ(cam->zoomDistance, 0);
  EXPECT_TRUE(cam->tpState);  // the first-person restore comes on the next frame
  e.step();
  EXPECT_FALSE(cam->tpState);
  EXPECT_TRUE(look->enabled());
  EXPECT_FALSE(look->thirdPerson);
  EXPECT_FLOAT_EQ(look->recoilX, 0);
  EXPECT_EQ(look->originalRotation, Quat::identity());
  EXPECT_NEAR(look->rotationX, cam->horizontal, 1e-3f);
  EXPECT_NEAR(look->rotationY, 20, 1e-3f);
  EXPECT_TRUE(sway->enabled());
  EXPECT_TRUE(visible.fpBodyShown);
  EXPECT_TRUE(visible.weaponMeshShadowsOnly);
  EXPECT_LT(angleBetween(cameraObj->transform().forward(), orbitForward), 1.0f);
  e.runFor(1.0);
  expectNear(camPosition(), player->transform().position() + Vec3{0, 1.6f, 0}, 1e-3f);
  // The look turns the view and the player again.
  float yaw = cameraYaw();
  swipe(30, 10);
  e.runFor(0.2);
  EXPECT_NEAR(deltaAngle(yaw, cameraYaw()), 30, 0.1f);
  EXPECT_NEAR(deltaAngle(yaw, playerYaw()), 30, 0.1f);
}

}  // namespace
}  // namespace vantor::test
