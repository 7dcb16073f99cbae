/*
 * Turns fingers on a button into key holds: a landing finger is stored with the key it pressed,
 * and lifting it or disabling the component releases that same key through PlayerControls.
 */
#include "platform/controls/touch_button.h"

#include <algorithm>

#include "platform/controls/player_controls.h"
#include "platform/controls/touch_look.h"
#include "platform/shooter/player_input.h"

namespace vantor {

bool TouchButton::onPointerDown(const PointerEvent& e) {
  int k = key;
  if (k < 0)
    if (const PlayerInput* in = engine().findFirst<PlayerInput>()) k = in->keyFor(button);
  // Just the first finger saves the colour; a second would save the pressed colour as the resting
  // one.
  if (held_.empty())
    if (Image* image = object().getComponent<Image>()) {
      restColour_ = image->colour;
      image->colour = pressedColour;
    }
  // The key is kept per finger, so a binding changed during the hold still releases the key that
  // went down.
  held_.push_back({e.pointer, k});
  PlayerControls::of(engine()).holdKey(k);  // a key the game has not: nothing
  return true;
}

void TouchButton::onPointerMove(const PointerEvent& e) {
  if (lookWhileHeld) addTouchLook(engine(), e.delta, lookSensitivity);
}

void TouchButton::onPointerUp(const PointerEvent& e) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.pointer == e.pointer; });
  if (it != held_.end()) release(static_cast<std::size_t>(it - held_.begin()));
}

void TouchButton::onDisable() {
  while (!held_.empty()) release(held_.size() - 1);
}

void TouchButton::release(std::size_t index) {
  PlayerControls::of(engine()).releaseKey(held_[index].key);
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
  if (held_.empty())
    if (Image* image = object().getComponent<Image>()) image->colour = restColour_;
}

}  // namespace vantor
