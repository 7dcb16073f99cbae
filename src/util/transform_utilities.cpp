/*
 * Sets position, rotation or scale on activation, removes objects after a delay, and moves or
 * turns them in small per-frame steps; each component acts alone on its own object.
 */
#include "util/transform_utilities.h"

namespace vantor {

void PositionReseter::onEnable() {
  if (LocalTransform)
    transform().setLocalPosition(startingPosition);
  else
    transform().setPosition(startingPosition);
}

void RotationRester::onEnable() {
  Quat q = Quat::euler(startingRotation);
  if (LocalTransform)
    transform().setLocalRotation(q);
  else
    transform().setRotation(q);
}

void ScaleReseter::onEnable() { transform().setLocalScale(startingScale); }

void SelfDestroy::onEnable() {
  if (autoDestroy) engine().destroy(object(), Life);
}

void SimpleMoveTo::onEnable() { transform().setLocalPosition(StartingPoint); }

void SimpleMoveTo::onFrame() {
  // At duration 2, a 0.1 s frame covers 0.2 of the way left; from 0.5 s up the clamp gives 1 and
  // the object lands on the target.
  float t = clamp01(duration * engine().deltaTime());
  Vec3 p = transform().localPosition();
  transform().setLocalPosition(p + (TargetPoint - p) * t);
}

void SimpleRotateBy::onFrame() { transform().rotate(rotation); }

}  // namespace vantor
