/*
 * Runs a follow camera against a target in a headless engine and checks where it ends up. Setting
 * the target lets later frames ease the camera toward a pose 10 behind and 5 above it, while snap
 * reaches that pose without a frame. With no target, or once it is destroyed, the camera holds its
 * position.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/followcam/followcam.h"

using namespace vantor;

namespace {

struct Follow : ::testing::Test {
  // The engine must stay the first member: the references below are initialised from it in
  // declaration order.
  Engine e;
  SceneObject& jeep = e.createObject("Jeep");
  SceneObject& cameraObj = e.createObject("Main Camera");
  FollowCamera& cam = cameraObj.addComponent<FollowCamera>();
};

TEST_F(Follow, SettlesBehindAndAboveTheTargetAndLooksAtIt) {
  jeep.transform().setPosition({10, 0, 10});
  jeep.transform().setEulerAngles({0, 90, 0});  // facing +x
  cam.target = &jeep;
  e.runFor(5);
  Vec3 p = cameraObj.transform().position();
  EXPECT_NEAR(p.x, 0, 0.05f);   // 10 behind
  EXPECT_NEAR(p.y, 5, 0.05f);   // 5 above
  EXPECT_NEAR(p.z, 10, 0.05f);
  Vec3 toTarget = (jeep.transform().position() - p).normalized();
  EXPECT_GT(dot(cameraObj.transform().forward(), toTarget), 0.999f);
}

TEST_F(Follow, CatchesUpSmoothlyAndWithoutTargetStaysPut) {
  cameraObj.transform().setPosition({3, 20, 3});
  e.runFrames(5);
  EXPECT_EQ(cameraObj.transform().position(), (Vec3{3, 20, 3}));

  cam.target = &jeep;
  e.step();
  float h1 = cameraObj.transform().position().y;
  EXPECT_LT(h1, 20);
  EXPECT_GT(h1, 5);  // one frame does not jump there
  e.runFor(3);
  EXPECT_NEAR(cameraObj.transform().position().y, 5, 0.1f);

  // A destroyed target leaves the camera where it was.
  e.destroy(jeep);
  e.step();  // gone at the end of this frame
  // Sampled after the step above, because the target still exists during that frame.
  Vec3 before = cameraObj.transform().position();
  e.runFrames(3);
  EXPECT_EQ(cameraObj.transform().position(), before);
  EXPECT_FALSE(cam.target);
}

TEST_F(Follow, SnapJumpsToTheFollowPose) {
  jeep.transform().setPosition({0, 1, 0});
  cam.target = &jeep;
  // No frame runs here, so the pose must come from snap itself: height 1 + 5 = 6, and z = 0 - 10.
  cam.snap();
  Vec3 p = cameraObj.transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4f);
  EXPECT_NEAR(p.y, 6, 1e-4f);
  EXPECT_NEAR(p.z, -10, 1e-4f);
}

}  // namespace
