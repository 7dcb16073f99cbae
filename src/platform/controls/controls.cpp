/*
 * Adds each on-screen touch class to the caller's registry by type, keeping no state itself.
 */
#include "platform/controls/controls.h"

namespace vantor {

void registerControlsClasses(ClassRegistry& registry) {
  registry.add<TouchControls>();
  registry.add<TouchStick>();
  registry.add<TouchLookArea>();
  registry.add<TouchButton>();
  registry.add<TouchLayoutEditor>();
}

}  // namespace vantor
