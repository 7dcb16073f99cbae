/*
 * Carries a hit on an NPC from the body part struck through to its death. A HitZone scales a copy
 * of the hit and hands it to the CharacterDamage among its parents, which may turn the agent on
 * the attacker and then subtracts the damage. When the points run out, the kill hook runs first
 * and Die then takes the agent out of play. Control returns to the zone, which compares the points
 * before and after to decide on a head shot, so the head-shot hook comes after the kill hook.
 */
#include "platform/shooter/character_damage.h"

#include <algorithm>

#include "platform/anim/pose.h"
#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/shooter/npc_registry.h"
#include "platform/shooter/shooter_hooks.h"
#include "platform/shooter/spawner.h"
#include "platform/shooter/weapons.h"

namespace vantor {

void CharacterDamage::onCreate() {
  // Sets the base for the 0.65 share in ApplyDamage; later changes to hitPoints do not move it.
  initialHitPoints = hitPoints;
  if (!AIComponent) AIComponent = object().getComponent<NPCAgent>();
}

void CharacterDamage::ApplyDamage(const DamageHit& hit) {
  if (dead || hitPoints <= 0 || hit.damage <= 0) return;
  float damage = hit.damage;
  Engine& e = engine();
  if (NPCAgent* agent = AIComponent.get()) {
    SceneObject* attacker = hit.attacker.get();
    // The test reads the points before this hit. With 100 at creation, a first hit of 50 provokes
    // nothing, since 100 is not below 65; a second hit finds 50 and does.
    if (!agent->damaged && !agent->huntPlayer && hitPoints < 0.65f * initialHitPoints && attacker && !hit.explosion) {
      if (hit.fromPlayer) {
        if (!agent->ignoreFriendlyFire) {
          // The player as the agent knows him (its sight tests compare with that object).
          agent->target = agent->playerObj ? agent->playerObj : hit.attacker;
          agent->targetEyeHeight = agent->playerAimHeight();
          agent->playerAttacked = true;
          agent->TargetAIComponent.reset();
          agent->damaged = true;
        }
      } else if (NPCAgent* other = attacker->getComponent<NPCAgent>();
                 other && other != agent && other->factionNum != agent->factionNum) {
        agent->target = attacker;
        agent->TargetAIComponent = other;
        agent->targetEyeHeight = other->eyeHeight;
        agent->damaged = true;
      }
    }
    // A knife from behind kills outright; only the player's own hits count.
    if (hit.fromPlayer && agent->playerIsBehind && hitPoints - damage > 0) {
      PlayerWeapons* weapons = agent->PlayerWeaponsComponent.get();
      WeaponBehavior* current = weapons ? weapons->CurrentWeaponBehavior() : nullptr;
      if (current && current->melee) damage *= 32;
    }
    hitPoints -= damage;
    agent->attackedTime = e.time();
  } else {
    hitPoints -= damage;
  }

  if (hitPoints <= 0) {
    // Set before the hook, so a further hit dealt from inside it returns at the top.
    dead = true;
    if (auto& killed = ShooterSystem::of(e).hooks.npcKilled) killed(*this, hit);
    Die();
  }
}

void CharacterDamage::Die() {
  // Has its own flag because ApplyDamage sets dead before calling here; a test of dead would skip
  // the whole cleanup.
  if (deathHandled_) return;
  deathHandled_ = true;
  dead = true;
  if (Pose* pose = object().getComponent<Pose>()) pose->dead = true;
  NPCAgent* agent = AIComponent.get();
  if (!agent) return;
  NPCRegistry* registry = agent->NPCRegistryComponent.get();
  if (!registry) registry = NPCRegistry::find(engine());
  if (registry) registry->Unregister(*agent);
  if (NPCSpawner* spawner = agent->NPCSpawnerComponent.get(); spawner && agent->spawned) spawner->Remove(*agent);
  if (NavAgent* nav = agent->object().getComponent<NavAgent>()) nav->stop();
  if (AudioSource* voice = agent->vocalFx.get()) voice->stop();
  agent->stopAllRoutines();
  agent->OnDeath();
  agent->setEnabled(false);
}



void HitZone::onCreate() {
  if (!characterDamage) characterDamage = object().getComponentInParent<CharacterDamage>();
}

void HitZone::ApplyDamage(const DamageHit& hit) {
  if (!characterDamage) characterDamage = object().getComponentInParent<CharacterDamage>();
  CharacterDamage* target = characterDamage.get();
  if (!target) return;
  // Only the hit that kills is a head shot; a corpse hit in the head is not.
  bool wasAlive = !target->dead && target->hitPoints > 0;
  // The kill hook sees the scaled damage, the head-shot hook the original hit.
  DamageHit scaled = hit;
  scaled.damage = hit.damage * damageMultiplier;
  target->ApplyDamage(scaled);

  if (isHead() && hit.fromPlayer && !hit.explosion && !headShotDone && wasAlive && target->hitPoints <= 0 &&
      distance(transform().position(), hit.attackerPosition) < kHeadShotRange) {
    headShotDone = true;
    playHeadShotSound();
    if (auto& headShot = ShooterSystem::of(engine()).hooks.headShot) headShot(*this, hit);
  }
}

void HitZone::playHeadShotSound() {
  AudioSource* source = object().getComponent<AudioSource>();
  if (!source) {
    // Added on first use and found again by later calls.
    source = &object().addComponent<AudioSource>();
    source->pauseWithGame = true;
  }
  source->playOneShot(headShotFx, ShooterSystem::of(engine()).hooks.volume());
}

}  // namespace vantor
