#pragma once
// The bot's hands: everything it does goes into the same Input a player's
// keys, mouse and fingers feed, between two frames, so the game sees it in
// the next snapshot exactly as it would see a player's.

#include <set>

#include "platform/input/input.h"

namespace vantor {

class BotHands {
 public:
  explicit BotHands(Input& input) : input_(input) {}

  /// Holds `key` down (true) or lets it go; nothing when it already is so.
  void hold(int key, bool down);
  /// Whether `key` is held down.
  bool held(int key) const { return held_.contains(key); }
  /// Presses `key` for one frame (it goes up again at the next call of letGoOfTaps).
  void tap(int key);
  /// The movement stick's push: strafe and forward, -1 to 1 each.
  void move(float strafe, float forward);
  /// Turns the view by this frame's look movement (the "Mouse X" and "Mouse Y" axes).
  void look(float x, float y);
  /// A finger that lands and lifts at a screen point (pixels, origin bottom
  /// left) within one frame: a tap, which the UI step turns into a click.
  void tapScreen(Vec2 at);

  /// Lifts the keys tapped in the last frame; called once per frame before acting.
  void letGoOfTaps();
  /// Lets go of every key and centres the stick.
  void releaseAll();

 private:
  Input& input_;
  std::set<int> held_;
  std::set<int> tapped_;
  float strafe_ = 0, forward_ = 0;
};

}  // namespace vantor
