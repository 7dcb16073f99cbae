#pragma once
// A built-in model shown on a UI rectangle (the weapon shop's preview): the
// model lit from above and in front, fitted to the rectangle, drawn in the
// UI's order (what comes later in the hierarchy covers it).
//
//   { "name": "Model2", "components": [ {"type": "RectArea", ...}, {"type": "ModelView", "model": "rifle"} ] }
//
// Models: the weapons "pistol", "shotgun", "rifle", "carbine", "sniper" and
// "knife". Headless it is plain data; the desktop draws it.

#include <string>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

class ModelView final : public Component {
 public:
  std::string model;
  float yaw = 20;    // degrees the model is turned, its right side toward the viewer at 0
  float pitch = 14;  // degrees it is seen from above
  float sway = 6;    // degrees it rocks to and fro about yaw (0: still)

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(ModelView::model))
        .field(VANTOR_FIELD(ModelView::yaw))
        .field(VANTOR_FIELD(ModelView::pitch))
        .field(VANTOR_FIELD(ModelView::sway));
  }
};

}  // namespace vantor
