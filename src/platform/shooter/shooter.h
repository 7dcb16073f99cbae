#pragma once
// The shooter framework in one include, and its class registration.

#include "platform/engine/registry.h"
#include "platform/shooter/look.h"
#include "platform/shooter/move_trigger.h"
#include "platform/shooter/npc.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/player.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/readouts.h"
#include "platform/shooter/shooter_hooks.h"
#include "platform/shooter/spawner.h"
#include "platform/shooter/waypoints.h"
#include "platform/shooter/weapons.h"

namespace vantor {

/// Registers every framework component class under its class name
/// ("FPSPlayer", "PlayerWalker", "HealthText", "AmmoText", "NPCRegistry",
/// "CharacterDamage", "HitZone", "PlayerWeapons", "WeaponBehavior").
void registerShooterClasses(ClassRegistry& registry);
/// The player-side pieces beyond those: "PlayerInput", "MouseLook",
/// "Ironsights", "GunSway", "VisibleBody", "WorldRecenter".
void registerPlayerSideClasses(ClassRegistry& registry);
/// The NPC-side pieces beyond those: "NPCSpawner", "NPCAttack",
/// "MoveTrigger", "WaypointGroup".
void registerNpcSideClasses(ClassRegistry& registry);

}  // namespace vantor
