/*
 * Translates SDL key and button codes into the game's own, and keeps the arrow keys' held state
 * for the movement axes.
 */
#include "platform/render/input_map.h"

#include <SDL.h>

#include "platform/input/input.h"

namespace vantor {

int gameKeyCode(int windowKey) {
  switch (windowKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::LeftShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::LeftControl;
    default: break;
  }
  if (windowKey >= 'A' && windowKey <= 'Z') return windowKey - 'A' + 'a';
  // SDL's letters are already lower case and pass through here unchanged. Delete (127) and the
  // function keys, which lie far above, get -1.
  if (windowKey >= 32 && windowKey < 127) return windowKey;
  return -1;
}

int gameMouseKey(int windowButton) {
  switch (windowButton) {
    case SDL_BUTTON_LEFT: return Key::Mouse0;
    case SDL_BUTTON_RIGHT: return Key::Mouse1;
    case SDL_BUTTON_MIDDLE: return Key::Mouse2;
    default: return -1;
  }
}

// The bits must match the k constants in the class, which the axes read. Each key has its own bit,
// so left and right together cancel to 0, and releasing one leaves the other working.
bool MoveKeys::set(int windowKey, bool held) {
  unsigned bit = 0;
  switch (windowKey) {
    case SDLK_LEFT: bit = 0x1; break;
    case SDLK_RIGHT: bit = 0x2; break;
    case SDLK_UP: bit = 0x4; break;
    case SDLK_DOWN: bit = 0x8; break;
    default: return false;
  }
  held_ = held ? held_ | bit : held_ & ~bit;
  return true;
}

}  // namespace vantor
