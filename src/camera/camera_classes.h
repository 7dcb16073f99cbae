#pragma once
// Scene-file names of the camera classes.

#include "platform/engine/registry.h"

namespace vantor {

/// Registers "CameraControl".
void registerCameraClasses(ClassRegistry& registry);

}  // namespace vantor
