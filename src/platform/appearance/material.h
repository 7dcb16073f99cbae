#pragma once
// What an object looks like where the scene is drawn: its colour and,
// optionally, a built-in model drawn in place of its collider shapes, sized
// to them. Headless it is plain data; the desktop renderer reads it.
//
//   { "type": "Material", "colour": {"r": 0.42, "g": 0.3, "b": 0.18} }   // a brown crate
//   { "type": "Material", "model": "tree" }                               // a tree as tall as its collider
//   { "type": "Material", "model": "none" }                               // an invisible wall
//
// Without a Material an object takes the colour of its kind from the scene's
// "look" settings (scene_appearance.h): walkable ground, static obstacles, moving
// things; characters with a Pose are drawn as soldiers.

#include <string>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/ui/ui.h"

namespace vantor {

class Material final : public Component {
 public:
  /// The object's colour; on a model, a tint over the model's own colours
  /// (white leaves them as they are).
  Colour colour;
  /// "" draws the colliders' shapes; "soldier", "kit" (a health kit),
  /// "tree", "rock" or "crate" a model that fills the colliders' bounds;
  /// "none" draws nothing. An unknown name draws the shapes.
  std::string model;
  /// The shapes' surface: "tiles", "panels", "blocks" (stone), "planks" or
  /// "plain"; "" takes its kind's (walkable: tiles, static: the scene's
  /// wall pattern, else plain).
  std::string pattern;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Material::colour)).field(VANTOR_FIELD(Material::model)).field(VANTOR_FIELD(Material::pattern));
  }
};

}  // namespace vantor
