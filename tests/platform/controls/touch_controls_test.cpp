// The on-screen controls: the stick that appears under the thumb, the look
// area, buttons that hold their keys, several fingers at once, and the
// controls stepping aside for a gamepad or the mouse.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/shooter/player_input.h"
#include "platform/ui/ui_system.h"

namespace vantor {
namespace {

RectArea& rect(SceneObject& o, float ax0, float ay0, float ax1, float ay1, RectArea::Box off) {
  auto& r = o.addComponent<RectArea>();
  r.anchorMinX = ax0, r.anchorMinY = ay0, r.anchorMaxX = ax1, r.anchorMaxY = ay1;
  r.offsetMinX = off.x0, r.offsetMinY = off.y0, r.offsetMaxX = off.x1, r.offsetMaxY = off.y1;
  return r;
}

// A layout like the game's: the stick on the left half, the look area on the
// right half, fire buttons on both sides and a jump button at the bottom right.
class Touch : public ::testing::Test {
 protected:
  Engine e;
  Input& in = Input::of(e);
  PlayerInput& input = e.createObject("Player").addComponent<PlayerInput>();
  SceneObject& root = e.createObject("TouchControls");
  TouchControls& controls = root.addComponent<TouchControls>();
  SceneObject& stickObj = e.createObject("Stick", &root.transform());
  TouchStick& stick = stickObj.addComponent<TouchStick>();
  SceneObject& base = e.createObject("Base", &stickObj.transform());
  SceneObject& knob = e.createObject("Knob", &base.transform());
  SceneObject& lookObj = e.createObject("LookArea", &root.transform());
  SceneObject& fireRight = e.createObject("FireRight", &root.transform());
  SceneObject& fireLeft = e.createObject("FireLeft", &root.transform());
  SceneObject& jump = e.createObject("Jump", &root.transform());

