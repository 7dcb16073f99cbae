#include "app/boot.h"
#include "app/game.h"
#include "platform/ui/ui.h"

namespace vantor {

void registerAllClasses(ClassRegistry& registry) {
  registerUiClasses(registry);
  registry.add<BootInfo>("BootInfo");
}

}  // namespace vantor
