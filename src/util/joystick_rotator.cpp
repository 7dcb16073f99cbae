/*
 * Mirrors the sprint state of the player walker, looked up once at creation, in the playback speed
 * of another object's animator.
 */
#include "util/joystick_rotator.h"

#include "platform/anim/anim.h"

namespace vantor {

void JoystickRotator::onCreate() { fpswalker = engine().findFirst<PlayerWalker>(); }

void JoystickRotator::onFrame() {
  // Both references are read anew each frame; a missing walker, target or animator skips the
  // frame.
  SceneObject* target = walk.get();
  Animator* animator = target ? target->getComponent<Animator>() : nullptr;
  PlayerWalker* walker = fpswalker.get();
  if (!animator || !walker) return;
  animator->speed = walker->sprintActive ? 5.0f : 0.5f;
}

}  // namespace vantor
