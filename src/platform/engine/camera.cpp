/*
 * Keeps the engine's camera index in step with which cameras are enabled.
 */
#include "platform/engine/camera.h"

#include "platform/engine/engine.h"

namespace vantor {

void Camera::onEnable() { engine().cameraEnabled(*this); }

void Camera::onDisable() { engine().cameraDisabled(*this); }

}  // namespace vantor
