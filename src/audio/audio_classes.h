#pragma once
// Scene-file names of the game's audio components.

#include "platform/engine/registry.h"

namespace vantor {

/// Registers "SoundManager" and "MyMusic".
void registerAudioClasses(ClassRegistry& registry);

}  // namespace vantor
