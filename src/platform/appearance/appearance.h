#pragma once
// Registration of what scenes say about their appearance (materials, the
// minimap, the "look" settings section of a scene file).

namespace vantor {

class ClassRegistry;

/// Registers Light, Material, MinimapView, ModelView and the "look" settings section.
void registerAppearanceClasses(ClassRegistry& registry);

}  // namespace vantor
