#pragma once
// Scene-file names of the progress store.

#include "platform/engine/registry.h"

namespace vantor {

/// Registers DataCentre under its own name (it has no scene-configured fields).
void registerProgressClasses(ClassRegistry& registry);

}  // namespace vantor
