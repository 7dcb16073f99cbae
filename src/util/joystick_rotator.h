#pragma once
// The sprint indicator: an animator that runs fast while the player sprints.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/shooter/player_walker.h"

namespace vantor {

/// Plays the animator on `walk` at speed 5 while the player walker sprints,
/// and at 0.5 otherwise.
class JoystickRotator : public Component {
 public:
  Ref<PlayerWalker> fpswalker;  // the scene's player walker, found when created
  Ref<SceneObject> walk;        // the object whose animator is driven

  void onCreate() override;
  void onFrame() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(JoystickRotator::walk)); }
};

}  // namespace vantor
