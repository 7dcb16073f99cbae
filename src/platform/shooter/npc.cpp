/*
 * Carries a hit from a collider through to the death of the NPC it belongs to, and picks targets
 * for the agents still listed. A hit zone scales the damage and hands it to the character, which
 * may turn its agent on the attacker, subtracts the points and, once they run out, goes through
 * the death steps a single time. One of those steps takes the agent off the registry's list, so
 * target searches and move orders no longer reach it. Search and retaliation both write the
 * agent's target, target agent and aim height, which have to change together or shots aim at the
 * wrong height.
 */
#include "platform/shooter/npc.h"

#include <algorithm>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/shooter/player.h"
#include "platform/shooter/shooter_hooks.h"
#include "platform/shooter/spawner.h"
#include "platform/shooter/weapons.h"

namespace vantor {

// ---- NPCAgent ----------------------------------------------------------------

void NPCAgent::GoToPosition(Vec3 /*position*/, bool runToPos) {
  orderedMove = runToPos;
  cancelRotate = true;
}

// The co_return makes this a coroutine, so the caller gets a real Routine that finishes without
// turning anything.
Routine NPCAgent::RotateTowards(Vec3, float, float, bool) { co_return; }

RoutineHandle NPCAgent::startRotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  return startRoutine(kRotateRoutine, RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

void NPCAgent::playVoice(const ClipRef& clip) {
  AudioSource* voice = vocalFx.get();
  if (!clip || !voice) return;
  voice->pitch = engine().random().range(0.94f, 1.0f);
  // MoveOrder leaves this same source at blend 0, so the blend is set again for each line.
  voice->spatialBlend = 1;
  voice->playOneShot(clip);
}

// A capsule 2 high gives an aim point 0.5 above the player's origin.
float NPCAgent::playerAimHeight() const {
  PlayerWalker* w = FPSWalker.get();
  return w ? w->capsuleHeight * 0.25f : 0.0f;
}

// Not symmetric for numbers outside 1 to 3: factionsHostile(3, 7) is true, while
// factionsHostile(7, 3) falls to the default and is false.
bool factionsHostile(int self, int other) {
  switch (self) {
    case 1: return other == 2 || other == 3;
    case 2: return other == 1 || other == 3;
    case 3: return other != 3;
    default: return false;
  }
}

// ---- NPCRegistry ---------------------------------------------------------------

void NPCRegistry::Register(NPCAgent& agent) {
  // A second entry would make MoveOrder command the agent twice.
  if (!contains(agent)) Npcs.emplace_back(&agent);
}

void NPCRegistry::Unregister(NPCAgent& agent) {
  // References whose agent no longer exists go out in the same pass, whoever is being removed.
  std::erase_if(Npcs, [&](const Ref<NPCAgent>& r) { return r.get() == &agent || !r; });
}

std::size_t NPCRegistry::count() const {
  return static_cast<std::size_t>(std::count_if(Npcs.begin(), Npcs.end(), [](const Ref<NPCAgent>& r) { return bool(r); }));
}

bool NPCRegistry::contains(const NPCAgent& agent) const {
  return std::any_of(Npcs.begin(), Npcs.end(), [&](const Ref<NPCAgent>& r) { return r.get() == &agent; });
}

// Finds the nearest hostile NPC first, then lets the player take its place. When neither
// qualifies, the agent's target fields keep their earlier values.
void NPCRegistry::FindClosestTarget(SceneObject& npc, NPCAgent& agent, Vec3 position, float searchDistance, int faction) {
  NPCAgent* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::infinity();
  for (const Ref<NPCAgent>& r : Npcs) {
    NPCAgent* other = r.get();
    if (!other || other == &agent || &other->object() == &npc) continue;
    float d = distance(position, other->transform().position());
    // The strict comparison keeps the earlier entry when two agents are equally far away.
    if (d < searchDistance && factionsHostile(faction, other->factionNum) && d < nearestDistance) {
      nearest = other;
      nearestDistance = d;
    }
  }

  if (SceneObject* player = agent.playerObj.get()) {
    // Sneaking shortens only the player's limit. With a search distance of 50 and sneakRangeMod
    // 0.4, a crouched player is noticed within 20 and a prone one within 15; once heard, the full
    // 50 applies.
    float limit = searchDistance;
    if (!agent.heardPlayer) {
      if (PlayerWalker* w = agent.FPSWalker.get()) {
        if (w->prone)
          limit = searchDistance * agent.sneakRangeMod * 0.75f;
        else if (w->crouched)
          limit = searchDistance * agent.sneakRangeMod;
      }
    }
    float pd = distance(position, player->transform().position());
    // A hunting agent takes the player at any distance, even past a nearer NPC. Otherwise faction
    // 1 does not pick the player here, and the player must be nearer than the NPC found above.
    if (agent.huntPlayer || (faction != 1 && pd < limit && pd < nearestDistance)) {
      agent.target = player;
      agent.targetEyeHeight = agent.playerAimHeight();
      agent.TargetAIComponent.reset();
      return;
    }
  }
  if (nearest) {
    agent.TargetAIComponent = nearest;
    agent.targetEyeHeight = nearest->eyeHeight;
    agent.target = &nearest->object();
    Transform& t = nearest->transform();
    // Measured along the NPC's own up axis, so the point follows the eye of a tilted body.
    agent.lastVisibleTargetPosition = t.position() + t.up() * nearest->eyeHeight;
  }
}

void NPCRegistry::MoveOrder(Vec3 point) {
  // Orders change agents' flags only, never the list, but take a copy anyway:
  // an override of GoToPosition may do anything.
  std::vector<Ref<NPCAgent>> agents = Npcs;
  bool spoken = false;
  for (const Ref<NPCAgent>& r : agents) {
    NPCAgent* a = r.get();
    if (!a || a->leadPlayer || a->factionNum != 1 || !(a->followPlayer || a->orderedMove)) continue;
    a->GoToPosition(point, true);
    // The base GoToPosition has just set orderedMove, which keeps the agent open to the next order
    // although it no longer follows.
    a->followPlayer = false;
    if (!spoken && (a->moveToFx1 || a->moveToFx2)) {
      // The first agent with a clip answers for the whole group, so a squad does not speak in
      // chorus.
      spoken = true;
      Random& random = engine().random();
      const ClipRef& clip = random.value() > 0.5f ? a->moveToFx1 : a->moveToFx2;
      if (AudioSource* voice = a->vocalFx.get(); voice && clip) {
        voice->pitch = random.range(0.94f, 1.0f);
        // Blend 0 makes the reply non-positional, equally loud however far away the agent stands.
        voice->spatialBlend = 0;
        voice->playOneShot(clip);
      }
    }
  }
}

NPCRegistry* NPCRegistry::find(Engine& engine) {
  SceneObject* o = engine.find(kObjectName);
  return o ? o->getComponent<NPCRegistry>() : nullptr;
}

// ---- CharacterDamage -----------------------------------------------------------

void CharacterDamage::onCreate() {
  // The retaliation threshold is measured against this value, so hitPoints must hold its full
  // amount by now.
  initialHitPoints = hitPoints;
  if (!AIComponent) AIComponent = object().getComponent<NPCAgent>();
}

void CharacterDamage::ApplyDamage(const DamageHit& hit) {
  // Keeps a corpse from dying twice and a negative damage from healing.
  if (dead || hitPoints <= 0 || hit.damage <= 0) return;
  float damage = hit.damage;
  Engine& e = engine();
  if (NPCAgent* agent = AIComponent.get()) {
    SceneObject* attacker = hit.attacker.get();
    // The test sees the points before this hit. With 100 at the start, a hit of 40 leaves 60
    // without a reaction; the next one finds 60 below 65 and turns the agent. Once damaged is set,
    // later attackers do not change the target here.
    if (!agent->damaged && !agent->huntPlayer && hitPoints < 0.65f * initialHitPoints && attacker && !hit.explosion) {
      if (hit.fromPlayer) {
        if (!agent->ignoreFriendlyFire) {
          agent->target = attacker;
          agent->targetEyeHeight = agent->playerAimHeight();
          // Lets a friendly NPC's shots hurt the player from now on; NPCAttack checks this flag.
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
      // A stab of 10 against 100 points becomes 320. A hit that already kills by itself skips the
      // weapon lookup.
      if (current && current->melee) damage *= 32;
    }
    hitPoints -= damage;
    agent->attackedTime = e.time();
  } else {
    hitPoints -= damage;
  }

  if (hitPoints <= 0) {
    // Set before the hook runs, so damage dealt from inside the hook returns at the first check.
    // The hook still finds the agent registered and enabled.
    dead = true;
    if (auto& killed = ShooterSystem::of(e).hooks.npcKilled) killed(*this, hit);
    Die();
  }
}

void CharacterDamage::Die() {
  // dead cannot serve as this guard, because ApplyDamage has already set it when it calls here.
  if (deathHandled_) return;
  deathHandled_ = true;
  dead = true;
  NPCAgent* agent = AIComponent.get();
  if (!agent) return;
  NPCRegistry* registry = agent->NPCRegistryComponent.get();
  // An agent without a registry link is still removed, through a lookup by object name.
  if (!registry) registry = NPCRegistry::find(engine());
  if (registry) registry->Unregister(*agent);
  if (NPCSpawner* spawner = agent->NPCSpawnerComponent.get(); spawner && agent->spawned) spawner->Remove(*agent);
  if (NavAgent* nav = agent->object().getComponent<NavAgent>()) nav->stop();
  if (AudioSource* voice = agent->vocalFx.get()) voice->stop();
  // Comes before OnDeath; the other way round it would also end a routine that the override
  // starts.
  agent->stopAllRoutines();
  agent->OnDeath();
  agent->setEnabled(false);
}

// ---- HitZone -------------------------------------------------------------------

void HitZone::onCreate() {
  if (!characterDamage) characterDamage = object().getComponentInParent<CharacterDamage>();
}

void HitZone::ApplyDamage(const DamageHit& hit) {
  // Looked up again while empty, in case the damage component joined a parent after onCreate.
  if (!characterDamage) characterDamage = object().getComponentInParent<CharacterDamage>();
  CharacterDamage* target = characterDamage.get();
  if (!target) return;
  // Only the hit that kills is a head shot; a corpse hit in the head is not.
  bool wasAlive = !target->dead && target->hitPoints > 0;
  // Only the copy is scaled, so the head shot hook below receives the damage as it was before the
  // multiplier.
  DamageHit scaled = hit;
  scaled.damage = hit.damage * damageMultiplier;
  target->ApplyDamage(scaled);

  if (isHead() && hit.fromPlayer && !hit.explosion && !headShotDone && wasAlive && target->hitPoints <= 0 &&
      distance(transform().position(), hit.attackerPosition) < kHeadShotRange) {
    // Set before the sound and the hook, so this zone reports one head shot at most.
    headShotDone = true;
    playHeadShotSound();
    if (auto& headShot = ShooterSystem::of(engine()).hooks.headShot) headShot(*this, hit);
  }
}

void HitZone::playHeadShotSound() {
  AudioSource* source = object().getComponent<AudioSource>();
  // The added source stays on the zone's object, where a later call finds it.
  if (!source) source = &object().addComponent<AudioSource>();
  source->playOneShot(headShotFx, ShooterSystem::of(engine()).hooks.volume());
}

}  // namespace vantor
