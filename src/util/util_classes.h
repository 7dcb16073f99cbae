#pragma once
// Scene-file names of the scene utilities.

#include "platform/engine/registry.h"

namespace vantor {

/// Registers every utility class under its own name ("PositionReseter", ...).
void registerUtilClasses(ClassRegistry& registry);

}  // namespace vantor
