// The player's controls played on a small range (tests/fixtures/camera_range:
// the player rig and touch controls of scenes/prefabs, walls, a crate and a
// guard standing far off with its back turned), once with keyboard and mouse
// and once by touch alone, through script lines as the program's --script
// plays them: walk, sprint, jump and land; lean; third person and back with a
// tap, an orbit while holding, zoom; a magazine fired and reloaded; the guard
// killed with a head shot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "camera/camera_control.h"
#include "platform/controls/controls.h"
#include "support/game_state.h"
#include "platform/input/input_script.h"
#include "platform/shooter/shooter.h"
#include "support/scene_compare.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;
const fs::path kSource = VANTOR_SOURCE_DIR;

/// A scene folder holding the range as its start-up scene, with the game's prefabs.
fs::path rangeFolder(const TempDir& dir) {
  fs::create_directories(dir.path() / "scenes/prefabs");
  fs::copy_file(kSource / "tests/fixtures/camera_range/range.json", dir.path() / "scenes/startup.json");
  for (const char* prefab : {"player.json", "npcs.json", "touch_controls.json"})
    fs::copy_file(kSource / "scenes/prefabs" / prefab, dir.path() / "scenes/prefabs" / prefab);
  return dir.path() / "scenes";
}

class Range : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<Engine> engine;
  Engine* e = nullptr;
  SceneObject* player = nullptr;
  PlayerWalker* walker = nullptr;
  CameraControl* cam = nullptr;
  WeaponBehavior* pistol = nullptr;
  CharacterDamage* guard = nullptr;
  HitZone* guardHead = nullptr;

  void SetUp() override {
    resetGameState();
    Options o;
    o.scenesDir = rangeFolder(dir);
    o.dataDir = dir.path() / "data";
    engine = makeGameEngine(o);
    e = engine.get();
    ASSERT_TRUE(e->loadSceneNow(0)) << e->log().texts(LogLevel::Error).back();
    player = e->find("Player");
    walker = player->getComponent<PlayerWalker>();
    cam = CameraControl::main(*e);
    ASSERT_NE(cam, nullptr);
    pistol = player->getComponent<FPSPlayer>()->weapons()->weaponAt(0);
    ASSERT_NE(pistol, nullptr);
    guard = e->find("Target")->getComponent<CharacterDamage>();
    guardHead = e->findByPath("Target/Head")->getComponent<HitZone>();
  }
  void TearDown() override { resetGameState(); }

  void play(const std::string& text) {
    std::string error;
    ASSERT_TRUE(e->system<InputScript>().load(text, "range script", error)) << error;
  }
  /// Runs to `seconds` of the script's (real) time.
  void at(double seconds) {
    while (e->unscaledTimeExact() < seconds - 1e-9) e->step();
  }
  Vec3 where() const { return player->transform().position(); }
  Vec3 cameraAt() const { return cam->transform().position(); }
  float sideOffset() const { return dot(cameraAt() - where(), player->transform().right()); }
};

TEST(RangeScene, WritesBackAsItself) {
  TempDir dir;
  fs::path scenes = rangeFolder(dir);
  Engine e;
  registerAllClasses(e.registry());
  EXPECT_EQ(roundTripProblem(e, scenes / "startup.json"), "");
}

// The keyboard and mouse. Each part of the script is checked as it ends.
TEST_F(Range, KeyboardAndMouse) {
  play(R"(
    0.2 key tap 1
    0.5 key down w
    1.5 key up w
    2.0 key down shift
    2.0 key down w
    3.0 key up w
    3.0 key up shift
    3.5 key tap space
    4.5 key down e
    5.5 key up e
    6.0 key tap v
    7.5 move Mouse_Scroll_Wheel 0.4
    8.0 key down v
    8.5 move Mouse_X 30
    9.0 key up v
    9.2 move Mouse_X -30
    9.5 key tap v
    11.0 move Mouse_X 45
    11.5 key down mouse0
    15.5 key up mouse0
    15.6 key tap r
    17.5 move Mouse_X -45
    18.0 key tap mouse0
  )");
  const int spare = pistol->spareAmmo;
  at(1.6);
  EXPECT_NEAR(where().z, 4, 0.3f);  // a second's walk
  at(3.1);
  EXPECT_NEAR(where().z, 4 + 7, 0.5f);  // a second's sprint
  at(3.6);
  EXPECT_TRUE(walker->jumping);
  at(4.4);
  EXPECT_FALSE(walker->jumping);
  EXPECT_GT(walker->landTime, 3.6f);  // landed, and the weapon dipped
  at(5.4);
  EXPECT_NEAR(walker->leanPos, walker->leanDistance, 1e-3f);
  EXPECT_NEAR(sideOffset(), walker->leanDistance, 0.02f);
  at(6.1);
  EXPECT_TRUE(cam->thirdPersonActive);
  at(7.4);
  EXPECT_GT(distance(cameraAt(), where()), 3.5f);  // behind the player
  at(7.6);
  EXPECT_FLOAT_EQ(cam->zoomDistance, 3);  // the wheel zooms in by 5 × 0.4
  float playerYaw = player->transform().eulerAngles().y;
  at(8.9);
  EXPECT_TRUE(cam->rotating);  // held: an orbit, not a switch
  EXPECT_NEAR(deltaAngle(playerYaw, player->transform().eulerAngles().y), 0, 0.01f);  // the player stood still
  EXPECT_NEAR(deltaAngle(playerYaw, cam->transform().eulerAngles().y), 60, 0.5f);   // the camera went round
  at(9.4);
  EXPECT_TRUE(cam->thirdPersonActive);
  at(10.8);
  EXPECT_FALSE(cam->thirdPersonActive);  // the tap took it back
  EXPECT_NEAR(distance(cameraAt(), where() + Vec3{0, 1.6f, 0}), 0, 0.05f);
  at(15.5);
  EXPECT_EQ(pistol->bulletsInMagazine, 0);  // a magazine into the side wall
  EXPECT_FALSE(guard->dead);
  at(17.4);
  EXPECT_EQ(pistol->bulletsInMagazine, 12);
  EXPECT_EQ(pistol->spareAmmo, spare - 12);  // the reload took a magazine from the spare ammunition
  at(18.5);
  EXPECT_TRUE(guard->dead);
  EXPECT_TRUE(guardHead->headShotDone);
}

