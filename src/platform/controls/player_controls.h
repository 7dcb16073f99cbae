#pragma once
// What the player's devices share: the keys that several on-screen controls
// may hold at once (two fire buttons, two fingers on one button), and which
// kind of device the player used last, so the on-screen controls can step
// aside while a gamepad or the mouse plays and come back at the next touch.
//
// Every device feeds the same Input (keys, "Horizontal"/"Vertical",
// "Mouse X"/"Mouse Y"), so the input component reads them all alike. What a
// control holds or moves between two frames counts in the next snapshot.

#include <array>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/shooter/player_input.h"

namespace vantor {

class PlayerControls : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 50, "player controls"};
  explicit PlayerControls(Engine& engine) : engine_(engine) {}
  static PlayerControls& of(Engine& e) { return e.system<PlayerControls>(); }

  /// A holder presses `key`: it goes down in Input with the first holder.
  void holdKey(int key);
  /// A holder lets go: the key goes up with the last.
  void releaseKey(int key);
  int holders(int key) const { return valid(key) ? holds_[static_cast<std::size_t>(key)] : 0; }

  enum class Device { Touch, Mouse, Gamepad };
  /// A backend saw the player use a device.
  void used(Device d) { last_ = d; }
  Device lastUsed() const { return last_; }
  /// The on-screen controls show until a gamepad or the mouse is used, and again after the next touch.
  bool touchControlsShown() const { return last_ == Device::Touch; }

  // ---- the desktop's mouse ----
  /// A player plays: an input component is in the running scene, time runs
  /// (no pause or end screen) and nothing holds the game (a full-screen ad).
  bool playing();
  /// The mouse belongs to the game (captured, moving the view) while a
  /// player plays, unless Escape let it go; a click takes it back, and so
  /// does the next stretch of play after a pause.
  bool wantsMouseCaptured();
  /// Escape was pressed: the mouse is let go.
  void escapePressed() { released_ = true; }
  /// A click in the window while the mouse is free and a player plays: it is taken again.
  void clickedToPlay() { released_ = false; }

 private:
  static bool valid(int key) { return key >= 0 && key < Key::Count; }
  Engine& engine_;
  std::array<int, Key::Count> holds_{};
  Device last_ = Device::Touch;
  Ref<PlayerInput> player_;  // the running scene's, looked up while none is known
  bool released_ = false;
};

}  // namespace vantor
