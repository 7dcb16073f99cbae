#pragma once
// The player camera on the main camera. For now it carries only what the NPC
// agents read of it: the player's object and the object under which the
// player's weapon inventory lies. The full camera (first person, the
// third-person orbit, touch and desktop controls) grows from this class.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

class CameraControl : public Component {
 public:
  Ref<SceneObject> playerObj;  // the player's object
  Ref<SceneObject> weaponObj;  // the object under which the weapon inventory lies

  /// The camera control of the main camera: the enabled one on the object
  /// tagged "MainCamera", else the first enabled one; nullptr without any.
  /// Answered from an index the controls keep, without a scene search.
  static CameraControl* main(Engine& engine);

  void onEnable() override;
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(CameraControl::playerObj)).field(VANTOR_FIELD(CameraControl::weaponObj));
  }
};

}  // namespace vantor
