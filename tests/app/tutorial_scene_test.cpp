// The tutorial overlay of a real mission scene ("Jungle_Scene", its HUD and
// touch controls as the scene files give them) at a phone's 1280 x 720 and
// a wider 1560 x 720: where each step's pointer sits, and that a completed
// tutorial is kept in the engine's store and never shows again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/game.h"
#include "menus/tutorial_script.h"
#include "platform/controls/touch_button.h"
#include "platform/shooter/player_input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"
#include "progress/data_centre.h"
#include "support/game_state.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using Box = RectArea::Box;

bool overlaps(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string str(const Box& b) {
  return "(" + std::to_string(b.x0) + ", " + std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + ", " +
         std::to_string(b.y1) + ")";
}

const std::string kHud = "InLevelScreens/HUD/";

class TutorialScene : public ::testing::TestWithParam<int> {
 protected:
  test::TempDir dir;
  std::unique_ptr<Engine> engine;

  void SetUp() override { start(); }
  void TearDown() override { test::resetGameState(); }

  /// A fresh run of the game on the same data folder, in the first level of the jungle.
  void start() {
    test::resetGameState();
    engine.reset();
    Options o;
    o.headless = true;
    o.scenesDir = std::string(VANTOR_SOURCE_DIR) + "/scenes";
    o.dataDir = dir.path() / "data";
    o.screenWidth = GetParam();
    engine = makeGameEngine(o);
    ASSERT_TRUE(engine->loadSceneNow("Jungle_Scene"));
    engine->step();
    ASSERT_NE(tutorial(), nullptr);
    // The test plays the player's controls by writing the input component.
    input()->setEnabled(false);
  }
  TutorialScript* tutorial() const {
    SceneObject* o = engine->findByPath(kHud + "Tutorial");
    return o ? o->getComponent<TutorialScript>() : nullptr;
  }
  PlayerInput* input() const { return engine->findFirst<PlayerInput>(); }
  Box box(const std::string& path) const {
    SceneObject* o = engine->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    const Canvas c = UiSystem::of(*engine).canvas();
    return o ? o->getComponent<RectArea>()->screenBox(c.width, c.height) : Box{};
  }
  /// The tutorial's pointers that are shown, by name.
  std::vector<std::string> shownPointers() const {
    std::vector<std::string> out;
    for (const char* p : {"Aim", "Zoom", "FireLeft", "FireRight", "SwitchWeapon", "Joystick", "Jump"})
      if (SceneObject* o = engine->findByPath(kHud + "Tutorial/" + p); o && o->activeInHierarchy())
        out.push_back(p);
    return out;
  }
};

TEST_P(TutorialScene, EachStepsPointerSitsBesideItsControlAndCoversNoControlOrReadOut) {
  const Canvas canvas = UiSystem::of(*engine).canvas();
  ASSERT_FLOAT_EQ(canvas.width, static_cast<float>(GetParam()));
  // What must stay in sight: every touch button, the stick, and the HUD's read-outs.
  std::vector<std::pair<std::string, Box>> controls;
  SceneObject* touch = engine->findByPath(kHud + "TouchControls");
  ASSERT_NE(touch, nullptr);
  for (Transform* t : touch->transform().children())
    if (t->object().getComponent<TouchButton>()) controls.emplace_back(t->object().name(), box(kHud + "TouchControls/" + t->object().name()));
  ASSERT_GE(controls.size(), 10u);
  controls.emplace_back("Stick/Base", box(kHud + "TouchControls/Stick/Base"));
  for (const char* readOut : {"Kills", "Health", "Level", "Pause", "Minimap", "Ammo", "Crosshair"})
    controls.emplace_back(readOut, box(kHud + readOut));
  // And the weapon in view (from screenshots of each weapon at 1280 x 720; it keeps to the middle).
  const float shift = (canvas.width - 1280) * 0.5f;
  controls.emplace_back("the weapon in view", Box{640 + shift, 0, 1060 + shift, 260});

  const struct {
    int step;
    const char* pointer;
    const char* control;  // under TouchControls
  } steps[] = {{0, "Aim", "LookArea"},       {1, "Joystick", "Stick/Base"},         {2, "Zoom", "Zoom"},
               {3, "FireRight", "FireRight"}, {4, "SwitchWeapon", "SwitchWeapon"}, {5, "Joystick", "Stick/Base"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string("step ") + std::to_string(s.step) + ", " + s.pointer);
    tutorial()->GameState = s.step;
    engine->step();
    ASSERT_EQ(shownPointers(), std::vector<std::string>{s.pointer});
    const std::string pointer = kHud + "Tutorial/" + s.pointer;
    const Box caption = box(pointer);
    const Box target = box(kHud + "TouchControls/" + s.control);
    EXPECT_TRUE(caption.x0 >= 0 && caption.y0 >= 0 && caption.x1 <= canvas.width && caption.y1 <= canvas.height - 50)
        << str(caption) << " off the screen or under the banner";
    for (const auto& [name, b] : controls) EXPECT_FALSE(overlaps(caption, b)) << str(caption) << " covers " << name << " " << str(b);
    SceneObject* outline = engine->findByPath(pointer + "/Outline");
    if (!outline) {
      // A caption without an outline labels the area it lies in.
      EXPECT_TRUE(caption.x0 >= target.x0 && caption.x1 <= target.x1 && caption.y0 >= target.y0 &&
                  caption.y1 <= target.y1)
          << str(caption) << " outside " << str(target);
      continue;
    }
    // The outline runs round the control, its stroke (3 pixels) outside the control's edge.
    ASSERT_TRUE(outline->activeInHierarchy());
    const Box ring = box(pointer + "/Outline");
    EXPECT_FALSE(overlaps(caption, ring));
    EXPECT_GE(std::min({target.x0 - ring.x0, target.y0 - ring.y0, ring.x1 - target.x1, ring.y1 - target.y1}), 4.0f)
        << str(ring) << " round " << str(target);
    for (const auto& [name, b] : controls) {
      if (name == s.control) continue;
      EXPECT_FALSE(overlaps(ring, b)) << "the outline " << str(ring) << " crosses " << name;
    }
    // The caption sits near its control (the outline, in the caption's colour, says which it is):
    // within two buttons' widths or so, where the buttons crowd each other.
    const float dx = std::max({caption.x0 - ring.x1, ring.x0 - caption.x1, 0.0f});
    const float dy = std::max({caption.y0 - ring.y1, ring.y0 - caption.y1, 0.0f});
    EXPECT_LE(std::hypot(dx, dy), 200.0f) << str(caption) << " far from " << str(ring);
  }
}

TEST_P(TutorialScene, EachStepEndsOnItsActionAndTheCompletedTutorialNeverShowsAgain) {
  PlayerInput& in = *input();
  auto calm = [&] {  // the swipe total stays: it only ever adds up
    in.moveX = in.moveY = 0;
    in.zoomHold = in.zoomPress = in.fireHold = in.firePress = in.selectNextPress = false;
    in.selectWeapon = -1;
  };
  const struct {
    const char* pointer;
    std::function<void(PlayerInput&)> act;
  } steps[] = {
      {"Aim", [](PlayerInput& i) { i.lookXTotal = -11; }},
      {"Joystick", [](PlayerInput& i) { i.moveY = 1; }},
      {"Zoom", [](PlayerInput& i) { i.zoomHold = true; }},
      {"FireRight", [](PlayerInput& i) { i.fireHold = true; }},
      {"SwitchWeapon", [](PlayerInput& i) { i.selectNextPress = true; }},
      {"Joystick", [](PlayerInput& i) { i.moveX = -0.6f; }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.pointer);
    calm();
    engine->runFor(1);  // nothing done: the step holds
    EXPECT_EQ(shownPointers(), std::vector<std::string>{s.pointer});
    s.act(in);
    engine->runFor(TutorialScript::kMoveSeconds + 0.1);
    calm();
    engine->step();
    EXPECT_NE(shownPointers(), std::vector<std::string>{s.pointer});
  }
  EXPECT_TRUE(shownPointers().empty());
  EXPECT_TRUE(DataCentre::isTutorialWatched);
  // Kept in the engine's store, at once, and not in the preferences file.
  const std::string store = test::readFile(dir.path() / "data" / "engine-store.json");
  EXPECT_NE(store.find("\"TutorialWatched\": 1"), std::string::npos) << store;
  EXPECT_EQ(test::readFile(dir.path() / "data" / "a.bin").find("Tutorial"), std::string::npos);

  // A later run: nothing shows, whatever the player does.
  start();
  EXPECT_TRUE(DataCentre::isTutorialWatched);  // read from the store as the scene loaded
  input()->lookXTotal = 20;
  engine->runFor(1);
  EXPECT_TRUE(DataCentre::isTutorialWatched);
  EXPECT_TRUE(shownPointers().empty());
}

TEST_P(TutorialScene, ANewPlayerSeesTheFirstStepInEveryMissionUntilItIsCompleted) {
  engine->runFor(0.5);
  EXPECT_EQ(shownPointers(), std::vector<std::string>{"Aim"});
  input()->lookXTotal = 20;
  engine->step();
  engine->step();
  EXPECT_EQ(shownPointers(), std::vector<std::string>{"Joystick"});
  // Left before the end: the next mission starts it over.
  start();
  engine->step();
  EXPECT_FALSE(DataCentre::isTutorialWatched);
  EXPECT_EQ(shownPointers(), std::vector<std::string>{"Aim"});
}

INSTANTIATE_TEST_SUITE_P(Screens, TutorialScene, ::testing::Values(1280, 1560),
                         [](const ::testing::TestParamInfo<int>& i) { return std::to_string(i.param) + "x720"; });

}  // namespace
}  // namespace vantor
