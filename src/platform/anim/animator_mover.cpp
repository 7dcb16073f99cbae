/*
 * Steps the object's local position and rotation each frame toward the pose listed for the
 * animator's current state, and leaves them alone when there is no animator or no matching pose.
 */
#include "platform/anim/animator_mover.h"

#include "platform/anim/anim.h"
#include "platform/engine/engine.h"

namespace vantor {

const StatePose* AnimatorMover::currentPose() const {
  const Animator* a = animator.get();
  if (!a) return nullptr;
  // If two poses name the same state, the first one wins.
  for (const StatePose& p : poses)
    if (p.state == a->currentState()) return &p;
  return nullptr;
}

void AnimatorMover::onEnable() {
  if (!animator) animator = object().getComponent<Animator>();
}

void AnimatorMover::onFrame() {
  const StatePose* pose = currentPose();
  if (!pose) return;
  Transform& t = transform();
  const float dt = engine().deltaTime();
  // At speed 2 and a frame of 0.02 s the step is 0.04 units.
  if (t.localPosition() != pose->position) t.setLocalPosition(moveTowards(t.localPosition(), pose->position, speed * dt));
  const Quat goal = Quat::euler(pose->rotation);
  if (t.localRotation() != goal) t.setLocalRotation(rotateTowards(t.localRotation(), goal, turnSpeed * dt));
}

}  // namespace vantor
