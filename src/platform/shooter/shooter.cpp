/*
 * Enters the framework's component classes in the class registry handed in, player side first,
 * then NPC side. It creates no component and keeps no state; the included shooter.h supplies the
 * class definitions that the add calls name.
 */
#include "platform/shooter/shooter.h"

namespace vantor {

void registerShooterClasses(ClassRegistry& registry) {
  // Player side.
  registry.add<FPSPlayer>();
  registry.add<PlayerWalker>();
  registry.add<PlayerInput>();
  registry.add<MouseLook>();
  registry.add<Ironsights>();
  registry.add<GunSway>();
  registry.add<VisibleBody>();
  registry.add<WorldRecenter>();
  registry.add<PlayerWeapons>();
  registry.add<WeaponBehavior>();
  registry.add<HealthText>();
  registry.add<AmmoText>();
  // NPC side.
  registry.add<NPCRegistry>();
  registry.add<CharacterDamage>();
  registry.add<HitZone>();
  registry.add<NPCSpawner>();
  registry.add<NPCAttack>();
  registry.add<MoveTrigger>();
  registry.add<WaypointGroup>();
}

}  // namespace vantor
