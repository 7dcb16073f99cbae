/*
 * Keeps the camera behind and above its target, by a smoothed step each frame or by one jump. Both
 * build the place from a yaw alone, so the target's pitch does not tip the offset. The smoothing
 * stores nothing of its own: it reads yaw and height back from the camera's transform.
 */
#include "platform/followcam/followcam.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"

namespace vantor {

namespace {

// Where the camera wants to be for a target at `pos` facing yaw `yawDegrees`.
Vec3 followPoint(Vec3 pos, float yawDegrees, float distance, float height) {
  Vec3 back = Quat::euler(0, yawDegrees, 0) * Vec3::forward() * -distance;
  return pos + back + Vec3{0, height, 0};
}

float yawOf(const Transform& t) {
  Vec3 f = t.forward();
  return math::atan2(f.x, f.z) * kRad2Deg;
}

}  // namespace

void FollowCamera::onFrame() { follow(engine().deltaTime()); }

void FollowCamera::follow(float dt) {
  SceneObject* t = target.get();
  if (!t) return;
  Transform& goal = t->transform();
  Transform& self = transform();
  Vec3 goalPos = goal.position();
  Vec3 pos = self.position();

  // Exponential catch-up: frame-rate independent, never overshoots.
  float yawBlend = rotationDamping > 0 ? 1 - math::exp(-rotationDamping * dt) : 1;
  // With damping 2 and a step of 0.5 s this is 1 - e^-1, about 0.63 of the gap; damping of zero or
  // less closes it at once.
  float heightBlend = heightDamping > 0 ? 1 - math::exp(-heightDamping * dt) : 1;
  float yaw = yawOf(self);
  yaw += deltaAngle(yaw, yawOf(goal)) * yawBlend;
  float h = pos.y + (goalPos.y + height - pos.y) * heightBlend;

  Vec3 next = followPoint(goalPos, yaw, distance, 0);
  next.y = h;
  self.setPosition(next);
  // At the target's own position there is no direction to look in.
  if ((goalPos - next).lengthSquared() > 1e-8f) self.lookAt(goalPos);
}

void FollowCamera::snap() {
  SceneObject* t = target.get();
  if (!t) return;
  Transform& goal = t->transform();
  Transform& self = transform();
  self.setPosition(followPoint(goal.position(), yawOf(goal), distance, height));
  self.lookAt(goal.position());
}

void registerFollowcamClasses(ClassRegistry& registry) { registry.add<FollowCamera>(); }

}  // namespace vantor