// The same by touch alone, on the layout of scenes/prefabs/touch_controls.json
// (1280 x 720): the stick's area on the left, the look area on the right
// (swipes along y = 450 from where no button is), FIRE at (1150, 150),
// JUMP (1205, 330), LEAN > (150, 532), SWITCH (1210, 440), RELOAD (1105,
// 330), VIEW (1220, 592); a swipe turns 0.28 degrees a pixel. The player starts with the knife, as a new game's
// start weapon is: the number key or SWITCH takes the pistol.
TEST_F(Range, TouchOnly) {
  play(R"(
    0.2 finger 1 down 1210 440
    0.2 finger 1 up
    0.5 finger 1 down 200 200
    0.5 finger 1 move 200 300
    1.5 finger 1 up
    2.0 finger 1 down 200 200
    2.0 finger 1 move 200 340
    3.0 finger 1 up
    3.5 finger 2 down 1205 330
    3.5 finger 2 up
    4.5 finger 3 down 150 532
    5.5 finger 3 up
    6.0 finger 1 down 1220 592
    6.0 finger 1 up
    7.5 finger 1 down 700 450
    7.5 finger 2 down 900 450
    7.55 finger 1 move 680 450
    7.55 finger 2 move 920 450
    7.6 finger 1 up
    7.6 finger 2 up
    8.0 finger 1 down 1220 592
    8.5 finger 2 down 800 450
    8.55 finger 2 move 907.14 450
    8.6 finger 2 up
    9.0 finger 1 up
    9.2 finger 2 down 907.14 450
    9.25 finger 2 move 800 450
    9.3 finger 2 up
    9.5 finger 1 down 1220 592
    9.5 finger 1 up
    11.0 finger 1 down 800 450
    11.05 finger 1 move 960.71 450
    11.1 finger 1 move 1121.43 450
    11.15 finger 1 up
    11.5 finger 2 down 1150 150
    13.5 finger 2 move 1160 150
    13.6 finger 2 move 1150 150
    15.5 finger 2 up
    15.6 finger 3 down 1105 330
    15.6 finger 3 up
    17.5 finger 1 down 900 450
    17.55 finger 1 move 739.29 450
    17.6 finger 1 move 578.57 450
    17.65 finger 1 up
    18.0 finger 2 down 1150 150
    18.0 finger 2 up
  )");
  at(1.6);
  EXPECT_NEAR(where().z, 4, 0.3f);  // a second's walk on the stick
  at(3.1);
  EXPECT_NEAR(where().z, 4 + 7, 0.5f);  // pushed far forward: a sprint
  at(3.6);
  EXPECT_TRUE(walker->jumping);
  at(4.4);
  EXPECT_FALSE(walker->jumping);
  at(5.4);
  EXPECT_NEAR(walker->leanPos, walker->leanDistance, 1e-3f);  // LEAN > held
  at(6.1);
  EXPECT_TRUE(cam->thirdPersonActive);
  at(7.7);
  EXPECT_FLOAT_EQ(cam->zoomDistance, 5 - 5 * 0.4f);  // a pinch of 40 pixels zooms in
  float playerYaw = player->transform().eulerAngles().y;
  at(8.95);
  EXPECT_TRUE(cam->rotating);  // VIEW held while a swipe orbits
  EXPECT_NEAR(deltaAngle(playerYaw, player->transform().eulerAngles().y), 0, 0.01f);
  EXPECT_NEAR(deltaAngle(playerYaw, cam->transform().eulerAngles().y), 30, 0.5f);
  at(9.4);
  EXPECT_TRUE(cam->thirdPersonActive);
  at(10.8);
  EXPECT_FALSE(cam->thirdPersonActive);
  at(15.5);
  EXPECT_EQ(pistol->bulletsInMagazine, 0);  // FIRE held, the thumb sliding on it
  EXPECT_FALSE(guard->dead);
  at(17.4);
  EXPECT_EQ(pistol->bulletsInMagazine, 12);
  at(18.5);
  EXPECT_TRUE(guard->dead);
  EXPECT_TRUE(guardHead->headShotDone);
}

}  // namespace
}  // namespace vantor::test
