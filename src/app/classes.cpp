#include "app/boot.h"
#include "app/game.h"

namespace vantor {

void registerAllClasses(ClassRegistry& registry) {
  registry.add<BootInfo>("BootInfo");
}

}  // namespace vantor
