#pragma once
// A gamepad, as the desktop's game-controller backend reports it: the sticks
// move and look (past a dead zone), the triggers fire and aim, the buttons
// press the input component's buttons. It plays through the same Input as
// every other device, before each frame's snapshot, and says when it is in
// use (so the on-screen controls step aside). Any number may be plugged in:
// the one plugged in last plays, and unplugging it hands over to the one
// plugged in before it that is still there.
//
//   A jump        B crouch        X reload       Y weapon switch
//   LB grenade    RB use          LT aim         RT fire
//   left stick press: sprint      right stick press: camera (third person)
//   d-pad left/right: lean        d-pad down: prone      Start, Back: the back key

#include <array>
#include <vector>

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

  /// Pad `id` (the backend's) plugged in: it plays from now on. Unplugged:
  /// the pad that played lets go of everything it held, and the most recent
  /// other one still plugged in plays (as its sticks and buttons are now).
  void connect(int id);
  void disconnect(int id);
  /// Some pad is plugged in.
  bool connected() const { return !pads_.empty(); }
  /// The pad that plays; -1 when none is plugged in.
  int playing() const { return pads_.empty() ? -1 : pads_.back().id; }
  int count() const { return static_cast<int>(pads_.size()); }
  /// Pad `id`'s sticks -1..1 (up and right positive), triggers 0..1; a pad not plugged in is ignored.
  void setAxis(int id, PadAxis axis, float value);
  void setButton(int id, PadButton button, bool down);

  // One pad, id 0 (tests, and backends with a single pad).
  void setConnected(bool on) { on ? connect(0) : disconnect(0); }
  void setAxis(PadAxis axis, float value) { setAxis(0, axis, value); }
  void setButton(PadButton button, bool down) { setButton(0, button, down); }

  void run() override;

 private:
  void press(int slot, const char* name, bool down);
  void releaseAll();
  struct Pad {
    int id;
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> buttons{};
  };
  Pad* find(int id);
  Engine& engine_;
  std::vector<Pad> pads_;  // in the order they were plugged in; the last plays
  // What the playing pad holds: one key per button and trigger, resolved when pressed.
  static constexpr int kSlots = static_cast<int>(PadButton::Count) + 2;
  std::array<int, kSlots> heldKeys_{};
  Vec2 moveSent_{};
};

}  // namespace vantor
