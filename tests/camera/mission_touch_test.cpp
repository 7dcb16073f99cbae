// The touch controls on a real mission scene, as the program plays them: the
// game's scenes from the start-up scene, the menus tapped through to the
// first level of "Jungle_Scene", then touches only (mission_touch_script.h),
// at a phone's usual 1280 x 720 and at a wider 1560 x 720. Each gesture's
// effect is checked as it ends, so the in-level screens, the HUD and the
// tutorial's pointers are seen to let every one through to its control.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game.h"
#include "camera/camera_control.h"
#include "camera/mission_touch_script.h"
#include "platform/input/input_script.h"
#include "platform/shooter/shooter.h"
#include "support/game_state.h"
#include "support/test_support.h"
#include "support/param_names.h"

namespace vantor::test {
namespace {

using vantor::test::PrintTo;  // cases print as their names

class MissionTouch : public ::testing::TestWithParam<int> {
 protected:
  TempDir dir;
  std::unique_ptr<Engine> engine;
  Engine* e = nullptr;

  void SetUp() override {
    resetGameState();
    Options o;
    o.scenesDir = std::string(VANTOR_SOURCE_DIR) + "/scenes";
    o.dataDir = dir.path() / "data";
    o.screenWidth = GetParam();
    engine = makeGameEngine(o);
    e = engine.get();
    ASSERT_TRUE(e->loadSceneNow(0));
    std::string error;
    ASSERT_TRUE(e->system<InputScript>().load(missionTouchScript(GetParam()), "touch script", error)) << error;
  }
  void TearDown() override { resetGameState(); }

  /// Runs to `seconds` of the script's (real) time.
  void at(double seconds) {
    while (e->unscaledTimeExact() < seconds - 1e-9) e->step();
  }
};

TEST_P(MissionTouch, EveryGestureReachesItsControl) {
  at(kMissionTouchStart - 0.1);
  ASSERT_EQ(e->activeSceneName(), "Jungle_Scene");
  SceneObject* player = e->find("Player");
  ASSERT_NE(player, nullptr);
  CameraControl* cam = CameraControl::main(*e);
  ASSERT_NE(cam, nullptr);
  PlayerWeapons* weapons = player->getComponent<FPSPlayer>()->weapons();
  ASSERT_NE(weapons, nullptr);
  auto yaw = [&] { return player->transform().eulerAngles().y; };
  auto viewYaw = [&] { return cam->transform().eulerAngles().y; };
  const Vec3 start = player->transform().position();
  const float startYaw = yaw();
  EXPECT_EQ(weapons->currentWeapon, 5);  // the knife

  at(5.2);
  EXPECT_EQ(weapons->currentWeapon, 0);  // SWITCH took the pistol
  at(6.6);
  Vec3 walked = player->transform().position() - start;
  EXPECT_GT(dot(walked, Quat::euler(0, startYaw, 0) * Vec3::forward()), 3.0f);  // forward on the stick
  at(7.3);
  EXPECT_NEAR(deltaAngle(startYaw, yaw()), -28, 0.5f);  // 100 pixels at 0.28 degrees each
  at(7.6);
  EXPECT_TRUE(cam->thirdPersonActive);
  at(8.7);
  EXPECT_FLOAT_EQ(cam->zoomDistance, 5 - 5 * 0.4f);
  const float turned = yaw();
  at(9.9);
  EXPECT_TRUE(cam->rotating);
  EXPECT_NEAR(deltaAngle(turned, yaw()), 0, 0.01f);      // the player stood
  EXPECT_NEAR(deltaAngle(turned, viewYaw()), 42, 0.5f);  // the camera went round
  at(10.4);
  EXPECT_TRUE(cam->thirdPersonActive);  // a hold is no tap
  at(12.0);
  EXPECT_FALSE(cam->thirdPersonActive);
  const int loaded = weapons->CurrentWeaponBehavior()->bulletsInMagazine;
  const float aimed = yaw();
  at(14.1);
  EXPECT_LT(weapons->CurrentWeaponBehavior()->bulletsInMagazine, loaded - 2);  // FIRE held
  EXPECT_NEAR(deltaAngle(aimed, yaw()), 14, 0.5f);  // and the slide on it turned the view
  EXPECT_TRUE(e->log().texts(LogLevel::Warning).empty());
}

INSTANTIATE_TEST_SUITE_P(Camera, MissionTouch, ::testing::Values(1280, 1560),
                         [](const auto& i) { return std::to_string(i.param) + "x720"; });

}  // namespace
}  // namespace vantor::test
