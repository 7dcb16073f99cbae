#include "platform/shooter/shooter.h"

namespace vantor {

void registerPlayerSideClasses(ClassRegistry&) {}

}  // namespace vantor
