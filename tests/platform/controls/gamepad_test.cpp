// A gamepad plays through the same input as the other devices; the desktop's
// mouse is the game's while a player plays.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/controls/gamepad.h"
#include "platform/shooter/player_input.h"

namespace vantor {
namespace {

struct Pad : ::testing::Test {
  Engine e;
  PlayerInput& input = e.createObject("Player").addComponent<PlayerInput>();
  Gamepad& pad = Gamepad::of(e);
  void SetUp() override {
    pad.setConnected(true);
    e.step();
  }
};

TEST_F(Pad, TheSticksMoveAndLookPastTheDeadZone) {
  struct Case {
    float x, y, moveX, moveY;
  } cases[] = {{0.1f, 0.15f, 0, 0}, {0, 1, 0, 1}, {0, -0.6f, 0, -0.5f}, {1, 1, 0.70710677f, 0.70710677f}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    pad.setAxis(PadAxis::LeftX, c.x);
    pad.setAxis(PadAxis::LeftY, c.y);
    e.step();
    e.step();
    EXPECT_NEAR(input.moveX, c.moveX, 1e-5f) << c.x << "," << c.y;
    EXPECT_NEAR(input.moveY, c.moveY, 1e-5f) << c.x << "," << c.y;
  }
  // At rest it leaves the movement axes to the keys.
  Input::of(e).setAxis("Vertical", 1);
  e.step();
  e.step();
  EXPECT_FLOAT_EQ(input.moveY, 1);
  Input::of(e).setAxis("Vertical", 0);
  // Full right on the right stick turns at the look speed over the frame's real time.
  pad.setAxis(PadAxis::RightX, 1);
  e.step();
  EXPECT_NEAR(input.lookX, 60.0f / 60, 1e-4f);
  pad.setAxis(PadAxis::RightX, 0.1f);
  e.step();
  EXPECT_EQ(input.lookX, 0);
}

TEST_F(Pad, TriggersAndButtonsPressTheInputComponentsButtons) {
  pad.setAxis(PadAxis::RightTrigger, 0.6f);
  pad.setButton(PadButton::A, true);
  e.step();
  EXPECT_TRUE(input.fireHold);
  EXPECT_TRUE(input.jumpPress);
  pad.setAxis(PadAxis::RightTrigger, 0.45f);  // not yet let go
  pad.setButton(PadButton::A, false);
  e.step();
  EXPECT_TRUE(input.fireHold);
  EXPECT_FALSE(input.jumpHold);
  pad.setAxis(PadAxis::RightTrigger, 0.2f);
  pad.setAxis(PadAxis::LeftTrigger, 1);
  pad.setButton(PadButton::RightStick, true);
  pad.setButton(PadButton::DpadRight, true);
  e.step();
  EXPECT_FALSE(input.fireHold);
  EXPECT_TRUE(input.zoomPress);
  EXPECT_TRUE(input.cameraHold);
  EXPECT_TRUE(input.leanRightHold);
  pad.setButton(PadButton::Start, true);
  e.step();
  EXPECT_TRUE(Input::of(e).getKeyDown(Key::Escape));
  EXPECT_EQ(PlayerControls::of(e).lastUsed(), PlayerControls::Device::Gamepad);
  // Unplugged mid-game, it lets go of all of it.
  pad.setConnected(false);
  e.step();
  EXPECT_FALSE(input.cameraHold);
  EXPECT_FALSE(input.leanRightHold);
  EXPECT_FALSE(Input::of(e).getKey(Key::Escape));
  // Plugged in again, it plays again.
  pad.setConnected(true);
  pad.setButton(PadButton::X, true);
  e.step();
  EXPECT_TRUE(input.reloadPress);
}

TEST(Gamepads, TheOnePluggedInLastPlaysAndUnpluggingItHandsOver) {
  Engine e;
  PlayerInput& input = e.createObject("Player").addComponent<PlayerInput>();
  Gamepad& pads = Gamepad::of(e);
  pads.connect(7);
  pads.connect(3);
  pads.connect(9);
  EXPECT_EQ(pads.count(), 3);
  EXPECT_EQ(pads.playing(), 9);
  pads.setButton(7, PadButton::DpadLeft, true);  // resting on lean: not its turn
  pads.setButton(9, PadButton::A, true);
  pads.setAxis(9, PadAxis::RightTrigger, 1);
  pads.setAxis(9, PadAxis::LeftY, 1);
  e.step();
  e.step();
  EXPECT_TRUE(input.jumpHold && input.fireHold);
  EXPECT_FALSE(input.leanLeftHold);
  EXPECT_FLOAT_EQ(input.moveY, 1);
  // Unplugged: it lets go, and the most recent pad still there (3) plays.
  pads.disconnect(9);
  EXPECT_EQ(pads.playing(), 3);
  e.step();
  e.step();
  EXPECT_FALSE(input.jumpHold || input.fireHold);
  EXPECT_FLOAT_EQ(input.moveY, 0);
  pads.setButton(3, PadButton::DpadRight, true);
  e.step();
  EXPECT_TRUE(input.leanRightHold);
  // Unplugging one that does not play changes nothing; the last one hands over to nobody.
  pads.disconnect(7);
  pads.disconnect(42);
  EXPECT_EQ(pads.playing(), 3);
  pads.disconnect(3);
  EXPECT_FALSE(pads.connected());
  e.step();
  EXPECT_FALSE(input.leanRightHold);
  // A pad plugged in again plays at once, over the one that played.
  pads.connect(7);
  pads.connect(3);
  pads.setButton(7, PadButton::A, true);
  pads.connect(7);
  e.step();
  EXPECT_EQ(pads.playing(), 7);
  EXPECT_TRUE(input.jumpHold);
}

TEST(DesktopMouse, IsTheGamesWhileAPlayerPlaysUntilEscapeOrAPause) {
  Engine e;
  PlayerControls& controls = PlayerControls::of(e);
  EXPECT_FALSE(controls.wantsMouseCaptured());  // a menu: no player
  SceneObject& player = e.createObject("Player");
  player.addComponent<PlayerInput>();
  EXPECT_TRUE(controls.wantsMouseCaptured());
  controls.escapePressed();
  EXPECT_FALSE(controls.wantsMouseCaptured());
  controls.clickedToPlay();
  EXPECT_TRUE(controls.wantsMouseCaptured());
  controls.escapePressed();
  e.setTimeScale(0);  // the pause screen
  EXPECT_FALSE(controls.wantsMouseCaptured());
  e.setTimeScale(1);  // resumed: the mouse is taken again
  EXPECT_TRUE(controls.wantsMouseCaptured());
  player.setActive(false);
  EXPECT_FALSE(controls.wantsMouseCaptured());
}

}  // namespace
}  // namespace vantor
