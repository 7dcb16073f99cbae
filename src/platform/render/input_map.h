#pragma once
// How desktop keys reach the game: our key code (input.h) for a window key
// code, and the arrow keys, which hold the "Horizontal" and "Vertical" axes
// as a stick would (W, A, S and D are keys the input component reads).

namespace vantor {

/// The game's key code for a window system key code; -1 for keys the game has no code for.
/// Letters and other printable keys are their lower-case ASCII code; Escape
/// and the phone's back key are both 27.
int gameKeyCode(int windowKey);

/// Pointer button (1 left, 2 middle, 3 right) as a key: Mouse0, Mouse2, Mouse1; -1 for others.
int gameMouseKey(int windowButton);

/// Arrow keys held now, as axis values in -1..1.
class MoveKeys {
 public:
  /// Records a press or release; false if the key moves nothing.
  bool set(int windowKey, bool held);
  float horizontal() const { return axis(kRight, kLeft); }
  float vertical() const { return axis(kUp, kDown); }

 private:
  static constexpr unsigned kLeft = 0x1, kRight = 0x2, kUp = 0x4, kDown = 0x8;
  float axis(unsigned plus, unsigned minus) const {
    return static_cast<float>((held_ & plus) != 0) - static_cast<float>((held_ & minus) != 0);
  }
  unsigned held_ = 0;
};

/// Axis units per pixel of pointer movement ("Mouse X", "Mouse Y").
inline constexpr float kMouseAxisPerPixel = 0.1f;
/// Axis units per wheel notch ("Mouse Scroll Wheel").
inline constexpr float kScrollAxisPerNotch = 0.1f;

}  // namespace vantor