  void SetUp() override {
    rect(root, 0, 0, 1, 1, {0, 0, 0, 0});
    rect(stickObj, 0, 0, 0.5f, 1, {0, 0, 0, 0});
    rect(base, 0, 0, 0, 0, {100, 100, 260, 260});  // resting centre (180, 180)
    base.addComponent<Image>();
    rect(knob, 0.5f, 0.5f, 0.5f, 0.5f, {-30, -30, 30, 30});
    stick.stickBase = &base;
    stick.stickKnob = &knob;
    rect(lookObj, 0.5f, 0, 1, 1, {0, 0, 0, 0}).blocksPointer = true;
    lookObj.addComponent<TouchLookArea>();
    rect(fireRight, 1, 0, 1, 0, {-200, 100, -80, 220});  // centre (1140, 160) on 1280 x 720
    rect(fireLeft, 0, 0.5f, 0, 0.5f, {40, 0, 160, 120});  // centre (100, 420)
    rect(jump, 1, 0, 1, 0, {-320, 20, -220, 120});      // centre (1010, 70)
    for (auto [o, name] : {std::pair{&fireRight, "Fire"}, std::pair{&fireLeft, "Fire"}, std::pair{&jump, "Jump"}}) {
      auto& b = o->addComponent<TouchButton>();
      b.button = name;
      b.lookWhileHeld = std::string(name) == "Fire";
      o->addComponent<Image>();
    }
    e.step();
  }
  Vec2 centreOf(SceneObject& o) { return UiSystem::of(e).boxOf(*o.getComponent<RectArea>())->centre(); }
};

TEST_F(Touch, TheStickAppearsUnderTheThumbAndPushesUpToItsRadius) {
  in.pointerDown(1, {300, 400});
  e.step();
  EXPECT_TRUE(stick.held);
  Vec2 c = centreOf(base);
  EXPECT_NEAR(c.x, 300, 1e-3f);
  EXPECT_NEAR(c.y, 400, 1e-3f);
  struct Case {
    Vec2 thumb, push;
  } cases[] = {{{340, 400}, {(0.5f - 0.12f) / 0.88f, 0}},  // half way right
               {{380, 400}, {1, 0}},                       // the full radius
               {{300, 200}, {0, -1}},                      // beyond it: still 1
               {{305, 400}, {0, 0}},                       // inside the dead zone
               {{300 - 60, 400 + 80}, {-0.6f, 0.8f}}};
  for (const Case& k : cases) {
    in.pointerMove(1, k.thumb);
    e.step();
    EXPECT_NEAR(stick.value.x, k.push.x, 1e-4f) << k.thumb.x << "," << k.thumb.y;
    EXPECT_NEAR(stick.value.y, k.push.y, 1e-4f) << k.thumb.x << "," << k.thumb.y;
    e.step();  // the input component reads it in the next frame
    EXPECT_NEAR(input.moveX, k.push.x, 1e-4f);
    EXPECT_NEAR(input.moveY, k.push.y, 1e-4f);
  }
  // The knob shows the push, within reach of the base.
  in.pointerMove(1, {300, 600});
  e.step();
  Vec2 k = centreOf(knob);
  EXPECT_NEAR(k.x, 300, 1e-3f);
  EXPECT_NEAR(k.y, 480, 1e-3f);
}

TEST_F(Touch, AStickReleasedOutsideItsAreaReturnsToCentre) {
  in.pointerDown(1, {200, 200});
  e.step();
  in.pointerMove(1, {900, 200});  // over the look area, far right
  e.step();
  EXPECT_FLOAT_EQ(stick.value.x, 1.0f);
  in.pointerUp(1, {900, 200});
  e.step();
  e.step();
  EXPECT_FALSE(stick.held);
  EXPECT_EQ(stick.value, Vec2{});
  EXPECT_EQ(input.moveX, 0);
  EXPECT_EQ(input.moveY, 0);
  Vec2 c = centreOf(base);
  EXPECT_NEAR(c.x, 180, 1e-3f);
  EXPECT_NEAR(c.y, 180, 1e-3f);
  Vec2 k = centreOf(knob);
  EXPECT_NEAR(k.x, 180, 1e-3f);
  EXPECT_NEAR(k.y, 180, 1e-3f);
  EXPECT_EQ(in.getAxis("Mouse X"), 0);  // the slide over the look area turned nothing
}

TEST_F(Touch, TwoFingersSteerAndLookAtOnce) {
  in.pointerDown(1, {200, 300});
  in.pointerDown(2, {900, 400});
  e.step();
  in.pointerMove(1, {200, 380});
  in.pointerMove(2, {950, 380});
  e.step();
  e.step();
  EXPECT_FLOAT_EQ(input.moveY, 1);
  in.pointerMove(2, {1000, 360});
  e.step();
  e.step();
  EXPECT_FLOAT_EQ(input.moveY, 1);  // still held
  EXPECT_NEAR(input.lookX, 5, 1e-4f);  // 50 pixels at 0.1
  EXPECT_NEAR(input.lookY, -2, 1e-4f);
  // A second thumb on the stick area is not the stick's: the first keeps steering.
  in.pointerDown(3, {100, 600});
  e.step();
  EXPECT_EQ(UiSystem::of(e).ownerOf(3), nullptr);
  EXPECT_TRUE(stick.held);
}

TEST_F(Touch, AFingerSlidingFromTheLookAreaOverAButtonKeepsLooking) {
  in.pointerDown(1, {900, 300});
  e.step();
  Vec2 j = centreOf(jump);
  in.pointerMove(1, j);
  e.step();
  in.pointerMove(1, {j.x + 10, j.y});
  in.pointerUp(1, {j.x + 10, j.y});
  e.step();
  EXPECT_NEAR(input.lookX, (j.x - 900) * 0.1f, 1e-3f);
  e.step();
  EXPECT_NEAR(input.lookX, 1, 1e-4f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(input.jumpPress);
    EXPECT_FALSE(input.jumpHold);
    e.step();
  }
}

TEST_F(Touch, TwoFingersOnTheLookAreaPinchTheWheelInsteadOfLooking) {
  in.pointerDown(1, {800, 300});
  in.pointerDown(2, {1000, 300});
  e.step();
  in.pointerMove(1, {750, 300});
  in.pointerMove(2, {1050, 300});  // 100 pixels further apart
  e.step();
  e.step();  // what the UI step fed counts in the next frame
  EXPECT_NEAR(in.getAxis("Mouse Scroll Wheel"), 1.0f, 1e-4f);
  EXPECT_EQ(in.getAxis("Mouse X"), 0);
  in.pointerMove(2, {1000, 300});  // closer: the wheel back
  e.step();
  e.step();
  EXPECT_NEAR(in.getAxis("Mouse Scroll Wheel"), -0.5f, 1e-4f);
  in.pointerUp(1);
  e.step();
  in.pointerMove(2, {1020, 300});  // alone again: it looks
  e.step();
  e.step();
  EXPECT_NEAR(in.getAxis("Mouse X"), 2, 1e-4f);
  EXPECT_EQ(in.getAxis("Mouse Scroll Wheel"), 0);
}

TEST_F(Touch, ButtonsHoldTheirKeysWhileAFingerIsOnThem) {
  // A tap within one frame is a press.
  Vec2 j = centreOf(jump);
  in.pointerDown(1, j);
  in.pointerUp(1, j);
  e.step();
  e.step();
  EXPECT_TRUE(input.jumpPress);
  e.step();
  EXPECT_FALSE(input.jumpPress);
  EXPECT_FALSE(input.jumpHold);

  // Both fire buttons: fire is held until the last lifts, and slides turn the view.
  in.pointerDown(1, centreOf(fireRight));
  e.step();
  EXPECT_EQ(fireRight.getComponent<Image>()->colour.a, 0.6f);  // pressed
  in.pointerDown(2, centreOf(fireLeft));
  in.pointerMove(1, {centreOf(fireRight).x - 30, 160});
  e.step();
  e.step();
  EXPECT_TRUE(input.fireHold);
  EXPECT_NEAR(input.lookX, -3, 1e-4f);
  in.pointerUp(1);
  e.step();
  e.step();
  EXPECT_TRUE(input.fireHold);
  EXPECT_EQ(fireRight.getComponent<Image>()->colour.a, 1.0f);
  in.pointerUp(2);
  e.step();
  e.step();
  EXPECT_FALSE(input.fireHold);
  EXPECT_EQ(PlayerControls::of(e).holders(input.fireKey), 0);

  // A rebinding of the input component moves the on-screen button with it.
  input.jumpKey = 'j';
  in.pointerDown(1, j);
  e.step();
  e.step();
  EXPECT_TRUE(input.jumpHold);
  EXPECT_TRUE(in.getKey('j'));
  in.pointerUp(1);
}

TEST_F(Touch, TheControlsStepAsideForAGamepadOrTheMouseAndComeBackAtTheNextTouch) {
  in.pointerDown(1, centreOf(fireRight));
  in.pointerDown(2, {200, 200});
  e.step();
  in.pointerMove(2, {280, 200});
  e.step();
  PlayerControls::of(e).used(PlayerControls::Device::Gamepad);
  e.step();
  EXPECT_FALSE(controls.shown);
  EXPECT_FALSE(fireRight.activeSelf());
  EXPECT_FALSE(stickObj.activeSelf());
  e.step();
  EXPECT_FALSE(input.fireHold);  // hidden controls let go
  EXPECT_EQ(input.moveX, 0);
  in.pointerUp(1);
  in.pointerUp(2);
  e.step();
  // A click of the mouse is no touch; a finger is.
  in.pointerDown(Pointer::kMouse, {900, 300});
  in.pointerUp(Pointer::kMouse, {900, 300});
  e.step();
  EXPECT_FALSE(controls.shown);
  in.pointerDown(1, {900, 300});
  e.step();
  EXPECT_TRUE(controls.shown);
  EXPECT_TRUE(fireRight.activeSelf());
  in.pointerUp(1);
  e.step();
  // What the scene keeps hidden stays hidden.
  jump.setActive(false);
  PlayerControls::of(e).used(PlayerControls::Device::Mouse);
  e.step();
  in.pointerDown(1, {900, 300});
  e.step();
  EXPECT_TRUE(fireRight.activeSelf());
  EXPECT_FALSE(jump.activeSelf());
}

TEST_F(Touch, PushingTheStickFarForwardSprintsAndLightsItsRing) {
  Image& ring = *base.getComponent<Image>();
  const Colour rest{0.2f, 0.3f, 0.4f, 0.35f};
  ring.colour = rest;
  in.pointerDown(1, {200, 200});
  e.step();
  in.pointerMove(1, {210, 200 + 80 * 1.7f});
  e.step();
  e.step();
  EXPECT_TRUE(stick.sprinting);
  EXPECT_TRUE(input.sprintHold);
  EXPECT_FLOAT_EQ(input.moveY, std::sin(std::atan2(136.0f, 10.0f)));
  EXPECT_EQ(ring.colour, stick.sprintColour);
  in.pointerMove(1, {200, 260});
  e.step();
  e.step();
  EXPECT_FALSE(input.sprintHold);
  EXPECT_EQ(ring.colour, rest);
  in.pointerMove(1, {200 + 80 * 1.7f, 200});  // far to the side: no sprint
  e.step();
  e.step();
  EXPECT_FALSE(input.sprintHold);
  in.pointerMove(1, {200, 200 + 80 * 1.7f});  // lifted while sprinting: the ring goes out
  e.step();
  in.pointerUp(1);
  e.step();
  EXPECT_EQ(ring.colour, rest);
}

TEST_F(Touch, TheLayoutFollowsAWiderScreen) {
  in.setScreenSize({1560, 720});
  e.step();
  EXPECT_NEAR(centreOf(fireRight).x, 1560 - 140, 1e-3f);  // anchored to the right edge
  EXPECT_NEAR(centreOf(fireLeft).x, 100, 1e-3f);
  // A screen of twice the pixels: the same layout at twice the size, and the same look per swipe.
  in.setScreenSize({2560, 1440});
  e.step();
  EXPECT_NEAR(centreOf(fireRight).x, 2 * 1140, 1e-3f);
  in.pointerDown(1, {1800, 800});
  e.step();
  in.pointerMove(1, {1900, 800});
  e.step();
  e.step();
  EXPECT_NEAR(input.lookX, 5, 1e-4f);
}

}  // namespace
}  // namespace vantor
