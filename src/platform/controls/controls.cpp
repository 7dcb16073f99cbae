/*
 * Adds the four touch control classes to a registry, each under its own class name.
 */
#include "platform/controls/controls.h"

namespace vantor {

void registerControlsClasses(ClassRegistry& registry) {
  registry.add<TouchControls>("TouchControls");
  registry.add<TouchStick>("TouchStick");
  registry.add<TouchLookArea>("TouchLookArea");
  registry.add<TouchButton>("TouchButton");
}

}  // namespace vantor
