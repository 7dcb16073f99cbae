#pragma once
// An on-screen button of the player's controls: fire, zoom, jump, crouch,
// reload, weapon switch, use, camera, grenade... It holds its button's key
// while a finger is on it, so a tap is a press and a hold is a hold, exactly
// as the keyboard plays.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui.h"

namespace vantor {

/// Holds the key of the input component's button `button` (its current
/// binding, read when a finger lands) while any finger that landed on it is
/// down, wherever that finger slides. A fire button (`lookWhileHeld`) also
/// turns the view while the thumb slides, as phone shooters do. Its image
/// takes `pressedColour` while held.
class TouchButton : public Component, public PointerHandler {
 public:
  std::string button;          // "Fire", "Zoom", "SelectNext", "Jump", "Crouch", "Prone", "Sprint",
                               // "LeanLeft", "LeanRight", "Use", "Camera", "Grenade", "Reload"
  int key = -1;                // a key of its own instead; -1: the button's key
  bool lookWhileHeld = false;  // a sliding thumb turns the view
  float lookSensitivity = 0.1f;  // look axis units per reference pixel of slide
  Colour pressedColour{1, 1, 1, 0.6f};

  /// Fingers on it now.
  int fingers() const { return static_cast<int>(held_.size()); }

  bool onPointerDown(const PointerEvent& e) override;
  void onPointerMove(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  /// Hidden or switched off, it lets go of everything it holds.
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(TouchButton::button))
        .field(VANTOR_FIELD(TouchButton::key))
        .field(VANTOR_FIELD(TouchButton::lookWhileHeld))
        .field(VANTOR_FIELD(TouchButton::lookSensitivity))
        .field(VANTOR_FIELD(TouchButton::pressedColour));
  }

 private:
  struct Held {
    int pointer;
    int key;
  };
  void release(std::size_t index);
  std::vector<Held> held_;
  Colour restColour_;
};

}  // namespace vantor
