/*
 * Fills a class registry with the player-side and NPC-side components of the shooter framework,
 * each under a string equal to its C++ class name.
 */
#include "platform/shooter/shooter.h"

namespace vantor {

// The string is given separately from the type, so renaming a C++ class does not change the name
// it is registered under.
void registerShooterClasses(ClassRegistry& registry) {
  // Player side.
  registry.add<FPSPlayer>("FPSPlayer");
  registry.add<PlayerWalker>("PlayerWalker");
  registry.add<PlayerInput>("PlayerInput");
  registry.add<MouseLook>("MouseLook");
  registry.add<Ironsights>("Ironsights");
  registry.add<GunSway>("GunSway");
  registry.add<VisibleBody>("VisibleBody");
  registry.add<WorldRecenter>("WorldRecenter");
  registry.add<PlayerWeapons>("PlayerWeapons");
  registry.add<WeaponBehavior>("WeaponBehavior");
  registry.add<HealthText>("HealthText");
  registry.add<AmmoText>("AmmoText");
  // NPC side.
  registry.add<NPCRegistry>("NPCRegistry");
  registry.add<CharacterDamage>("CharacterDamage");
  registry.add<HitZone>("HitZone");
  registry.add<NPCSpawner>("NPCSpawner");
  registry.add<NPCAttack>("NPCAttack");
  registry.add<MoveTrigger>("MoveTrigger");
  registry.add<WaypointGroup>("WaypointGroup");
}

}  // namespace vantor
