/*
 * Turns the look input into the view's rotation and into the lag of the held weapon. MouseLook
 * adds the input to its angles, while Ironsights and GunSway clamp a counter-movement from the
 * same input and ease toward it. Poses are rebuilt from a stored rest pose plus the current
 * offsets, so the offsets do not pile up. These three do nothing while the frame time is not above
 * 0, which freezes recoil, zoom and sway too.
 */
#include "platform/shooter/first_person.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/player_walker.h"

namespace vantor {

namespace {
// Look input of this frame: the input component's, or the raw axes.
Vec2 lookInput(Engine& e, const PlayerInput* in) {
  if (in) return {in->lookX, in->lookY};
  const Input& raw = Input::of(e);
  float x = raw.getAxis("Mouse X"), y = raw.getAxis("Mouse Y");
  return {std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f};
}
// The clamp keeps a long frame from overshooting: at rate 8, a frame of 0.02 s covers 0.16 of the
// gap, while one of 0.2 s gives 1.6, cut to 1, and lands on the target.
float ease(float from, float to, float rate, float dt) { return from + (to - from) * clamp01(rate * dt); }
}  // namespace

// ---- MouseLook ---------------------------------------------------------------

void MouseLook::onStart() {
  if (!inputComponent) inputComponent = engine().findFirst<PlayerInput>();
  if (!started_) originalRotation = transform().rotation();
  started_ = true;
}

void MouseLook::onFrame() {
  float dt = engine().deltaTime();
  if (!(dt > 0)) return;  // paused: the view holds still
  Vec2 look = lookInput(engine(), inputComponent.get());
  horizontalDelta = look.x * sensitivityX;
  rotationX = std::fmod(rotationX + horizontalDelta, 360.0f);  // keeps its sign, within a turn
  rotationY = std::clamp(rotationY + look.y * sensitivityY, minimumY, maximumY);
  recoilX = ease(recoilX, 0, recoilRecoverySpeed, dt);
  recoilY = ease(recoilY, 0, recoilRecoverySpeed, dt);
  // Recoil is added to a copy, so the aim returns to rotationY as it fades. With rotationY 80 and
  // recoilY 10 the view stops at the default limit of 85.
  float pitch = std::clamp(rotationY + recoilY, minimumY, maximumY);
  xQuaternion = Quat::angleAxis(rotationX + recoilX, Vec3::up());
  yQuaternion = Quat::angleAxis(-pitch, Vec3::right());
  if (thirdPerson) return;  // the camera places the pivot
  // Yaw stands left of pitch, so pitch turns about the already yawed right axis and the view gains
  // no roll.
  transform().setRotation(originalRotation * xQuaternion * yQuaternion);
}

// ---- Ironsights --------------------------------------------------------------

void Ironsights::onCreate() {
  if (!inputComponent) inputComponent = object().getComponent<PlayerInput>();
  if (!playerComponent) playerComponent = object().getComponent<FPSPlayer>();
  if (!walkerComponent) walkerComponent = object().getComponent<PlayerWalker>();
}

void Ironsights::onFrame() {
  float dt = engine().deltaTime();
  if (!(dt > 0)) return;
  PlayerInput* in = inputComponent.get();
  FPSPlayer* player = playerComponent.get();
  PlayerWalker* walker = walkerComponent.get();
  if (in && in->zoomPress) {
    aimToggled = !aimToggled;
    in->zoomPress = false;  // acted on
  }
  bool sprinting = walker && walker->sprintActive;
  bool dead = player && player->dead;
  // Clears the toggle itself, after the press was handled: a press during a sprint is lost, and
  // aiming does not resume afterwards without a new one.
  if (sprinting || dead) aimToggled = false;  // sprinting lowers the sights
  if (player) player->zoomed = aimToggled;
  zoomAmt = moveTowardsf(zoomAmt, aimToggled ? 1.0f : 0.0f, zoomSpeed * dt);

  Vec2 look = lookInput(engine(), in);
  float sway = aimToggled ? swayAmount * 0.25f : swayAmount;  // steadier on the sights
  side = ease(side, std::clamp(-look.x * sway, -maxSway, maxSway), swaySpeed, dt);
  raise = ease(raise, std::clamp(-look.y * sway, -maxSway, maxSway), swaySpeed, dt);
  if (SceneObject* gun = gunObj.get())
    gun->transform().setLocalPosition(lerp(hipPosition, aimPosition, zoomAmt) + Vec3{side, raise + jumpAmt, 0});
}

// ---- GunSway -----------------------------------------------------------------

void GunSway::onStart() {
  if (!inputComponent) inputComponent = engine().findFirst<PlayerInput>();
  baseRotation_ = transform().localRotation();
}

void GunSway::onFrame() {
  float dt = engine().deltaTime();
  if (!(dt > 0)) return;
  Vec2 look = lookInput(engine(), inputComponent.get());
  localSide = ease(localSide, std::clamp(-look.x * swayAmount, -maxSway, maxSway), swaySpeed, dt);
  // Not negated, unlike the yaw: MouseLook looks up by a negative turn about the right axis, so a
  // positive angle here already tilts against an upward look.
  localRaise = ease(localRaise, std::clamp(look.y * swayAmount, -maxSway, maxSway), swaySpeed, dt);
  transform().setLocalRotation(baseRotation_ * Quat::euler(localRaise, localSide, 0));
}

// ---- VisibleBody -------------------------------------------------------------

void VisibleBody::onFrame() {
  if (SceneObject* body = fpBodyObj.get(); body && body->activeSelf() != fpBodyShown) body->setActive(fpBodyShown);
}

}  // namespace vantor
