#pragma once
// Registration of what scenes say about their look.

namespace vantor {

class ClassRegistry;

/// Registers Material, MinimapView and the "look" settings section.
void registerLookClasses(ClassRegistry& registry);

}  // namespace vantor
