#pragma once
// The on-screen look: a swipe turned into this frame's "Mouse X" and
// "Mouse Y", as the player's look settings scale it.

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace vantor {

/// Adds a swipe of `screenDelta` screen pixels to the look axes: `sensitivity`
/// axis units per reference pixel (so a phone's density changes nothing),
/// then the look settings.
void addTouchLook(Engine& engine, Vec2 screenDelta, float sensitivity);

}  // namespace vantor
