#pragma once
// A point light where the scene is drawn: it lights what lies within
// `range` of its object, fading to nothing at the edge (a lamp, a torch),
// and shows its fixture. Headless it is plain data; the desktop renderer
// lights with the nearest few in view (how many: the quality setting).
//
//   { "name": "Strip Light 3", "position": [0, 3.1, -20],
//     "components": [ {"type": "Light", "colour": {"r": 0.9, "g": 0.95, "b": 1}, "range": 9, "fixture": "strip"} ] }
//
// Fixtures, in the object's own space: "strip" a tube 1.2 long along x
// under a ceiling, "torch" a torch on a wall, its handle leaning out along
// +z, "bulb" a caged bulb, "" none.

#include <string>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/ui/ui.h"

namespace vantor {

class Light final : public Component {
 public:
  Colour colour{1, 0.9f, 0.75f, 1};
  float intensity = 1.5f;  // light at the lamp, over the sun's 1 (drawn 0 to 8)
  float range = 8;         // units to where it fades out (drawn 0.1 to 100)
  float flicker = 0;       // 0 steady to 1: a flame's unsteady light
  std::string fixture;     // "strip", "torch", "bulb" or "" (nothing drawn)

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Light::colour))
        .field(VANTOR_FIELD(Light::intensity))
        .field(VANTOR_FIELD(Light::range))
        .field(VANTOR_FIELD(Light::flicker))
        .field(VANTOR_FIELD(Light::fixture));
  }
};

}  // namespace vantor
