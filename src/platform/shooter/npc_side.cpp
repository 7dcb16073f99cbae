/*
 * Enters the NPC-side components (spawner, attack, move trigger, waypoint group) in the class
 * registry, each under a string equal to its C++ class name.
 */
#include "platform/shooter/move_trigger.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/shooter.h"
#include "platform/shooter/spawner.h"
#include "platform/shooter/waypoints.h"

namespace vantor {

void registerNpcSideClasses(ClassRegistry& registry) {
  registry.add<NPCSpawner>("NPCSpawner");
  registry.add<NPCAttack>("NPCAttack");
  registry.add<MoveTrigger>("MoveTrigger");
  registry.add<WaypointGroup>("WaypointGroup");
}

}  // namespace vantor
