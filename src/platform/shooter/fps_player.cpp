/*
 * Runs the player body from two sides. Each unpaused frame turns the pressed controls into use,
 * weapon switch, grenade, reload and fire calls on the inventory found under the weapon object.
 * Damage, healing and death change the hit points and push them to the health readout right away,
 * and their sounds go through one helper that applies the game's volume. Once dead is set,
 * controls, damage and healing are all refused.
 */
#include "platform/shooter/fps_player.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_registry.h"
#include "platform/shooter/readouts.h"
#include "platform/shooter/shooter_hooks.h"
#include "platform/shooter/weapons.h"

namespace vantor {

void FPSPlayer::onCreate() {
  if (!generalSource) generalSource = &object().addComponent<AudioSource>();
  if (!hitMarkerSource) hitMarkerSource = &object().addComponent<AudioSource>();
  if (!inputComponent) inputComponent = object().getComponent<PlayerInput>();
}

void FPSPlayer::onFrame() {
  PlayerInput* in = inputComponent.get();
  if (!in || dead || !(engine().deltaTime() > 0)) return;
  if (in->usePress) UseAction();
  if (in->selectNextPress) SelectNextWeapon();
  PlayerWeapons* inventory = weapons();
  if (inventory && in->selectWeapon >= 0) (void)inventory->SelectWeapon(in->selectWeapon);
  if (inventory && in->grenadePress) (void)inventory->ThrowGrenade();
  // Fetched after the switch requests, so reload and fire go to whichever weapon is current by
  // then.
  WeaponBehavior* weapon = inventory ? inventory->CurrentWeaponBehavior() : nullptr;
  if (!weapon) return;
  if (in->reloadPress) (void)weapon->Reload();
  // Held fire repeats at the weapon's rate; an empty magazine clicks once per press.
  bool loaded = weapon->melee || weapon->bulletsInMagazine > 0;
  if (in->fireHold && (loaded || in->firePress)) (void)weapon->Fire();
}

bool FPSPlayer::SelectNextWeapon() {
  PlayerWeapons* inventory = weapons();
  if (!inventory) return false;
  int from = inventory->currentWeapon;
  // Steps stop one short of a full round, so the current entry is not tried again.
  for (int step = 1; step < PlayerWeapons::kEntries; ++step) {
    // The second modulo keeps the index valid when currentWeapon is negative: with 10 entries, -3
    // plus 1 gives -2, then 8.
    int index = ((from + step) % PlayerWeapons::kEntries + PlayerWeapons::kEntries) % PlayerWeapons::kEntries;
    WeaponBehavior* w = inventory->weaponAt(index);
    if (w && w->carried && inventory->SelectWeapon(index)) return true;
  }
  return false;
}

void FPSPlayer::onStart() { updateReadout(); }

void FPSPlayer::ApplyDamage(float damage) {
  if (dead || damage <= 0) return;
  hitPoints -= damage;
  updateReadout();
  if (hitPoints <= 0) {
    Die();
    return;
  }
  // With a maximum of 100, 26 left plays the little sound and 25 the big one.
  playOn(generalSource.get(), hitPoints > 0.25f * maximumHitPoints ? painLittleFx : painBigFx);
}

void FPSPlayer::HealPlayer(float amount) {
  if (dead || amount <= 0) return;
  // Healing 25 at 90 stops at a maximum of 100.
  hitPoints = std::min(maximumHitPoints, hitPoints + amount);
  updateReadout();
}

void FPSPlayer::Die() {
  if (dead) return;
  dead = true;
  updateReadout();
  playOn(generalSource.get(), dieFx);
}

void FPSPlayer::PlayHitMarker() {
  hitMarkerTime = engine().time();
  playOn(hitMarkerSource.get(), hitMarkerFx);
}

void FPSPlayer::playOn(AudioSource* source, const ClipRef& clip) {
  if (!source || !clip) return;
  source->volume = ShooterSystem::of(engine()).hooks.volume();
  source->playOneShot(clip);
}

void FPSPlayer::UseAction() {
  if (dead) return;
  SceneObject* eye = cameraObj ? cameraObj.get() : &object();
  Transform& view = eye->transform();
  Transform& self = transform().root();
  for (const ShotHit& hit : ShooterSystem::of(engine()).raycastAll(view.position(), view.forward(), useRange, useMask)) {
    if (!hit.object || hit.object->transform().isChildOf(self)) continue;  // the player's own colliders
    if (NPCAgent* agent = hit.object->getComponentInParent<NPCAgent>()) {
      // An agent that may not be commanded still ends the action, so no move order goes to a
      // surface behind it.
      if (agent->factionNum == 1 && agent->followOnUse && agent->isActiveAndEnabled()) agent->CommandNPC();
      return;
    }
    if (NPCRegistry* registry = NPCRegistry::find(engine())) registry->MoveOrder(hit.point);
    return;
  }
}

PlayerWeapons* FPSPlayer::weapons() const {
  SceneObject* w = weaponObj.get();
  return w ? w->getComponentInChildren<PlayerWeapons>(true) : nullptr;
}

void FPSPlayer::updateReadout() {
  // The lookup is repeated while no readout has been found, so one that appears later is picked up
  // at the next change.
  if (!readout_) readout_ = engine().findFirst<HealthText>();
  HealthText* text = readout_.get();
  // A readout bound to another player body is left alone.
  if (text && (!text->playerBody || text->playerBody.get() == this)) text->shownHealth = hitPoints;
}

}  // namespace vantor
