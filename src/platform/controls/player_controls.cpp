/*
 * Counts the holders of each key so that Input gets one press with the first and one release with
 * the last, and works out whether play should capture the mouse.
 */
#include "platform/controls/player_controls.h"

namespace vantor {

void PlayerControls::holdKey(int key) {
  if (!valid(key)) return;
  if (holds_[static_cast<std::size_t>(key)]++ == 0) Input::of(engine_).pressKey(key);
}

void PlayerControls::releaseKey(int key) {
  // A release with no matching hold is dropped, so the count can't fall below zero.
  if (!valid(key) || holds_[static_cast<std::size_t>(key)] == 0) return;
  if (--holds_[static_cast<std::size_t>(key)] == 0) Input::of(engine_).releaseKey(key);
}

bool PlayerControls::playing() {
  if (!player_) player_ = engine_.findFirst<PlayerInput>();
  const PlayerInput* in = player_.get();
  return in && in->isActiveAndEnabled() && engine_.timeScale() > 0 && !engine_.gameHeld();
}

bool PlayerControls::wantsMouseCaptured() {
  if (!playing()) {
    released_ = false;  // after a pause, play takes the mouse again
    return false;
  }
  return !released_;
}

}  // namespace vantor
