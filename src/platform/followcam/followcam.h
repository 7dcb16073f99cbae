#pragma once
// The follow camera: a component on the main camera that follows a target
// object smoothly from behind and above, and looks at it.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class ClassRegistry;

class FollowCamera : public Component {
 public:
  Ref<SceneObject> target;      // the object whose transform it follows; empty: stays put
  float distance = 10;          // behind the target, along its horizontal forward
  float height = 5;             // above the target
  float heightDamping = 2;      // how fast the height catches up (per second)
  float rotationDamping = 3;    // how fast the yaw catches up (per second)

  /// Moves toward the follow pose by `dt` seconds of smoothing.
  void follow(float dt);
  /// Jumps straight to the follow pose.
  void snap();

  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(FollowCamera::target))
        .field(VANTOR_FIELD(FollowCamera::distance))
        .field(VANTOR_FIELD(FollowCamera::height))
        .field(VANTOR_FIELD(FollowCamera::heightDamping))
        .field(VANTOR_FIELD(FollowCamera::rotationDamping));
    c.op(VANTOR_OP(FollowCamera::snap));
  }
};

/// Registers "FollowCamera".
void registerFollowcamClasses(ClassRegistry& registry);

}  // namespace vantor
