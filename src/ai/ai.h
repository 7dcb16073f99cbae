#pragma once
// The NPC agent: the soldier's mind. Every NPC the player fights (or leads)
// carries one beside the framework's character damage, NPC attack and
// navigation agent. It has no per-frame callback: everything it does runs in
// timed routines. A standing or patrolling NPC looks and listens every 0.3 s;
// once it sees or hears a target it attacks for the rest of its life: it
// chases within its chase range, turns toward the target and fires within
// `shootRange` and 3 degrees, searches for 6 s after losing sight and then
// stands until it sees or hears the player again. Friendly NPCs (faction 1)
// follow the player, hold position or run to ordered points.
//
// The agent finds the player through the main camera's CameraControl
// (`playerObj`, `weaponObj`) and other NPCs only through the NPC registry.
//
// Files: ai.cpp (set-up, spawning, movement, orders, voice and footsteps),
// ai_perception.cpp (sight, hearing, pursuit), ai_behaviour.cpp (stand watch,
// patrol, attack, shot, turn, waypoints).

#include <vector>

#include "platform/anim/anim.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/routine.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/npc_registry.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/weapons.h"

namespace vantor {

class CameraControl;

/// The NPC agent. The fields that the framework reads (faction, hunt and
/// follow flags, eye height, target, hearing and retaliation state, the
/// player links, the voice) live in NPCAgent; these are the rest, in the
/// agent's own order. "Transforms" are held as their objects.
class AI : public NPCAgent {
 public:
  Ref<SceneObject> playerTransform;                 // link: the player's object, for its transform
  Ref<SceneObject> NPCMgrObj;                       // link: the object named "NPC Manager"
  Ref<SceneObject> weaponObj;                       // not used
  Ref<NPCAttack> NPCAttackComponent;                // link: its own NPC attack
  Ref<WeaponBehavior> WeaponBehaviorComponent;      // state: the player's weapon, as last heard
  Ref<CharacterDamage> TargetCharacterDamageComponent;  // not used
  Ref<NavAgent> agent;                              // link: its navigation agent
  std::vector<Ref<Collider>> colliders;             // link: every collider of its hierarchy
  bool collisionState = false;                      // contacts with the player capsule are off
  Ref<ClipPlayer> AnimationComponent;               // link: used without useAnimora
  Ref<Animator> AnimatorComponent;                  // link: used with useAnimora
  float animSpeed = 0;                              // not used
  bool useAnimora = false;                          // drive the animator instead of the clip player
  bool recycleNpcObjOnDeath = false;                // not used
  Ref<SceneObject> objectWithAnims;                 // the model with the animations; own object when empty
  float randomSpawnChance = 1;                      // chance, 0 to 1, that a placed NPC stays
  float runSpeed = 6;
  float walkSpeed = 1;
  float walkAnimSpeed = 1;                          // playback speed of "walk"
  float runAnimSpeed = 1;                           // playback speed of "run"
  float speedAmt = 1;                               // state: speed of the next move command
  float lastRunTime = 0;                            // state: a follower last switched to running
  float idleYaw = 0;                                // model yaw offset while standing
  float movingYaw = 0;                              // model yaw offset while moving
  float yawAmt = 0;                                 // state: current model yaw offset
  Ref<SceneObject> myTransform;                     // link: its own object
  Vec3 upVec{0, 1, 0};                              // world up
  bool patrolOnce = false;                          // walk the waypoints once, then stand watch
  Ref<SceneObject> curWayPoint;                     // state: the waypoint headed for
  bool playerFollow = false;                        // not used
  float commandedTime = 0;                          // state: last follow or stay order
  float talkedTime = 0;                             // state: last use action counted for the joke
  bool countBackwards = false;                      // state: patrol direction
  Vec3 startPosition{};                             // state: home, and the goal of an ordered move
  float spawnTime = 0;                              // state: when SpawnNPC succeeded
  float vocalVol = 0.7f;                            // voice volume
  ClipRef stayFx1, stayFx2;                         // voice for a stay order
  ClipRef followFx1, followFx2;                     // voice for a follow order
  ClipRef jokeFx, jokeFx2;                          // voice after many quick use actions
  int jokeActivate = 33;                            // quick use actions to exceed for the joke
  float jokePlaying = 0;                            // state: when the joke last started
  int jokeCount = 0;                                // state: quick use actions so far
  std::vector<ClipRef> tauntSnds;                   // taunts while pursuing
  bool cancelAttackTaunt = false;                   // stop the voice when firing
  float lastTauntTime = 0;                          // state
  float tauntDelay = 2;                             // seconds between taunt chances
  float tauntChance = 0.5f;
  float tauntVol = 0.7f;
  std::vector<ClipRef> alertSnds;                   // played when first engaging
  float alertVol = 0.7f;
  bool alertTaunt = false;                          // state: the alert played for this engagement
  Ref<AudioSource> footstepsFx;                     // link: added at activation
  std::vector<ClipRef> footSteps;
  float footStepVol = 0.5f;
  float walkStepTime = 1;                           // seconds between footsteps walking
  float runStepTime = 1;                            // seconds between footsteps running
  float stepInterval = 0;                           // state: seconds between footsteps; -1 standing
  float stepTime = 0;                               // not used
  float shootRange = 15;                            // within this it stops and shoots
  float attackRange = 30;                           // within this it chases
  float listenRange = 30;                           // within this it hears gunfire
  float shotDuration = 0;                           // base pause after a shot
  float shootAnimSpeed = 1;                         // playback speed of "shoot"
  float attackRangeAmt = 30;                        // state: the chase range in force
  float shootAngle = 3;                             // constant: widest angle at which it fires
  float delayShootTime = 0.35f;                     // weapon raise before the shot
  float randShotDelay = 0.75f;                      // random extra pause after a shot (clip player)
  bool drawDebugGizmos = false;                     // editor drawing only
  bool targetVisible = false;                       // state: the last sight test saw the target
  float lastVisibleTime = 0;                        // not used
  Vec3 targetPos{};                                 // state: aim point of the last sight test
  float targetRadius = 0;                           // not used
  float attackTime = -16;                           // state: 2 s after the last shot
  bool attackFinished = true;                       // state: false while a shot runs
  bool turning = false;                             // state: a turn runs
  float targetDistance = 0;                         // state: eye to aim point
  Vec3 targetDirection{};                           // state: unit eye-to-aim-point direction
  std::vector<RaycastHit> hits;                     // state: the last sight cast's first hit past its own colliders
  bool sightBlocked = false;                        // state
  bool pursueTarget = false;                        // state: the target is the player's lean point
  float timeout = 0;                                // state: search deadline
  bool heardTarget = false;                         // state: heard its NPC target's gunfire
  bool damagedState = false;                        // not used
  float lastDamageTime = 0;                         // not used
  LayerMask searchMask = 0;                         // state: layers 0, 10, 11, 13 and 20 at activation
  RaycastHit attackHit;                             // state: the sight cast's hit on the target
  /// Fights the enemy NPCs it targets instead of turning on the player
  /// alone; a friend goes back to its duties once no enemy NPC is left to
  /// fight. Off, an engaged NPC pursues only the player.
  bool fightNpcs = false;

