// The NPC agent's senses: the sight test with hearing, the player's lean
// around corners and the blind zone behind the NPC, and the pursuit step.
// There is no field of view: a target within the chase range is seen
// whenever nothing blocks the line from the eye to its aim point.

#include <array>
#include <cmath>

#include "ai/ai.h"
#include "platform/engine/engine.h"

namespace vantor {

namespace {

bool inHierarchyOf(const Transform* t, const SceneObject* root) {
  return t && root && t->isChildOf(root->transform());
}

}  // namespace

void AI::CanSeeTarget() {
  const float now = engine().time();
  // 1. Spawn grace.
  if (now < spawnTime + 1) return;

  // 2. A target that died or went away.
  NPCAgent* targetAgent = TargetAIComponent.get();
  SceneObject* current = target.get();
  if ((targetAgent && !targetAgent->enabled()) || (current && !current->activeInHierarchy())) {
    target.reset();
    TargetAIComponent.reset();
    targetVisible = false;
    heardTarget = false;
    return;
  }

  // 3. The player: hearing, hunting, leaning.
  PlayerWalker* walker = FPSWalker.get();
  if (walker && walker->capsule && hostileToPlayer()) {
    const float aimHeight = playerAimHeight();
    const float d = distance(eye(), playerPosition() + upVec * aimHeight);
    SceneObject* lean = leanPoint();

    if (!heardPlayer && !huntPlayer) {
      PlayerWeapons* weapons = PlayerWeaponsComponent.get();
      WeaponBehavior* weapon = weapons ? weapons->CurrentWeaponBehavior() : nullptr;
      current = target.get();
      bool playerTarget = !current || isPlayerBody(current) || isLeanPoint(current);
      if (now > walker->dropTime + 2.5f && d < listenRange && playerTarget && weapon) {
        WeaponBehaviorComponent = weapon;
        if (now < weapon->shotStartTime + 2 && !weapon->silentShots) {
          if (isLeanPoint(current)) {
            targetEyeHeight = 0;
            pursueTarget = true;
          } else {
            targetEyeHeight = aimHeight;
            target = playerTransform;
          }
          timeout = now + 6;
          heardPlayer = true;
          return;  // heard through walls: sight is not tested now
        }
      }
    }

    if (huntPlayer) {
      targetEyeHeight = aimHeight;
      target = playerTransform;
    }

    if (d < attackRangeAmt) {
      const float leanAmount = std::fabs(walker->leanAmt);
      if (lean && d > 2 && leanAmount > 0.1f && isPlayerBody(target.get()) &&
          (now < attackedTime + 6 || heardPlayer)) {
        targetEyeHeight = 0;
        target = lean;
      }
      if ((d < 2 || leanAmount < 0.1f) && isLeanPoint(target.get())) {
        targetEyeHeight = aimHeight;
        target = playerTransform;
      }
    }
  }

  // 4. Only the player's body, its lean point or a live NPC can be seen.
  current = target.get();
  targetAgent = TargetAIComponent.get();
  const bool body = isPlayerBody(current);
  const bool leaning = isLeanPoint(current);
  if (!(body || leaning || (targetAgent && targetAgent->enabled() && current))) {
    targetVisible = false;
    return;
  }

  // 5. Geometry.
  const Vec3 from = eye();
  const Transform& tt = current->transform();
  targetPos = aimPointOf(tt);
  Vec3 toTarget = targetPos - from;
  targetDistance = toTarget.length();
  targetDirection = targetDistance > 0 ? toTarget / targetDistance : Vec3{};
  if (targetDistance > attackRangeAmt) {
    sightBlocked = true;
    targetVisible = false;
    return;
  }

  // 6. One cast along the line of sight.
  const NavAgent* nav = agent.get();
  const float radius = nav ? nav->radius : 0.0f;
  // Hits on the NPC's own colliders never decide (step 8 passes over them),
  // so the cast is asked for the first hit past them only: the rest of the
  // hits along the line would be gathered and sorted for nothing.
  std::array<const Collider*, 8> own{};
  std::size_t owned = 0;
  for (const Ref<Collider>& c : colliders)
    if (const Collider* p = c.get(); p && owned < own.size()) own[owned++] = p;
  const float castRadius = body ? radius * 0.35f : leaning ? radius * 0.1f : 0.0f;
  hits.clear();
  if (auto first = physics_->firstHitPast({own.data(), owned}, from, castRadius, targetDirection, targetDistance,
                                          searchMask))
    hits.push_back(*first);
  sightBlocked = false;

  // 7. The player behind a calm NPC is not seen (about 116.7 degrees off its facing).
  if (!huntPlayer && timeout < now && attackedTime + 6 < now && body && !heardPlayer &&
      !(walker && walker->sprintActive) && dot(targetDirection, transform().forward()) < -0.45f) {
    sightBlocked = true;
    playerIsBehind = true;
    targetVisible = false;
    return;
  }

  // 8. The first hit outside the NPC itself decides.
  playerIsBehind = false;
  const bool friendly = factionNum == 1 && !playerAttacked;
  const Collider* capsule = walker ? walker->capsule.get() : nullptr;
  const Collider* leanCollider = walker ? walker->leanCol.get() : nullptr;
  for (const RaycastHit& hit : hits) {
    const Transform* ht = hit.transform();
    const bool onTarget = inHierarchyOf(ht, current);
    if (!onTarget && !inHierarchyOf(ht, &object())) {
      sightBlocked = true;
      break;
    }
    const Collider* c = hit.collider();
    if (friendly && c && (c == capsule || c == leanCollider)) {
      sightBlocked = true;  // a friend does not shoot through the player
      break;
    }
    if (onTarget) {
      attackHit = hit;
      break;
    }
  }

  // 9. Seen, or heard behind cover.
  if (!sightBlocked) {
    pursueTarget = leaning;
    targetVisible = true;
    return;
  }
  if (targetAgent && !huntPlayer) {
    const AI* other = dynamic_cast<const AI*>(targetAgent);
    if (other && other->attackTime > now && distance(transform().position(), tt.position()) < listenRange) {
      timeout = now + 6;
      heardTarget = true;
    }
  }
  targetVisible = false;
}

void AI::SearchTarget() {
  if (!attackFinished) return;
  SceneObject* current = target.get();
  NPCAgent* targetAgent = TargetAIComponent.get();
  if (isPlayerBody(current) || isLeanPoint(current) || (targetAgent && targetAgent->enabled())) {
    if (!huntPlayer) {
      speedAmt = runSpeed;
      // Where the target is now, not where it was last seen.
      SceneObject* goal = current ? current : &targetAgent->object();
      TravelToPoint(goal->transform().position());
    }
    return;
  }
  timeout = 0;
  damaged = false;
}

}  // namespace vantor
