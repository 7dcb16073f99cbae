#pragma once
// A camera: where the scene is seen from. Headless it is plain data; the
// desktop renderer draws from the main camera. Enabled cameras enter the
// engine's camera index, so the main camera is found without a scene search
// (Engine::mainCamera).

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

/// The tag of the main camera's object.
inline constexpr const char* kMainCameraTag = "MainCamera";

class Camera final : public Component {
 public:
  float fieldOfView = 60;      // vertical, in degrees
  float nearClipPlane = 0.3f;  // distances along the view, in units
  float farClipPlane = 1000;

  void onEnable() override;
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Camera::fieldOfView))
        .field(VANTOR_FIELD(Camera::nearClipPlane))
        .field(VANTOR_FIELD(Camera::farClipPlane));
  }
};

}  // namespace vantor
