#include "platform/shooter/shooter.h"

namespace vantor {

void registerNpcSideClasses(ClassRegistry&) {}

}  // namespace vantor
