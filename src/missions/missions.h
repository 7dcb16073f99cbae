#pragma once
// The missions subsystem in one include: its class registration and the
// game's hooks into the shooter framework.

#include "missions/level_events.h"
#include "missions/mission_hud.h"
#include "missions/player_setup.h"
#include "missions/story.h"
#include "missions/trigger_animations.h"
#include "missions/vantor_game_controller.h"
#include "platform/engine/registry.h"

namespace vantor {

/// Registers every missions component class under its class name.
void registerMissionsClasses(ClassRegistry& registry);

/// Installs the game's hooks into the shooter framework of `engine`: kill
/// and head-shot accounting, the start weapon (equipedGun), the sound volume
/// (SOUND) and the reload sound. Call once per engine, before a mission loads.
void installMissionsHooks(Engine& engine);

}  // namespace vantor
