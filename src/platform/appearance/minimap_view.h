#pragma once
// The minimap's picture: on a UI rectangle, the map around the player seen
// from above (the obstacles' footprints, the NPCs as dots: hostile red,
// friendly green), the player's view pointing up. The panel, its frame and
// the player's own marker are the scene's UI; this draws what moves.
//
//   { "name": "Minimap", "components": [ {"type": "RectArea", ...}, {"type": "Image", ...},
//                                        {"type": "MinimapView", "range": 40} ] }

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

class MinimapView final : public Component {
 public:
  float range = 35;           // world units from the player to the panel's nearest edge
  bool rotate = true;         // the view turns with the player (false: north up)
  bool showObstacles = true;  // the static obstacles' footprints

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(MinimapView::range)).field(VANTOR_FIELD(MinimapView::rotate)).field(VANTOR_FIELD(MinimapView::showObstacles));
  }
};

}  // namespace vantor
