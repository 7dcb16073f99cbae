#pragma once
// The shooter framework in one include, and its class registration.

#include "platform/engine/registry.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/first_person.h"
#include "platform/shooter/move_trigger.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/npc_registry.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/readouts.h"
#include "platform/shooter/shooter_hooks.h"
#include "platform/shooter/spawner.h"
#include "platform/shooter/waypoints.h"
#include "platform/shooter/weapons.h"
#include "platform/shooter/world_recenter.h"

namespace vantor {

/// Registers every framework component class under its class name.
void registerShooterClasses(ClassRegistry& registry);

}  // namespace vantor
