/*
 * Passes the bot's key, stick, look and touch actions on to the shared Input and remembers which
 * keys it has down, so that a repeated hold sends nothing and releaseAll can lift whatever is
 * left. Held and tapped keys sit in separate sets because taps end at the next letGoOfTaps, while
 * holds last until told otherwise.
 */
#include "bot/bot_hands.h"

namespace vantor {

void BotHands::hold(int key, bool down) {
  if (down == held_.contains(key)) return;
  if (down) {
    held_.insert(key);
    input_.pressKey(key);
  } else {
    held_.erase(key);
    input_.releaseKey(key);
  }
}

void BotHands::tap(int key) {
  // A tap on a held key would be lifted by letGoOfTaps while held_ still counted it as down.
  if (held_.contains(key) || tapped_.contains(key)) return;
  tapped_.insert(key);
  input_.pressKey(key);
}

void BotHands::move(float strafe, float forward) {
  if (strafe != strafe_) input_.setAxis("Horizontal", strafe_ = strafe);
  if (forward != forward_) input_.setAxis("Vertical", forward_ = forward);
}

void BotHands::look(float x, float y) {
  if (x != 0) input_.addAxisDelta("Mouse X", x);
  if (y != 0) input_.addAxisDelta("Mouse Y", y);
}

void BotHands::tapScreen(Vec2 at) {
  const int id = input_.freeFingerId();
  input_.pointerDown(id, at);
  input_.pointerUp(id, at);
}

void BotHands::letGoOfTaps() {
  for (int key : tapped_) input_.releaseKey(key);
  tapped_.clear();
}

void BotHands::releaseAll() {
  letGoOfTaps();
  for (int key : held_) input_.releaseKey(key);
  held_.clear();
  move(0, 0);
}

}  // namespace vantor
