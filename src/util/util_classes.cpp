/*
 * Hands the component types of the five utility headers to the class registry; another utility
 * component needs its include and its own add line here before this function can register it.
 */
#include "util/util_classes.h"

#include "util/double_click_control.h"
#include "util/fps_count.h"
#include "util/frame_rate_count.h"
#include "util/joystick_rotator.h"
#include "util/transform_utilities.h"

namespace vantor {

void registerUtilClasses(ClassRegistry& registry) {
  registry.add<PositionReseter>();
  registry.add<RotationRester>();
  registry.add<ScaleReseter>();
  registry.add<SelfDestroy>();
  registry.add<SimpleMoveTo>();
  registry.add<SimpleRotateBy>();
  registry.add<DoubleClickControl>();
  registry.add<JoystickRotator>();
  registry.add<FPScount>();
  registry.add<FrameRateCount>();
}

}  // namespace vantor
