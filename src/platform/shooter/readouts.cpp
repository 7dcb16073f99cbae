/*
 * Feeds the HUD's numbers by polling: a refresh finds its source once, keeps the reference and
 * copies plain values out of it.
 */
#include "platform/shooter/readouts.h"

#include "platform/engine/engine.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/weapons.h"

namespace vantor {

void HealthText::refresh() {
  if (!playerBody) playerBody = engine().findFirst<FPSPlayer>();
  // With no player found, the last shown value stays.
  if (FPSPlayer* p = playerBody.get()) shownHealth = p->hitPoints;
}

void HealthText::onStart() { refresh(); }
void HealthText::onFrame() { refresh(); }

void AmmoText::refresh() {
  if (!weapons) weapons = engine().findFirst<PlayerWeapons>();
  PlayerWeapons* w = weapons.get();
  WeaponBehavior* current = w ? w->CurrentWeaponBehavior() : nullptr;
  // Settled first, because both counts below depend on it.
  melee = current && current->melee;
  bulletsInMagazine = current && !melee ? current->bulletsInMagazine : 0;
  bulletsPerMagazine = current && !melee ? current->bulletsPerMagazine : 0;
}

void AmmoText::onFrame() { refresh(); }

}  // namespace vantor
