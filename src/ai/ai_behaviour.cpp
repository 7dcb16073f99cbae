// The NPC agent's behaviour routines. Each behaviour routine loops in
// decision ticks of 0.3 s: it looks and listens, decides, issues at most one
// move command and waits. Stand watch and patrol hand over to the attack
// routine on seeing or hearing a target; the attack routine starts the shot
// and turn routines.

#include <cmath>

#include "ai/ai.h"
#include "platform/engine/engine.h"

namespace vantor {

namespace {

constexpr float kTick = 0.3f;

}  // namespace

// ---- shared steps of stand watch and patrol -------------------------------------------

void AI::chaseRange() {
  // Hit within the last 6 s: the NPC chases six times as far.
  attackRangeAmt = engine().time() < attackedTime + 6 ? attackRange * 6 : attackRange;
}

void AI::playerContacts() {
  if (collisionState) return;
  SceneObject* player = playerObj.get();
  PlayerWalker* walker = FPSWalker.get();
  Collider* capsule = walker ? walker->capsule.get() : nullptr;
  if (!player || !player->activeInHierarchy() || !capsule) return;
  for (const Ref<Collider>& r : colliders)
    if (Collider* c = r.get()) physics_->ignoreCollision(*c, *capsule);
  collisionState = true;
}

void AI::closestTargetSearch() {
  if (NPCRegistry* registry = NPCRegistryComponent.get())
    registry->FindClosestTarget(object(), *this, transform().position(), attackRangeAmt, factionNum);
}

bool AI::holdingAfterShot() const { return attackTime >= engine().time(); }

void AI::followThePlayer() {
  const float now = engine().time();
  const Vec3 player = playerPosition();
  const float d = distance(transform().position(), player);
  if (d <= pickNextDestDist) {
    stop();
    return;
  }
  if (d > 2 * pickNextDestDist) {
    speedAmt = runSpeed;
    lastRunTime = now;
  } else if (now > lastRunTime + 2) {
    speedAmt = walkSpeed;
  }
  TravelToPoint(player);
}

void AI::stop() {
  speedAmt = 0;
  stopAgent();
  SetSpeed(0);
  if (useAnimora) {
    animBool("Idle", attackFinished && attackTime < engine().time());
    animBool("Walk", false);
    animBool("Run", false);
  } else {
    crossFade("idle", 0.3f);
  }
}

Routine AI::attackHandOver() {
  behaviour_ = Behaviour::Attack;
  co_await AttackTarget();
}

// ---- stand watch ------------------------------------------------------------------------

Routine AI::StandWatch() {
  behaviour_ = Behaviour::StandWatch;
  while (true) {
    if (huntPlayer) {
      behaviour_ = Behaviour::None;  // unless the new spawn starts the attack
      SpawnNPC();
      co_return;
    }
    chaseRange();
    playerContacts();
    CanSeeTarget();
    if (engaged()) {
      co_await attackHandOver();
      behaviour_ = Behaviour::StandWatch;  // a friend's fight is over: back on watch
    }
    closestTargetSearch();
    if (!holdingAfterShot()) {
      const float away = distance(transform().position(), startPosition);
      if (!followPlayer || orderedMove) {
        if (away > pickNextDestDist) {
          speedAmt = orderedMove ? runSpeed : walkSpeed;
          TravelToPoint(startPosition);
        } else {
          stop();  // home, or a follower whose ordered move has arrived
        }
      } else {
        followThePlayer();
      }
    }
    co_await seconds(kTick);
  }
}

// ---- patrol --------------------------------------------------------------------------------

SceneObject* AI::PickNextWaypoint(int index) {
  WaypointGroup* group = waypointGroup.get();
  if (!group) return nullptr;
  const int n = group->count();
  if (!countBackwards) {
    if (index >= n - 1) {
      countBackwards = true;
      return group->waypoint(index - 1);
    }
    return group->waypoint(index + 1);
  }
  if (index == 0) {
    countBackwards = false;
    return group->waypoint(1);
  }
  return group->waypoint(index - 1);
}

Routine AI::Patrol() {
  behaviour_ = Behaviour::Patrol;
  while (true) {
    if (huntPlayer) {
      behaviour_ = Behaviour::None;
      SpawnNPC();
      co_return;
    }
    SceneObject* waypoint = curWayPoint.get();
    WaypointGroup* group = waypointGroup.get();
    if (!waypoint || !group) {
      startBehaviour(Behaviour::StandWatch);
      co_return;
    }
    const Vec3 p = waypoint->transform().position();
    const float d = distance(transform().position(), p);
    const int i = group->indexOf(waypoint);
    const int n = group->count();
    const bool last = patrolOnce && i == n - 1;
    if ((last || n == 1) && d < pickNextDestDist) {
      speedAmt = 0;
      startPosition = p;
      startBehaviour(Behaviour::StandWatch);
      co_return;
    }
    if (!last && d < pickNextDestDist) {
      curWayPoint = PickNextWaypoint(i);
      if (spawned) walkOnPatrol = true;  // a spawned NPC runs to its first waypoint only
    }

    chaseRange();
    playerContacts();
    CanSeeTarget();
    if (engaged()) {
      co_await attackHandOver();
      behaviour_ = Behaviour::Patrol;
    }
    closestTargetSearch();
    if (!holdingAfterShot()) {
      // The waypoint of the start of the tick: after a switch the NPC heads
      // for the new one from the next tick on.
      auto patrolTo = [&] {
        speedAmt = walkOnPatrol ? walkSpeed : runSpeed;
        TravelToPoint(p);
      };
      if (orderedMove && followPlayer) {
        patrolTo();
      } else if (orderedMove) {
        if (distance(transform().position(), startPosition) > pickNextDestDist) {
          speedAmt = runSpeed;
          TravelToPoint(startPosition);
        } else {
          stop();
          startBehaviour(Behaviour::StandWatch);
          co_return;
        }
      } else if (followPlayer) {
        followThePlayer();
      } else {
        patrolTo();
      }
    }
    co_await seconds(kTick);
  }
}

// ---- attack --------------------------------------------------------------------------------

Routine AI::AttackTarget() {
  Engine& e = engine();
  while (true) {
    // 1. Nothing decided in the first second after the scene loads.
    if (e.timeSinceLevelLoad() < 1) co_await seconds(1);

    // 2. The target is gone.
    NPCAgent* targetAgent = TargetAIComponent.get();
    if (!target || (targetAgent && !targetAgent->enabled() && !huntPlayer)) {
      damaged = false;
      heardPlayer = false;
      heardTarget = false;
      timeout = 0;
      TargetAIComponent.reset();
      co_await nextFrame();
    }
    // Engaged, an NPC pursues the player alone, whatever it engaged for,
    // unless its kind fights enemy NPCs too.
    NPCAgent* foe = huntPlayer || !fightNpcs ? nullptr : liveNpcTarget();
    // A friend that fights NPCs has no quarrel with the player: with no enemy
    // NPC left to fight it goes back to its watch routine (following,
    // holding, orders).
    if (fightNpcs && !foe && !huntPlayer && !hostileToPlayer()) co_return;

    // 3, 4. Taunts and the alert. The chance is drawn on every pass once the
    // first taunt could be due, said or not, so that what a soldier says
    // never moves the game's random numbers: one who has no lines draws alike.
    float now = e.time();
    Random& random = e.random();
    const bool tauntRolled = now > tauntDelay && random.value() < tauntChance;
    if (tauntRolled && now > lastTauntTime + tauntDelay && (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
      playVoiceAt(tauntSnds, tauntVol);
      lastTauntTime = now;
    }
    if (!alertTaunt && !alertSnds.empty()) {
      playVoiceAt(alertSnds, alertVol);
      lastTauntTime = now;
      alertTaunt = true;
    }

    // 5. The player, unless an enemy NPC is being fought (foe is set only
    // for a kind that fights NPCs).
    if (!foe) {
      target = playerTransform;
      TargetAIComponent.reset();
    }
    const float D = distance(transform().position(), foe ? foe->transform().position() : playerPosition());

    // 6. Pursuit.
    if (huntPlayer) {
      target = playerTransform;
      speedAmt = runSpeed;
      TravelToPoint(playerPosition());
    } else {
      if (heardPlayer && (isPlayerBody(target.get()) || isLeanPoint(target.get()))) {
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (heardTarget) {
        speedAmt = runSpeed;
        SearchTarget();
      }
      if (D > attackRangeAmt) {
        target.reset();
        TargetAIComponent.reset();  // an enemy NPC that got away is let go
        foe = nullptr;
        speedAmt = walkSpeed;
        co_await nextFrame();
        if (fightNpcs && !hostileToPlayer()) co_return;
      }
    }

    // 7. Aim point.
    if (pursueTarget) {
      if (SceneObject* lean = leanPoint()) lastVisibleTargetPosition = lean->transform().position();
    } else if (foe && liveNpcTarget() == foe) {
      lastVisibleTargetPosition = aimPointOf(foe->transform());
    } else {
      target = playerTransform;
      if (SceneObject* t = target.get())
        lastVisibleTargetPosition = aimPointOf(t->transform());
    }

    // 8, 9, 10.
    CanSeeTarget();
    now = e.time();
    if (targetVisible) {
      timeout = now + 6;
      if (D > shootRange) {
        if (!huntPlayer) SearchTarget();
      } else {
        if (!turning) {
          stopRoutines(kRotateRoutine);
          startRotateTowards(lastVisibleTargetPosition, 20, 2, true);
        }
        speedAmt = 0;
        SetSpeed(0);
        if (NavAgent* nav = agent.get()) nav->speed = 0;
      }
      speedAmt = runSpeed;
      const Vec3 from = transform().position() + transform().up() * eyeHeight;
      Vec3 flat = lastVisibleTargetPosition - from;
      flat.y = 0;
      const float angle = angleBetween(transform().forward(), flat);
      if (D < shootRange && angle < shootAngle) {
        if (attackFinished) {
          co_await Shoot();
        } else {
          speedAmt = 0;
          SetSpeed(0);
          stopAgent();
        }
      }
    } else if (!huntPlayer && attackFinished) {
      if (timeout <= now) {
        heardPlayer = false;
        heardTarget = false;
        alertTaunt = false;
        speedAmt = 0;
        SetSpeed(0);
        stopAgent();
        target.reset();
        // Standing down, an NPC fighter still notices an enemy NPC that comes along.
        if (fightNpcs) closestTargetSearch();
        co_await nextFrame();
      } else {
        speedAmt = runSpeed;
        SetSpeed(runSpeed);
        SearchTarget();
      }
    }
    // 11.
    co_await seconds(kTick);
  }
}

// ---- one shot -------------------------------------------------------------------------------

Routine AI::Shoot() {
  Engine& e = engine();
  attackFinished = false;
  if (useAnimora) {
    animBool("Idle", false);
    animBool("Walk", false);
    animBool("Run", false);
    animBool("Attacking", true);
  } else {
    crossFade("shoot", 0.3f);
  }
  speedAmt = 0;
  SetSpeed(0);
  stopAgent();

  co_await seconds(delayShootTime);  // raising the weapon

  if (NPCAttack* gun = NPCAttackComponent.get()) (void)gun->Fire();
  if (cancelAttackTaunt)
    if (AudioSource* voice = vocalFx.get()) voice->stop();
  attackTime = e.time() + 2;

  Random& random = e.random();
  float pause = 0;
  if (useAnimora) {
    // A fixed 0.75 of spread here, not randShotDelay.
    pause = delayShootTime + random.range(shotDuration, shotDuration + 0.75f);
  } else {
    const ClipPlayer* clips = AnimationComponent.get();
    const ClipState* shootClip = clips ? clips->state("shoot") : nullptr;
    pause = (shootClip ? shootClip->length : 0.0f) + delayShootTime +
            random.range(shotDuration, shotDuration + randShotDelay);
  }
  co_await seconds(pause);

  attackFinished = true;
  animBool("Attacking", false);
}

// ---- turning -------------------------------------------------------------------------------

Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  Engine& e = engine();
  const float start = e.time();
  SetSpeed(0);
  stopAgent();
  while (e.time() < start + turnTimer && !cancelRotate) {
    turning = true;
    Vec3 aim;
    SceneObject* t = target.get();
    if (pursueTarget) {
      if (SceneObject* lean = leanPoint()) position = lean->transform().position();
      aim = lastVisibleTargetPosition;
    } else if (t && attacking && (isPlayerBody(t) || (TargetAIComponent && TargetAIComponent->enabled()))) {
      lastVisibleTargetPosition = aimPointOf(t->transform());
      aim = lastVisibleTargetPosition;
    } else {
      lastVisibleTargetPosition = position;
      aim = position;
    }
    Transform& self = transform();
    const Vec3 here = self.position();
    const float dx = aim.x - here.x;
    const float dz = aim.z - here.z;
    // Nothing to face when the aim is straight above or below the NPC. (A
    // test of either axis alone would leave a target due north unfaced.)
    if (dx == 0 && dz == 0) break;
    Quat turned = slerp(self.rotation(), Quat::lookRotation({dx, 0, dz}), rotationSpeed * e.deltaTime());
    self.setRotation(Quat::euler(0, turned.eulerAngles().y, 0));
    co_await nextFrame();
  }
  turning = false;
  cancelRotate = false;
}

}  // namespace vantor
