/*
 * Sets up an NPC, brings it into the world, moves it and takes its orders. Activation gathers
 * links, audio and animation and may call SpawnNPC, which starts the background routines and one
 * behaviour; the first-frame step then rolls for survival and registers the NPC. Movement runs
 * from speedAmt through TravelToPoint to SetSpeed, which sets stepInterval; the footstep and
 * model-yaw routines poll that value instead of being told of changes. A running shot, marked by
 * attackFinished being false, blocks new travel.
 */
#include "ai/ai.h"

#include <algorithm>

#include "camera/camera_control.h"
#include "platform/anim/pose.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/shooter/fps_player.h"

namespace vantor {

void registerAiClasses(ClassRegistry& registry) { registry.add<AI>(); }

// ---- links and helpers ---------------------------------------------------------

SceneObject* AI::leanPoint() const {
  // Null without a walker. isLeanPoint() rejects a null object first, so an empty target never
  // passes for the lean point.
  const PlayerWalker* walker = FPSWalker.get();
  return walker ? walker->leanObj.get() : nullptr;
}

// TargetAIComponent may still name an earlier opponent. The agent counts only while enabled and
// while its own object is the current target, so a target switched to the player yields null here.
NPCAgent* AI::liveNpcTarget() const {
  NPCAgent* other = TargetAIComponent.get();
  if (!other || !other->enabled()) return nullptr;
  SceneObject* t = target.get();
  return t == &other->object() ? other : nullptr;
}

// Without a player it returns the NPC's own position, so callers get a usable point and need no
// null check; a hunter's first trip then leads to where it already stands.
Vec3 AI::playerPosition() const {
  const SceneObject* p = playerTransform.get();
  return p ? p->transform().position() : transform().position();
}

// With no main camera the links keep their old values. With one, each link is written again, to
// null where nothing is found, so this can be repeated, as onStart and a hunter's spawn do.
void AI::readPlayerLinks() {
  CameraControl* camera = CameraControl::main(engine());
  if (!camera) return;
  playerObj = camera->playerObj;
  SceneObject* player = playerObj.get();
  playerTransform = player;
  // The scene sets the camera's weapon object; the player body knows it too.
  PlayerWeapons* weapons = nullptr;
  if (SceneObject* w = camera->weaponObj.get()) weapons = w->getComponentInChildren<PlayerWeapons>(true);
  if (!weapons && player)
    if (FPSPlayer* body = player->getComponent<FPSPlayer>()) weapons = body->weapons();
  PlayerWeaponsComponent = weapons;
  FPSWalker = player ? player->getComponent<PlayerWalker>() : nullptr;
}

void AI::setUpAudio(Ref<AudioSource>& source, float volume) {
  // One pair of sources for the NPC's life: a second activation sets them up again.
  if (!source) source = &object().addComponent<AudioSource>();
  AudioSource& s = *source;
  s.spatialBlend = 1;
  s.volume = volume;
  s.pitch = 1;
  s.dopplerLevel = 0;
  s.bypassEffects = true;
  s.bypassListenerEffects = true;
  s.bypassReverbZones = true;
  s.maxDistance = 10;
  s.rolloff = AudioRolloff::Linear;
  s.playOnAwake = false;
  s.pauseWithGame = true;
}

void AI::animBool(const char* name, bool value) {
  if (Animator* a = AnimatorComponent.get()) a->SetBool(name, value);
}

void AI::crossFade(const char* clip, float fade) {
  if (ClipPlayer* p = AnimationComponent.get()) p->CrossFade(clip, fade);
}

void AI::stopAgent() {
  if (NavAgent* a = agent.get()) a->stop();
  noteLost();
}

// Logs only on the change from found to lost. Staying lost over ten calls writes one line; finding
// the mesh again clears lostLogged_, so the next loss is reported too.
void AI::noteLost() {
  const NavAgent* nav = agent.get();
  const bool lost = nav && nav->lost();
  if (lost && !lostLogged_) engine().log().info(kOffMeshMessage);
  lostLogged_ = lost;
}

void AI::playVoiceAt(const std::vector<ClipRef>& clips, float volume) {
  AudioSource* voice = vocalFx.get();
  if (clips.empty() || !voice) return;
  // The volume stays on the shared voice source after this clip, so a later playVoice() starts
  // from it unless something sets it again.
  voice->volume = volume;
  int pick = engine().system<AudioSystem>().random().range(0, static_cast<int>(clips.size()));
  playVoice(clips[static_cast<std::size_t>(pick)]);
}

void AI::stopAllBehaviour() {
  stopAllRoutines();
  // Stopped routines never reach their own ends, which would clear these.
  turning = false;
  cancelRotate = false;
  attackFinished = true;
  behaviour_ = Behaviour::None;
}

// ---- activation -----------------------------------------------------------------

void AI::onEnable() {
  Engine& e = engine();
  physics_ = &e.system<PhysicsWorld>();
  myTransform = &object();
  upVec = Vec3::up();
  startPosition = transform().position();
  timeout = 0;
  attackedTime = -16;
  // A 3 s joke gives -6, which puts its end at -3, before time 0. CommandNPC's mayTalk test
  // therefore passes from the first moment.
  if (jokeFx) jokePlaying = -2 * jokeFx->length();  // no joke counts as playing
  collisionState = false;
  setUpAudio(footstepsFx, footStepVol);
  setUpAudio(vocalFx, vocalVol);
  searchMask = kSearchMask;
  // Falling back to the own object also decides in SpawnNPC that no model-yaw routine runs.
  if (!objectWithAnims) objectWithAnims = &object();
  SceneObject& model = *objectWithAnims;
  if (useAnimora) {
    AnimatorComponent = model.getComponent<Animator>();
  } else {
    AnimationComponent = model.getComponent<ClipPlayer>();
    if (ClipPlayer* clips = AnimationComponent.get()) {
      clips->wrapMode = WrapMode::Loop;
      if (ClipState* s = clips->state("shoot")) {
        s->wrapMode = WrapMode::Once;
        s->speed = shootAnimSpeed;
      }
      for (const char* name : {"idle", "walk", "run"})
        if (ClipState* s = clips->state(name)) s->layer = -1;
      if (ClipState* s = clips->state("walk")) s->speed = walkAnimSpeed;
      if (ClipState* s = clips->state("run")) s->speed = runAnimSpeed;
      clips->Stop();
    }
  }
  // The desktop shows the NPC's stance from its pose.
  if (!object().getComponent<Pose>()) object().addComponent<Pose>();
  readPlayerLinks();
  NPCAttackComponent = object().getComponent<NPCAttack>();
  CharacterDamageComponent = object().getComponent<CharacterDamage>();
  agent = object().getComponent<NavAgent>();
  if (NavAgent* a = agent.get()) {
    a->speed = runSpeed;
    a->acceleration = 60;
  }
  // A second activation would otherwise list each collider twice.
  colliders.clear();
  for (Collider* c : object().getComponentsInChildren<Collider>(true)) colliders.emplace_back(c);
  attackRangeAmt = attackRange;
  if (useAnimora) {
    animBool("Idle", true);
    animBool("Walk", false);
    animBool("Run", false);
  } else {
    crossFade("idle", 0.3f);
  }
  // An NPC already marked spawned does not enter the world here; its SpawnNPC call has to come
  // from elsewhere.
  if (!spawned) {
    stopAllBehaviour();
    SpawnNPC();
  }
}

void AI::onStart() {
  Engine& e = engine();
  NPCMgrObj = e.find(NPCRegistry::kObjectName);
  if (SceneObject* mgr = NPCMgrObj.get()) NPCRegistryComponent = mgr->getComponent<NPCRegistry>();
  // An NPC placed before the camera in the scene became active before the
  // camera did: it looks for the player once more now.
  if (!playerObj) readPlayerLinks();
  // The roll runs from 0 to 1: with a chance of 0.25, a roll of 0.6 removes the NPC and 0.2 keeps
  // it, while a chance of 1 keeps it every time. Returning here keeps a removed NPC out of the
  // registry.
  if (e.random().value() > randomSpawnChance) {
    stopAllBehaviour();
    e.destroy(object());
    return;
  }
  if (NPCRegistry* registry = NPCRegistryComponent.get()) registry->Register(*this);
}

void AI::onDisable() { stopAllBehaviour(); }

// ---- entering the world ------------------------------------------------------------

void AI::SpawnNPC() {
  NavAgent* nav = agent.get();
  if (!nav || !nav->isOnNavMesh()) {
    engine().log().info(kOffMeshMessage);
    return;  // what runs already (an earlier spawn's routines) goes on
  }
  // A second spawn (the spawner's after the template's own, a hunter's from
  // its watch routine) replaces the routines of the first instead of adding to them.
  stopAllBehaviour();
  spawnTime = engine().time();
  startRoutine(VANTOR_ROUTINE(PlayFootSteps()));
  // Only a separate model may be turned this way. If the model were the NPC's own object, the yaw
  // offset would overwrite the direction the body faces.
  if (objectWithAnims.get() != myTransform.get()) startRoutine(VANTOR_ROUTINE(UpdateModelYaw()));

  // A hunter skips both waypoints and standing watch. It joins faction 2, takes the player as
  // target without having seen him, and gets a chase range of 2048.
  if (huntPlayer) {
    readPlayerLinks();
    factionNum = 2;
    target = playerTransform;
    if (const PlayerWalker* w = FPSWalker.get(); w && w->capsule) targetEyeHeight = playerAimHeight();
    if (SceneObject* t = target.get())
      lastVisibleTargetPosition = aimPointOf(t->transform());
    attackRange = 2048;
    startBehaviour(Behaviour::Attack);
    speedAmt = runSpeed;
    TravelToPoint(playerPosition());
    return;
  }
  WaypointGroup* group = waypointGroup.get();
  // firstWaypoint counts from 1, the group from 0, so 3 picks index 2. Without a group or that
  // waypoint, the NPC stands watch at startPosition.
  SceneObject* first = group ? group->waypoint(firstWaypoint - 1) : nullptr;
  if (!standWatch && first) {
    curWayPoint = first;
    speedAmt = runSpeed;
    startPosition = first->transform().position();
    TravelToPoint(startPosition);
    startBehaviour(Behaviour::Patrol);
    return;
  }
  TravelToPoint(startPosition);
  startBehaviour(Behaviour::StandWatch);
}

// Starts the new routine without stopping the one before it, so two behaviours would run side by
// side unless the caller ends the old one, as SpawnNPC does.
void AI::startBehaviour(Behaviour b) {
  behaviour_ = b;
  switch (b) {
    case Behaviour::StandWatch: startRoutine(VANTOR_ROUTINE(StandWatch())); break;
    case Behaviour::Patrol: startRoutine(VANTOR_ROUTINE(Patrol())); break;
    case Behaviour::Attack: startRoutine(VANTOR_ROUTINE(AttackTarget())); break;
    case Behaviour::None: break;
  }
}

// ---- movement and animation ----------------------------------------------------------

void AI::TravelToPoint(Vec3 position) {
  if (!attackFinished) return;  // no moving while a shot runs
  if (NavAgent* nav = agent.get()) {
    (void)nav->setDestination(position);
    // Lifts an earlier stopAgent(), so the agent can move again.
    nav->resume();
    nav->speed = speedAmt;
  }
  noteLost();
  // Has to follow setDestination(), because SetSpeed picks the walk or run animation only if the
  // agent has a path.
  SetSpeed(speedAmt);
}

// With walkSpeed 1 and a path, speed 6 runs, and exactly 1 walks because the test is strict.
// Without a path any speed gives the standing state. Its stepInterval of -1 silences the footsteps
// and sends the model back to idleYaw.
void AI::SetSpeed(float speed) {
  const NavAgent* nav = agent.get();
  bool path = nav && nav->hasPath();
  if (speed > walkSpeed && path) {
    animBool("Attacking", false);
    animBool("Run", true);
    animBool("Walk", false);
    animBool("Idle", false);
    crossFade("run");
    stepInterval = runStepTime;
  } else if (speed > 0 && path) {
    animBool("Attacking", false);
    animBool("Walk", true);
    animBool("Idle", false);
    animBool("Run", false);
    crossFade("walk");
    stepInterval = walkStepTime;
  } else {
    // attackTime lies 2 s after the last shot, so after a shot at 10 s "Idle" stays off until 12 s
    // has passed; "Attacking" is not cleared here before that either.
    if (attackFinished && attackTime < engine().time()) {
      animBool("Idle", true);
      animBool("Attacking", false);
    } else {
      animBool("Idle", false);
    }
    animBool("Walk", false);
    animBool("Run", false);
    crossFade("idle");
    stepInterval = -1;
  }
}

// ---- orders -----------------------------------------------------------------------------

void AI::GoToPosition(Vec3 position, bool runToPos) {
  // Starts no movement itself; it only leaves the goal and the run flag for the behaviour routine
  // to pick up. The old home position is lost.
  startPosition = position;
  orderedMove = runToPos;
  cancelRotate = true;
}

void AI::ChangeFaction(int factionChange) {
  // A target picked under the old faction must not carry over. engaged() is then false until a new
  // target is seen, unless a heard flag is still set.
  target.reset();
  factionNum = factionChange;
}

// One use action feeds two separate counters. The first part toggles between follow and stay; the
// second counts quick presses towards the joke, including those the first part ignores.
void AI::CommandNPC() {
  Engine& e = engine();
  const float now = e.time();
  Random& random = e.random();
  // Orders must be more than half a second apart: after one at 10 s, a press at 10.5 s is ignored
  // and one at 10.6 s counts.
  if (factionNum == 1 && followOnUse && now > commandedTime + 0.5f) {
    orderedMove = false;
    cancelRotate = false;
    commandedTime = now;
    if (attackFinished && !turning) {
      stopRoutines(kRotateRoutine);
      startRotateTowards(playerPosition(), 10, 2, false);
    }
    // A joke still playing holds back only the spoken reply; the order itself is carried out.
    bool mayTalk = !(jokeFx && jokePlaying + jokeFx->length() >= now);
    Random& voices = e.system<AudioSystem>().random();
    if (followPlayer) {
      if ((stayFx1 || stayFx2) && mayTalk) playVoice(voices.value() > 0.5f ? stayFx1 : stayFx2);
      // The spot where it is told to stay becomes its new home, so it does not walk back to its
      // old post.
      startPosition = transform().position();
      followPlayer = false;
    } else {
      if ((followFx1 || followFx2) && mayTalk) playVoice(voices.value() > 0.5f ? followFx1 : followFx2);
      followPlayer = true;
    }
  }
  if (jokeFx && factionNum == 1 && followOnUse) {
    // The first press sets talkedTime to now, so it passes the test below and counts as 1.
    if (jokeCount == 0) talkedTime = now;
    if (now < talkedTime + 0.5f) {
      talkedTime = now;
      ++jokeCount;
      // With jokeActivate at 33, the 34th press plays the joke, provided each came within half a
      // second of the one before. A slower press sets the count to 0 and is not counted itself.
      if (jokeCount > jokeActivate) {
        playVoice(jokeFx2 && !(random.value() > 0.5f) ? jokeFx2 : jokeFx);
        jokePlaying = now;
        jokeCount = 0;
      }
    } else {
      jokeCount = 0;
    }
  }
}

// ---- background routines ------------------------------------------------------------------

Routine AI::PlayFootSteps() {
  while (true) {
    // On a ground the scene names, a soldier's steps sound of it.
    const std::vector<ClipRef>& ground = engine().system<AudioSystem>().groundSteps();
    const std::vector<ClipRef>& clips = ground.empty() ? footSteps : ground;
    // A standing NPC has -1 here and makes no sound, but the loop goes on and picks up the new
    // interval once it moves.
    if (!clips.empty() && stepInterval > 0)
      if (AudioSource* steps = footstepsFx.get()) {
        steps->pitch = 1;
        steps->volume = footStepVol;
        int pick = engine().random().range(0, static_cast<int>(clips.size()));
        steps->playOneShot(clips[static_cast<std::size_t>(pick)]);
      }
    co_await seconds(stepInterval);  // a standing NPC (-1) looks again next frame
  }
}

Routine AI::UpdateModelYaw() {
  while (true) {
    float goal = stepInterval > 0 ? movingYaw : idleYaw;
    // Turns at 180 degrees a second whatever the frame rate: a 90 degree offset takes half a
    // second, 3.6 degrees in a frame of 0.02 s.
    yawAmt = moveTowardsf(yawAmt, goal, 180 * engine().deltaTime());
    if (SceneObject* model = objectWithAnims.get()) model->transform().setLocalRotation(Quat::euler(0, yawAmt, 0));
    co_await nextFrame();
  }
}

}  // namespace vantor
