#include "platform/shooter/shooter.h"

namespace vantor {

void registerShooterClasses(ClassRegistry& registry) {
  registry.add<FPSPlayer>("FPSPlayer");
  registry.add<PlayerWalker>("PlayerWalker");
  registry.add<HealthText>("HealthText");
  registry.add<AmmoText>("AmmoText");
  registry.add<NPCRegistry>("NPCRegistry");
  registry.add<CharacterDamage>("CharacterDamage");
  registry.add<HitZone>("HitZone");
  registry.add<PlayerWeapons>("PlayerWeapons");
  registry.add<WeaponBehavior>("WeaponBehavior");
  registerPlayerSideClasses(registry);
  registerNpcSideClasses(registry);
}

}  // namespace vantor
