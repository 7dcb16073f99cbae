#pragma once
// The player's controls as the rest of the framework reads them: the
// movement stick, the look swipe and the on-screen buttons (fire, zoom,
// weapon switch, jump, crouch, prone, sprint, lean, use, camera, grenade,
// reload). The touch backend feeds the stick to the "Horizontal" and
// "Vertical" axes, the swipe to "Mouse X" and "Mouse Y", and each button to
// a key, so a keyboard plays the same way (W, A, S and D move as the stick).
//
// It reads the input once per frame. A reader placed after it (in component
// order) sees this frame's values, one placed before it last frame's; each
// press is seen exactly once either way.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/input/input.h"

namespace vantor {

class PlayerInput : public Component {
 public:
  // ---- movement keys: held, they push as the stick does (the stick and the keys add up, within -1..1) ----
  int forwardKey = 'w';
  int backKey = 's';
  int leftKey = 'a';
  int rightKey = 'd';

  // ---- which key each virtual button is ----
  int fireKey = Key::Mouse0;
  int zoomKey = Key::Mouse1;
  int selectNextKey = Key::Tab;  // the weapon-switch button
  int jumpKey = Key::Space;
  int crouchKey = 'c';
  int proneKey = 'x';
  int sprintKey = Key::LeftShift;
  int leanLeftKey = 'q';
  int leanRightKey = 'e';
  int useKey = 'f';
  int cameraKey = 'v';
  int grenadeKey = 'g';
  int reloadKey = 'r';

  // ---- this frame (written once per frame) ----
  float moveX = 0, moveY = 0;  // the stick: strafe and forward, -1 to 1
  float lookX = 0, lookY = 0;  // the swipe of this frame
  /// Sum of lookX over every frame since the component started, direction
  /// changes included (the tutorial's first step waits on it).
  float lookXTotal = 0;
  bool fireHold = false, firePress = false;
  bool zoomHold = false;
  /// A request to toggle aiming: set by the zoom button going down or by a
  /// double tap, and cleared by the iron sights once they acted on it.
  bool zoomPress = false;
  bool selectNextPress = false;
  bool jumpPress = false, jumpHold = false;
  bool crouchPress = false;
  bool pronePress = false;
  bool sprintHold = false;
  bool leanLeftHold = false, leanRightHold = false;
  bool usePress = false;
  bool cameraPress = false, cameraHold = false;
  bool grenadePress = false, grenadeHold = false;
  bool reloadPress = false;
  /// The weapon entry picked with the number keys this frame ('1' is entry
  /// 0, ... '6' entry 5); -1 when none was.
  int selectWeapon = -1;

  /// Signed lean wish: -1 left, +1 right, 0 both or neither.
  float leanInput() const { return (leanRightHold ? 1.0f : 0.0f) - (leanLeftHold ? 1.0f : 0.0f); }

  /// The key that a button is bound to, by the names of TapButton plus
  /// "Sprint", "LeanLeft" and "LeanRight" (on-screen controls press it, so
  /// they play as the keyboard does); -1 for an unknown name.
  int keyFor(std::string_view name) const;

  /// A tap of an on-screen button wired in the scene, by name ("Fire",
  /// "Zoom", "SelectNext", "Jump", "Crouch", "Prone", "Use", "Camera",
  /// "Grenade", "Reload"): in the next frame that button is down and held,
  /// as if its key went down. An unknown name logs a warning and does nothing.
  void TapButton(const std::string& name);

  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(PlayerInput::forwardKey))
        .field(VANTOR_FIELD(PlayerInput::backKey))
        .field(VANTOR_FIELD(PlayerInput::leftKey))
        .field(VANTOR_FIELD(PlayerInput::rightKey))
        .field(VANTOR_FIELD(PlayerInput::fireKey))
        .field(VANTOR_FIELD(PlayerInput::zoomKey))
        .field(VANTOR_FIELD(PlayerInput::selectNextKey))
        .field(VANTOR_FIELD(PlayerInput::jumpKey))
        .field(VANTOR_FIELD(PlayerInput::crouchKey))
        .field(VANTOR_FIELD(PlayerInput::proneKey))
        .field(VANTOR_FIELD(PlayerInput::sprintKey))
        .field(VANTOR_FIELD(PlayerInput::leanLeftKey))
        .field(VANTOR_FIELD(PlayerInput::leanRightKey))
        .field(VANTOR_FIELD(PlayerInput::useKey))
        .field(VANTOR_FIELD(PlayerInput::cameraKey))
        .field(VANTOR_FIELD(PlayerInput::grenadeKey))
        .field(VANTOR_FIELD(PlayerInput::reloadKey));
    c.op(VANTOR_OP(PlayerInput::TapButton));
  }

 private:
  std::uint32_t taps_ = 0;  // buttons tapped since the last frame, one bit each
};

}  // namespace vantor
