// The double tap, the sprint indicator and the two frame-rate readouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/anim.h"
#include "platform/input/input.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/player_walker.h"
#include "platform/ui/ui.h"
#include "util/double_click_control.h"
#include "util/fps_count.h"
#include "util/frame_rate_count.h"
#include "util/joystick_rotator.h"
#include "support/param_names.h"

using namespace vantor;

namespace {

using vantor::test::PrintTo;  // cases print as their names

struct TapCase {
  const char* name;
  std::vector<int> pressFrames;  // frames (of 1/60 s) at which the pointer goes down
  std::size_t doubleTaps;
  int counterAfter;  // right after the last press
};

// The double tap beside the input component whose zoom press it sets, with a window of 0.3 s.
struct TapRig {
  Engine e;
  SceneObject& o = e.createObject("Zoom");
  PlayerInput& input = o.addComponent<PlayerInput>();
  DoubleClickControl& tap = o.addComponent<DoubleClickControl>();
  Input& in = Input::of(e);
  TapRig() { tap.delay = 0.3f; }
};

class DoubleTap : public ::testing::TestWithParam<TapCase>, public TapRig {};

TEST_P(DoubleTap, CountsPressesInTheWindowOfTheFirst) {
  const TapCase& c = GetParam();
  int frame = 0;
  for (int press : c.pressFrames) {
    for (; frame < press; ++frame) e.step();
    in.pressKey(Key::Mouse0);
    e.step();
    ++frame;
    in.releaseKey(Key::Mouse0);
  }
  EXPECT_EQ(e.log().count("Double Clikckkc"), c.doubleTaps);
  EXPECT_EQ(e.log().count("True"), c.doubleTaps);
  EXPECT_EQ(input.zoomPress, c.doubleTaps > 0);
  EXPECT_EQ(tap.counter, c.counterAfter);
  e.runFor(0.4);
  EXPECT_EQ(tap.counter, 0);  // every window closes
}

INSTANTIATE_TEST_SUITE_P(
    Util, DoubleTap,
    ::testing::Values(TapCase{"TwoPressesATenthApart", {0, 6}, 1, 0},
                      TapCase{"AThirdPressStartsANewWindow", {0, 6, 30}, 1, 1},
                      // The reset scheduled at 0 s clears the window of the press at 0.25 s at 0.3 s,
                      // so the press at 0.35 s starts another instead of completing a double tap.
                      TapCase{"TheFirstResetCutsALaterWindowShort", {0, 6, 15, 21}, 1, 1},
                      TapCase{"ASinglePress", {0}, 0, 1}, TapCase{"TooSlow", {0, 24}, 0, 1}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(UtilInput, AFingerIsThePrimaryPointerWhenItIsTheOnlyOne) {
  TapRig rig;
  auto& [e, o, input, tap, in] = rig;
  in.pointerDown(1, {100, 100});
  e.step();
  EXPECT_EQ(tap.counter, 1);
  in.pointerDown(2, {900, 100});  // a second finger while the first holds: not primary
  e.step();
  EXPECT_EQ(tap.counter, 1);
  in.pointerUp(1);
  in.pointerUp(2);
  e.step();
  in.pointerDown(1, {100, 100});
  e.step();
  EXPECT_TRUE(input.zoomPress);
}

TEST(UtilInput, ADoubleTapWithoutAnInputComponentOnlyLogs) {
  Engine e;
  auto& tap = e.createObject("Zoom").addComponent<DoubleClickControl>();
  tap.Click();
  tap.Click();
  EXPECT_EQ(e.log().count("Double Clikckkc"), 1u);
  EXPECT_EQ(e.log().count("True"), 0u);
}

TEST(UtilInput, TheSprintIndicatorRunsFastWhileThePlayerSprints) {
  Engine e;
  auto& walker = e.createObject("Player").addComponent<PlayerWalker>();
  walker.setEnabled(false);  // its sprint state is the test's
  SceneObject& icon = e.createObject("Icon");
  auto& animator = icon.addComponent<Animator>();
  auto& rotator = e.createObject("Indicator").addComponent<JoystickRotator>();
  rotator.walk = &icon;
  e.step();
  EXPECT_EQ(rotator.fpswalker.get(), &walker);
  EXPECT_FLOAT_EQ(animator.speed, 0.5f);
  walker.sprintActive = true;
  e.step();
  EXPECT_FLOAT_EQ(animator.speed, 5.0f);
  walker.sprintActive = false;
  e.step();
  EXPECT_FLOAT_EQ(animator.speed, 0.5f);
}

struct FpsFixture : ::testing::Test {
  Engine e;
  SceneObject& o = e.createObject("Fps");
  TextLabel& label = o.addComponent<TextLabel>();
  FPScount& fps = o.addComponent<FPScount>();
};

TEST_F(FpsFixture, ASteadySixtyFramesASecondReads60) {
  e.runFrames(29);
  EXPECT_EQ(label.text, "");
  e.step();  // 0.5 s
  EXPECT_EQ(label.text, "60.00 FPS");
  EXPECT_EQ(fps.frames, 0);
  // Slow motion scales the frame time, not the real frame rate.
  label.text.clear();
  e.setTimeScale(0.5f);
  e.runFrames(62);
  EXPECT_EQ(label.text, "60.00 FPS");
}

TEST_F(FpsFixture, TheReadoutAveragesTheSamplesOfItsInterval) {
  e.runFrames(10);  // 10 samples of 60
  for (int i = 0; i < 9; ++i) e.step(1.0 / 30);
  EXPECT_EQ(label.text, "");
  e.step(1.0 / 30);  // 10 of 30: 0.5 s in all
  EXPECT_EQ(label.text, "45.00 FPS");  // a mean of samples, not of time
}

TEST_F(FpsFixture, AHalfRoundsAwayFromZero) {
  e.step();  // started
  fps.updateInterval = fps.timeleft = 7.875f;
  fps.accum = 0;
  fps.frames = 0;
  // 31 samples of 4 frames a second and one of 8: 132 / 32 = 4.125 exactly.
  for (int i = 0; i < 31; ++i) e.step(0.25);
  EXPECT_EQ(label.text, "");
  e.step(0.125);
  EXPECT_EQ(label.text, "4.13 FPS");
}

TEST_F(FpsFixture, FramesWhilePausedAreNoSamples) {
  e.runFrames(15);
  e.setTimeScale(0);
  e.runFrames(100);
  EXPECT_EQ(fps.frames, 15);
  EXPECT_NEAR(fps.timeleft, 0.25f, 1e-5f);
  e.setTimeScale(1);
  e.runFrames(15);
  EXPECT_EQ(label.text, "60.00 FPS");
}

TEST(UtilInput, TheInstantFrameRateIsAPlainNumber) {
  Engine e;
  SceneObject& o = e.createObject("Rate");
  auto& label = o.addComponent<TextLabel>();
  auto& rate = o.addComponent<FrameRateCount>();
  rate._text = &label;
  e.runFrames(3);
  EXPECT_EQ(label.text, "60");
  for (int i = 0; i < 200; ++i) e.step(1.0 / 25);
  EXPECT_NEAR(std::stof(label.text), 25, 1e-3f);
  e.setTimeScale(0);  // the smoothed frame time falls toward 0: the readout climbs, never to "inf"
  for (int i = 0; i < 1000; ++i) {
    e.step();
    ASSERT_TRUE(std::isfinite(std::stof(label.text))) << label.text;
  }
}

}  // namespace
