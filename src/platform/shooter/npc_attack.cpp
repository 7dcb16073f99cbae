/*
 * Turns one trigger pull into hitscan rays and hands out their damage. A shot aims from the eye at
 * a point, by default the agent's last seen target position, and is refused before any state
 * changes if the NPC cannot shoot. An accepted shot is recorded and its sound and flash start
 * before the rays are cast, so a miss counts as a shot too. Every ray scatters on its own, and the
 * first foreign surface it meets goes to `strike`, which sorts out character, player and ally.
 */
#include "platform/shooter/npc_attack.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/shooter_hooks.h"

namespace vantor {

namespace {

// A direction within `degrees` of unit `aim`, spread evenly over the cone's disc.
Vec3 scatter(Vec3 aim, float degrees, Random& random) {
  if (degrees <= 0) return aim;
  Vec3 side = cross(Vec3::up(), aim);
  // Aiming straight up or down makes the cross product vanish, and normalizing it would give no
  // usable axis, so a fixed one steps in.
  side = side.lengthSquared() > 1e-8f ? side.normalized() : Vec3::right();
  Vec3 lift = cross(aim, side);
  float turn = random.range(0.0f, 360.0f) * kDeg2Rad;
  // The square root evens out the disc: a draw of 0.25 gives half the radius, which encloses a
  // quarter of the area. The cap at 89 degrees keeps the tangent finite.
  float reach = math::tan(std::min(degrees, 89.0f) * kDeg2Rad) * std::sqrt(random.value());
  return (aim + side * (math::cos(turn) * reach) + lift * (math::sin(turn) * reach)).normalized();
}

}  // namespace

void NPCAttack::onCreate() {
  if (!AIComponent) AIComponent = object().getComponent<NPCAgent>();
}

Vec3 NPCAttack::eyePosition() const {
  const NPCAgent* agent = AIComponent.get();
  return transform().position() + Vec3::up() * (agent ? agent->eyeHeight : 0.0f);
}

bool NPCAttack::Fire() {
  NPCAgent* agent = AIComponent.get();
  return agent && FireAt(agent->lastVisibleTargetPosition);
}

bool NPCAttack::FireAt(Vec3 point) {
  if (!isActiveAndEnabled()) return false;
  if (const CharacterDamage* own = object().getComponent<CharacterDamage>(); own && own->dead) return false;
  Vec3 eye = eyePosition();
  Vec3 toPoint = point - eye;
  float length = toPoint.length();
  if (!(length > 1e-5f)) return false;  // also NaN
  Vec3 aim = toPoint * (1.0f / length);

  Engine& e = engine();
  lastFireTime = e.time();
  ++shotsFired;
  effects();

  ShooterSystem& system = ShooterSystem::of(e);
  for (int ray = 0; ray < std::max(1, projectileCount); ++ray) {
    Vec3 direction = scatter(aim, spread, e.random());
    // Assumes a miss at full range; a surface hit below overwrites it. Only ray 0 writes it, so a
    // shotgun blast leaves one end point.
    if (ray == 0) lastShotEnd = eye + direction * range;
    // All hits are needed, not just one, because the eye can sit within the NPC's own colliders,
    // which are skipped. Stopping at the first foreign hit relies on the hits coming nearest
    // first.
    for (const ShotHit& h : system.raycastAll(eye, direction, range, hitMask)) {
      if (!h.object || h.object->transform().isChildOf(transform())) continue;  // its own colliders
      if (ray == 0) lastShotEnd = h.point;
      strike(*h.object, h.collider, direction);
      break;  // the first surface stops the bullet
    }
  }
  return true;
}

void NPCAttack::strike(SceneObject& hitObject, const Collider* collider, Vec3 direction) {
  const NPCAgent* self = AIComponent.get();
  DamageHit hit;
  hit.damage = damage;
  hit.direction = direction;
  hit.attackerPosition = transform().position();
  hit.attacker = &object();

  HitZone* zone = hitObject.getComponent<HitZone>();
  // A hit zone's own link wins; without one, the character is looked up through the parents of the
  // hit object.
  CharacterDamage* victim = zone && zone->characterDamage ? zone->characterDamage.get()
                                                          : hitObject.getComponentInParent<CharacterDamage>();
  if (victim) {
    const NPCAgent* other = victim->AIComponent.get();
    // Sparing an ally takes an agent on both sides: if either is missing, the damage goes through.
    if (self && other && !factionsHostile(self->factionNum, other->factionNum)) return;
    if (zone)
      zone->ApplyDamage(hit);
    else
      victim->ApplyDamage(hit);
    return;
  }
  FPSPlayer* player = hitObject.getComponentInParent<FPSPlayer>();
  // The lean point need not sit under the player body; the agent's walker link knows it.
  const PlayerWalker* walker = self ? self->FPSWalker.get() : nullptr;
  if (!player && walker && collider && walker->leanCol.get() == collider)
    player = walker->object().getComponentInParent<FPSPlayer>();
  if (player) {
    // Faction 1 spares the player until `playerAttacked` is set; other factions, and a shooter
    // without an agent, always hurt the player.
    if (self && self->factionNum == 1 && !self->playerAttacked) return;
    player->ApplyDamage(damage);
  }
}

void NPCAttack::effects() {
  if (fireFx) {
    if (!fireSource) fireSource = object().getComponent<AudioSource>();
    if (!fireSource) {
      fireSource = &object().addComponent<AudioSource>();
      fireSource->pauseWithGame = true;
    }
    fireSource->playOneShot(fireFx, ShooterSystem::of(engine()).hooks.volume());
  }
  if (SceneObject* flash = muzzleFlash.get()) {
    flash->setActive(true);
    // The timer holds a Ref, not the raw pointer, so a flash object destroyed before it fires is
    // simply passed over.
    Ref<SceneObject> shown = flash;
    invoke(
        [shown] {
          if (SceneObject* f = shown.get()) f->setActive(false);
        },
        muzzleFlashTime, "HideMuzzleFlash");
  }
}

}  // namespace vantor