  static constexpr LayerMask kSearchMask = layerBit(0) | layerBit(10) | layerBit(11) | layerBit(13) | layerBit(20);
  static constexpr const char* kOffMeshMessage =
      "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
      "navmesh.";

  /// The behaviour routine in charge (for tests and debugging).
  enum class Behaviour { None, StandWatch, Patrol, Attack };
  Behaviour behaviour() const { return behaviour_; }

  // ---- lifecycle ----
  /// Activation: links, audio sources, animation set-up, idle pose; an NPC
  /// that no spawner made spawns itself.
  void onEnable() override;
  /// Before the first frame: the spawn-chance roll, then registration.
  void onStart() override;
  /// Its routines end with it; the flags they would have cleared are cleared.
  void onDisable() override;

  // ---- entering the world, moving, orders ----
  /// Enters the world and starts the routines (footsteps, model yaw, one behaviour).
  void SpawnNPC() override;
  /// Moves toward `position` at `speedAmt`; nothing while a shot runs.
  void TravelToPoint(Vec3 position);
  /// Animation and footstep interval for `speed`.
  void SetSpeed(float speed);
  /// Ordered move: `startPosition` becomes `position`; the behaviour carries it out.
  void GoToPosition(Vec3 position, bool runToPos) override;
  void ChangeFaction(int factionChange);
  /// The player's use action on this NPC: follow or stay, and the joke.
  void CommandNPC() override;

  // ---- perception ----
  /// The sight test (with hearing, leaning and the blind zone behind).
  void CanSeeTarget();
  /// Runs toward the current target, or clears the pursuit.
  void SearchTarget();

  // ---- routines ----
  Routine PlayFootSteps();
  Routine UpdateModelYaw();
  Routine StandWatch();
  Routine Patrol();
  Routine AttackTarget();
  Routine Shoot();
  Routine RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) override;
  /// The waypoint after index `index`, back and forth along the group.
  SceneObject* PickNextWaypoint(int index);

