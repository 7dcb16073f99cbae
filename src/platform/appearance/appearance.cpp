/*
 * Makes the appearance components creatable by the class registry and ties SceneAppearance to the
 * "look" key, so one call at setup covers all that scenes say about looks.
 */
#include "platform/appearance/appearance.h"

#include "platform/engine/registry.h"
#include "platform/appearance/light.h"
#include "platform/appearance/material.h"
#include "platform/appearance/minimap_view.h"
#include "platform/appearance/model_view.h"
#include "platform/appearance/scene_appearance.h"

namespace vantor {

void registerAppearanceClasses(ClassRegistry& registry) {
  registry.add<Light>();
  registry.add<Material>();
  registry.add<MinimapView>();
  registry.add<ModelView>();
  registry.addSettings<SceneAppearance>("look");
}

}  // namespace vantor
