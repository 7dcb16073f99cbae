#include "util/util_classes.h"

#include "util/double_click_control.h"
#include "util/fps_count.h"
#include "util/frame_rate_count.h"
#include "util/joystick_rotator.h"
#include "util/transform_utilities.h"

namespace vantor {

// Ties each scene-file name to the component class it creates. The strings are what scene files
// refer to, so renaming a class must leave its string as it is, odd spellings such as
// "RotationRester" included.
void registerUtilClasses(ClassRegistry& registry) {
  registry.add<PositionReseter>("PositionReseter");
  registry.add<RotationRester>("RotationRester");
  registry.add<ScaleReseter>("ScaleReseter");
  registry.add<SelfDestroy>("SelfDestroy");
  registry.add<SimpleMoveTo>("SimpleMoveTo");
  registry.add<SimpleRotateBy>("SimpleRotateBy");
  registry.add<DoubleClickControl>("DoubleClickControl");
  registry.add<JoystickRotator>("JoystickRotator");
  registry.add<FPScount>("FPScount");
  registry.add<FrameRateCount>("FrameRateCount");
}

}  // namespace vantor
