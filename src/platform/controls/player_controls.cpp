#include "platform/controls/player_controls.h"

namespace vantor {

void PlayerControls::holdKey(int key) {
  if (!valid(key)) return;
  if (holds_[static_cast<std::size_t>(key)]++ == 0) Input::of(engine_).pressKey(key);
}

void PlayerControls::releaseKey(int key) {
  if (!valid(key) || holds_[static_cast<std::size_t>(key)] == 0) return;
  if (--holds_[static_cast<std::size_t>(key)] == 0) Input::of(engine_).releaseKey(key);
}

}  // namespace vantor
