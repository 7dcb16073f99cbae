#pragma once
// A gamepad, as the desktop's game-controller backend reports it: the sticks
// move and look (past a dead zone), the triggers fire and aim, the buttons
// press the input component's buttons. It plays through the same Input as
// every other device, before each frame's snapshot, and says when it is in
// use (so the on-screen controls step aside).
//
//   A jump        B crouch        X reload       Y weapon switch
//   LB grenade    RB use          LT aim         RT fire
//   left stick press: sprint      right stick press: camera (third person)
//   d-pad left/right: lean        d-pad down: prone      Start, Back: the back key

#include <array>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace vantor {

enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class PadButton {
  A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

class Gamepad : public EngineSystem {
 public:
  // After the input script, before the snapshot: what it feeds counts in this frame.
  static constexpr SystemPlace kPlace{SystemStep::Input, 15, "gamepad"};
  explicit Gamepad(Engine& engine) : engine_(engine) {}
  static Gamepad& of(Engine& e) { return e.system<Gamepad>(); }

  float deadZone = 0.2f;   // stick deflections below this count as none
  float lookSpeed = 60;    // look axis units per second at full deflection (120 degrees a second at the mouse-look's 2)

  /// Plugged in or out; unplugged, it lets go of everything it held.
  void setConnected(bool on);
  bool connected() const { return connected_; }
  /// Sticks -1..1 (up and right positive), triggers 0..1.
  void setAxis(PadAxis axis, float value);
  void setButton(PadButton button, bool down);

  void run() override;

 private:
  void press(int slot, const char* name, bool down);
  void releaseAll();
  Engine& engine_;
  bool connected_ = false;
  std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes_{};
  std::array<bool, static_cast<std::size_t>(PadButton::Count)> buttons_{};
  // What it holds: one key per button and trigger, resolved when pressed.
  static constexpr int kSlots = static_cast<int>(PadButton::Count) + 2;
  std::array<int, kSlots> heldKeys_{};
  Vec2 moveSent_{};
};

}  // namespace vantor
