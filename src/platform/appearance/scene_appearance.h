#pragma once
// The look of a scene where it is drawn: sky, sun, fog and the colours of
// things that carry no Material. A scene file sets it in its settings:
//
//   "settings": { "look": { "fogEnd": 60, "groundColour": {"r": 0.3, "g": 0.42, "b": 0.2} } }
//
// Unset fields keep the defaults below (a clear day over grass). Outdoors
// (`sky`) the sun casts shadows; indoors the scene's Lights do the lighting
// (light.h), the sun standing for the light that fills the rooms.

#include <string>

#include "platform/engine/field_codec.h"
#include "platform/engine/field_name.h"
#include "platform/engine/math.h"
#include "platform/ui/ui.h"

namespace vantor {

struct SceneAppearance {
  Colour skyTop{0.24f, 0.44f, 0.76f, 1};     // the sky straight up
  Colour skyHorizon{0.7f, 0.8f, 0.9f, 1};    // the sky at the horizon, and the fog
  bool sky = true;                           // false: the fog colour everywhere (indoors)
  Vec3 sunDirection{-0.35f, -1, 0.45f};      // the way the sunlight travels
  Colour sunColour{1, 0.95f, 0.85f, 1};
  float ambient = 0.4f;                      // light on faces the sun does not reach, 0 to 1
  float fogStart = 35;                       // distance where the fog begins, units
  float fogEnd = 160;                        // distance where it hides everything
  Colour groundColour{0.38f, 0.5f, 0.28f, 1};  // walkable surfaces
  Colour wallColour{0.62f, 0.6f, 0.56f, 1};    // static obstacles
  Colour propColour{0.55f, 0.45f, 0.32f, 1};   // everything else that is solid
  std::string wallPattern = "plain";           // static obstacles' surface: "plain", "panels", "blocks", "planks"

  static void describe(auto& b) {
    b.field(VANTOR_FIELD(SceneAppearance::skyTop))
        .field(VANTOR_FIELD(SceneAppearance::skyHorizon))
        .field(VANTOR_FIELD(SceneAppearance::sky))
        .field(VANTOR_FIELD(SceneAppearance::sunDirection))
        .field(VANTOR_FIELD(SceneAppearance::sunColour))
        .field(VANTOR_FIELD(SceneAppearance::ambient), FieldRange{0, 1})
        .field(VANTOR_FIELD(SceneAppearance::fogStart), FieldRange{0, 100000})
        .field(VANTOR_FIELD(SceneAppearance::fogEnd), FieldRange{0.01, 100000})
        .field(VANTOR_FIELD(SceneAppearance::groundColour))
        .field(VANTOR_FIELD(SceneAppearance::wallColour))
        .field(VANTOR_FIELD(SceneAppearance::propColour))
        .field(VANTOR_FIELD(SceneAppearance::wallPattern));
  }
};

}  // namespace vantor
