// The player walker's movement on its capsule.

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/first_person.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/shooter_hooks.h"

namespace vantor {

namespace {
// Horizontal unit direction of v, or zero when v is almost vertical; onFrame tests for that zero
// to fall back to another facing.
Vec3 flat(Vec3 v) {
  v.y = 0;
  float l = v.length();
  return l > 1e-5f ? v * (1.0f / l) : Vec3{};
}
// The player's own colliders (and the lean point's) never block it.
bool isOwn(const SceneObject* o, const Transform& self, const SceneObject* lean) {
  // A hit without a scene object counts as own too, so it never blocks.
  return !o || o->transform().isChildOf(self) || (lean && o->transform().isChildOf(lean->transform()));
}
}  // namespace

void PlayerWalker::onCreate() {
  if (!footstepSource) {
    footstepSource = &object().addComponent<AudioSource>();
    footstepSource->pauseWithGame = true;
  }
  if (!capsule) capsule = object().getComponent<CapsuleMover>();
  if (!inputComponent) inputComponent = object().getComponent<PlayerInput>();
  if (!leanCol && leanObj) leanCol = leanObj->getComponent<Collider>();
  // The capsule as the scene made it is the standing posture.
  if (CapsuleMover* c = capsule.get()) {
    capsuleHeight = c->height;
    feetOffset_ = c->center.y - std::max(c->height, 2 * c->radius) * 0.5f;
  }
  if (!(capsuleHeight > 0) || !std::isfinite(capsuleHeight)) capsuleHeight = 2;  // a broken scene value
  standingHeight_ = capsuleHeight;
  if (crouchHeight > standingHeight_) crouchHeight = standingHeight_;
  if (proneHeight > crouchHeight) proneHeight = crouchHeight;
  applyHeight(heightFor(crouched, prone));
  if (capsule) viewDrop = headTop(standingHeight_) - headTop(capsuleHeight);  // a scene that starts crouched starts low
}

void PlayerWalker::playFootstep() {
  AudioSource* source = footstepSource.get();
  const std::vector<ClipRef>& ground = engine().system<AudioSystem>().groundSteps();
  const std::vector<ClipRef>& clips = ground.empty() ? footstepFx : ground;
  if (!source || clips.empty()) return;
  // In turn, skipping one each time (0, 2, 1, ... of three): no step sounds
  // twice running, and the game's random numbers are left alone.
  const ClipRef& clip = clips[(2 * stepsTaken_++) % clips.size()];
  source->volume = ShooterSystem::of(engine()).hooks.volume();
  source->playOneShot(clip);
}

void PlayerWalker::DropObject() { dropTime = engine().time(); }

float PlayerWalker::heightFor(bool crouch, bool lieProne) const {
  return lieProne ? proneHeight : crouch ? crouchHeight : standingHeight_;
}

// The capsule keeps its bottom where it is: its centre sits half its height
// above it (a capsule is never shorter than its two end caps).
void PlayerWalker::applyHeight(float height) {
  capsuleHeight = height;
  if (CapsuleMover* c = capsule.get()) {
    c->height = height;
    c->center = {c->center.x, feetOffset_ + std::max(height, 2 * c->radius) * 0.5f, c->center.z};
  }
}

// The top of the capsule above its bottom at a given height (never below its end caps).
float PlayerWalker::headTop(float height) const {
  const CapsuleMover* c = capsule.get();
  return c ? std::max(height, 2 * c->radius) : height;
}

// The capsule shrinks from the top, so the view follows its top down, keeping
// the standing margin below it; eased so a posture change is a dip, not a cut.
void PlayerWalker::updateViewDrop(float dt) {
  float target = std::max(0.0f, headTop(standingHeight_) - headTop(capsuleHeight));
  if (!std::isfinite(viewDrop)) viewDrop = target;
  viewDrop += (target - viewDrop) * (1 - math::exp(-std::max(viewDropSpeed, 0.0f) * dt));
  if (std::fabs(target - viewDrop) < 1e-4f) viewDrop = target;
}

bool PlayerWalker::roomAbove(float height) const {
  CapsuleMover* c = capsule.get();
  // Only growing needs a test; lowering, or having no capsule or world, always passes.
  if (!c || !c->world() || height <= capsuleHeight) return true;
  // Sweeps a slightly narrower sphere from the capsule's top through the height to be gained. With
  // radius 0.5, rising from 1.2 to 2 starts the centre at 0.75 and moves it 0.8, so the sphere's
  // top ends at 2.
  float r = c->worldRadius() * 0.9f;
  Vec3 feet = transform().position() + Vec3{0, feetOffset_, 0};
  Vec3 from = feet + Vec3{0, std::max(capsuleHeight - r, r), 0};
  float reach = height - capsuleHeight;
  for (const RaycastHit& hit : c->world()->sphereCastAll(from, r, Vec3::up(), reach, c->collisionMask))
    if (!isOwn(hit.object(), transform(), leanObj.get())) return false;
  return true;
}

bool PlayerWalker::SetPosture(bool crouch, bool lieProne) {
  float height = heightFor(crouch, lieProne);
  if (!roomAbove(height)) return false;
  // Prone wins when both are asked for, as in heightFor. A refused change returns before this, so
  // the flags and the capsule height stay in step.
  crouched = crouch && !lieProne;
  prone = lieProne;
  applyHeight(height);
  return true;
}

void PlayerWalker::updateLean(const PlayerInput* in, float dt, Vec3 right) {
  float wish = in && !sprintActive && !prone ? in->leanInput() : 0.0f;
  // At 4 per second, going from upright to a full lean takes a quarter of a second.
  leanAmt = moveTowardsf(leanAmt, wish, leanSpeed * dt);
  float reach = leanAmt * leanDistance;
  Vec3 head = transform().position() + Vec3{0, feetOffset_ + capsuleHeight * 0.85f, 0};
  // A wall beside the head stops the lean short of it.
  if (CapsuleMover* c = capsule.get(); c && c->world() && std::fabs(reach) > 1e-4f) {
    Vec3 dir = right * (reach > 0 ? 1.0f : -1.0f);
    // The loop heeds the first foreign hit only, so it depends on hits coming nearest first.
    for (const RaycastHit& hit : c->world()->raycastAll(head, dir, std::fabs(reach) + 0.3f, c->collisionMask)) {
      if (isOwn(hit.object(), transform(), leanObj.get())) continue;
      // Keeps 0.3 clear of the wall: a hit at 0.8 allows 0.5, so a full lean of 0.75 is cut to
      // 0.5, or to -0.5 on the left. A hit nearer than 0.3 allows none.
      float allowed = std::max(0.0f, hit.distance - 0.3f);
      reach = reach > 0 ? std::min(reach, allowed) : std::max(reach, -allowed);
      break;
    }
  }
  leanPos = reach;
  if (SceneObject* lean = leanObj.get()) lean->transform().setPosition(head + right * leanPos);
}

void PlayerWalker::onFrame() {
  float dt = engine().deltaTime();
  if (!(dt > 0)) return;  // paused
  PlayerInput* in = inputComponent.get();
  if (const FPSPlayer* player = object().getComponent<FPSPlayer>(); player && player->dead) in = nullptr;  // falls, no control
  CapsuleMover* body = capsule.get();
  float now = engine().time();

  // Facing: the player turns with the view, unless the camera orbits an idle player.
  SceneObject* view = viewObj ? viewObj.get() : &object();
  MouseLook* look = view->getComponent<MouseLook>();
  Vec3 forward = flat(view->transform().forward());
  if (forward == Vec3{}) forward = flat(transform().forward());
  if (forward == Vec3{}) forward = Vec3::forward();
  Vec3 right = cross(Vec3::up(), forward);
  if (view != &object() && !(look && look->thirdPerson && look->idleOrbit))
    transform().setRotation(Quat::lookRotation(forward));

  inputX = in ? in->moveX : 0.0f;
  inputY = in ? in->moveY : 0.0f;

  if (in) {
    if (in->pronePress) SetPosture(false, !prone);
    if (in->crouchPress) SetPosture(!crouched, false);
  }
  bool onGround = body ? body->isGrounded() : true;
  // Sprinting wins over aiming: the iron sights lower when it starts.
  sprintActive = in && in->sprintHold && inputY > 0.1f && onGround && !crouched && !prone;

  if (body && in && in->jumpPress && onGround) {
    if (crouched || prone)
      SetPosture(false, false);  // the jump button stands the player up first
    else {
      body->jump(jumpSpeed);
      jumping = true;
    }
  }

  float speed = prone ? proneSpeed : crouched ? crouchSpeed : sprintActive ? sprintSpeed : walkSpeed;
  Vec3 wish = right * inputX + forward * inputY;
  if (wish.length() > 1) wish = wish.normalized();
  Vec3 velocity = wish * speed;

  if (!body) {
    moving = false;
    updateLean(in, dt, right);
    return;
  }
  updateViewDrop(dt);
  Vec3 before = transform().position();
  body->walk(velocity, dt);
  Vec3 moved = transform().position() - before;
  moved.y = 0;
  grounded = body->isGrounded();
  fallingDistance = body->fallDistance();
  if (body->justLanded()) {
    lastFallDistance = body->lastFallDistance();
    landTime = now;
  }
  if (grounded && body->verticalSpeed() <= 0) jumping = false;
  float travelled = moved.length();
  moving = grounded && travelled > 0.1f * dt;

  if (moving && !jumping) {
    stepTravel_ += travelled;
    if (stepLength > 0 && stepTravel_ >= stepLength) {
      stepTravel_ = std::fmod(stepTravel_, stepLength);
      playFootstep();
    }
  }
  updateLean(in, dt, right);
}

}  // namespace vantor