  static void describe(auto& c) {
    NPCAgent::describe(c);
    c.field(VANTOR_FIELD(AI::useAnimora))
        .field(VANTOR_FIELD(AI::recycleNpcObjOnDeath))
        .field(VANTOR_FIELD(AI::objectWithAnims))
        .field(VANTOR_FIELD(AI::randomSpawnChance))
        .field(VANTOR_FIELD(AI::runSpeed))
        .field(VANTOR_FIELD(AI::walkSpeed))
        .field(VANTOR_FIELD(AI::walkAnimSpeed))
        .field(VANTOR_FIELD(AI::runAnimSpeed))
        .field(VANTOR_FIELD(AI::idleYaw))
        .field(VANTOR_FIELD(AI::movingYaw))
        .field(VANTOR_FIELD(AI::patrolOnce))
        .field(VANTOR_FIELD(AI::vocalVol))
        .field(VANTOR_FIELD(AI::stayFx1))
        .field(VANTOR_FIELD(AI::stayFx2))
        .field(VANTOR_FIELD(AI::followFx1))
        .field(VANTOR_FIELD(AI::followFx2))
        .field(VANTOR_FIELD(AI::jokeFx))
        .field(VANTOR_FIELD(AI::jokeFx2))
        .field(VANTOR_FIELD(AI::jokeActivate))
        .field(VANTOR_FIELD(AI::tauntSnds))
        .field(VANTOR_FIELD(AI::cancelAttackTaunt))
        .field(VANTOR_FIELD(AI::tauntDelay))
        .field(VANTOR_FIELD(AI::tauntChance))
        .field(VANTOR_FIELD(AI::tauntVol))
        .field(VANTOR_FIELD(AI::alertSnds))
        .field(VANTOR_FIELD(AI::alertVol))
        .field(VANTOR_FIELD(AI::footSteps))
        .field(VANTOR_FIELD(AI::footStepVol))
        .field(VANTOR_FIELD(AI::walkStepTime))
        .field(VANTOR_FIELD(AI::runStepTime))
        .field(VANTOR_FIELD(AI::shootRange))
        .field(VANTOR_FIELD(AI::attackRange))
        .field(VANTOR_FIELD(AI::listenRange))
        .field(VANTOR_FIELD(AI::shotDuration))
        .field(VANTOR_FIELD(AI::shootAnimSpeed))
        .field(VANTOR_FIELD(AI::delayShootTime))
        .field(VANTOR_FIELD(AI::randShotDelay))
        .field(VANTOR_FIELD(AI::drawDebugGizmos))
        .field(VANTOR_FIELD(AI::fightNpcs));
    c.op(VANTOR_OP(AI::SpawnNPC))
        .op(VANTOR_OP(AI::CommandNPC))
        .op(VANTOR_OP(AI::ChangeFaction))
        .op(VANTOR_OP(AI::SetSpeed));
  }

 private:
  // Target kinds.
  bool isPlayerBody(const SceneObject* o) const { return o && o == playerTransform.get(); }
  SceneObject* leanPoint() const;
  bool isLeanPoint(const SceneObject* o) const { return o && o == leanPoint(); }
  /// The target NPC's agent while it is alive and the target.
  NPCAgent* liveNpcTarget() const;
  bool hostileToPlayer() const { return factionNum != 1 || playerAttacked; }
  Vec3 playerPosition() const;
  Vec3 eye() const { return transform().position() + upVec * eyeHeight; }
  /// Where it aims at a target with transform `t`: `targetEyeHeight` up the target's own up.
  Vec3 aimPointOf(const Transform& t) const { return t.position() + t.up() * targetEyeHeight; }

  void readPlayerLinks();
  void setUpAudio(Ref<AudioSource>& source, float volume);
  void animBool(const char* name, bool value);
  void crossFade(const char* clip, float fade = ClipPlayer::kDefaultFade);
  void stopAgent();
  // Pushed off the mesh with none near: it stops, and says so once.
  void noteLost();
  void playVoiceAt(const std::vector<ClipRef>& clips, float volume);
  void stopAllBehaviour();

  // Shared steps of the watch routines.
  void chaseRange();
  void playerContacts();
  bool engaged() const { return (target && targetVisible) || heardPlayer || heardTarget; }
  void closestTargetSearch();
  bool holdingAfterShot() const;
  void followThePlayer();
  void stop();
  Routine attackHandOver();
  void startBehaviour(Behaviour b);

  Behaviour behaviour_ = Behaviour::None;
  bool lostLogged_ = false;  // the off-mesh line was written for this time lost
  PhysicsWorld* physics_ = nullptr;
};

/// Registers "AI".
void registerAiClasses(ClassRegistry& registry);

}  // namespace vantor
