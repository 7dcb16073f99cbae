/*
 * Adds the look types to the caller's registry, keeping no state of its own.
 */
#include "platform/look/look.h"

#include "platform/engine/registry.h"
#include "platform/look/material.h"
#include "platform/look/minimap_view.h"
#include "platform/look/scene_look.h"

namespace vantor {

void registerLookClasses(ClassRegistry& registry) {
  registry.add<Material>();
  registry.add<MinimapView>();
  // Unlike the two above, this is registered under an explicit section name.
  registry.addSettings<SceneLook>("look");
}

}  // namespace vantor
