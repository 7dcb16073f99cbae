/*
 * Makes the CameraControl component known to the given class registry.
 */
#include "camera/camera_classes.h"

#include "camera/camera_control.h"

namespace vantor {

void registerCameraClasses(ClassRegistry& registry) { registry.add<CameraControl>(); }

}  // namespace vantor
