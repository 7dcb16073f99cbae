#pragma once
// How a window holds the game's screen: a scene plays on screens from 16:9
// to 21:9 (phones in landscape) unless its "screen" settings say otherwise;
// a window of another shape shows the screen in the middle with black bars
// (top and bottom for a squarer window, left and right for a wider one).

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/input/input.h"

namespace vantor {

/// A scene's "screen" settings section.
struct ScreenSettings {
  float minAspect = 16.0f / 9;  // narrowest width ÷ height the scene is laid out for
  float maxAspect = 21.0f / 9;  // widest

  static void describe(auto& b) {
    b.field(VANTOR_FIELD(ScreenSettings::minAspect), FieldRange{0.2, 10})
        .field(VANTOR_FIELD(ScreenSettings::maxAspect), FieldRange{0.2, 10});
  }
};

/// The game's screen within a window: offset from the window's bottom left, and size.
struct ScreenFit {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenFit&) const = default;
};

/// The largest screen of an allowed shape centred in a `window`-sized area.
ScreenFit fitScreen(Vec2 window, const ScreenSettings& s);

}  // namespace vantor
