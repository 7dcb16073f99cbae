/*
 * Turns objects entering or leaving a trigger volume into animator triggers. AnimationPlayer
 * filters by tag and passes a trigger name to its AnimationsController, which clears the listed
 * triggers before setting the new one.
 */
#include "missions/trigger_animations.h"

#include "platform/physics/collider.h"
#include "platform/anim/anim.h"
#include "platform/engine/engine.h"

namespace vantor {

void AnimationsController::onEnable() { _animator = object().getComponent<Animator>(); }

void AnimationsController::ResetAll() {
  Animator* a = _animator.get();
  if (!a) return;
  for (const std::string& t : TriggerList) a->ResetTrigger(t);
}

void AnimationsController::PlayAnimation(std::string Trigger) {
  // Clearing has to come first: afterwards it would also cancel the new trigger if that is in
  // TriggerList.
  ResetAll();
  if (Animator* a = _animator.get()) a->SetTrigger(Trigger);
}

void AnimationsController::ResetAnimationTrigger(std::string Trigger) {
  ResetAll();
  // Matters for a trigger that TriggerList does not contain, since ResetAll leaves it alone.
  if (Animator* a = _animator.get()) a->ResetTrigger(Trigger);
}

void AnimationPlayer::request(Collider& other, const std::string& trigger) {
  AnimationsController* c = controller.get();
  if (!c || !other.object().compareTag(ActivatorTag)) return;
  c->PlayAnimation(trigger);
}

void AnimationPlayer::onTriggerEnter(Collider& other) { request(other, TriggerEnterAnimationTag); }
void AnimationPlayer::onTriggerExit(Collider& other) { request(other, TriggerExitAnimationTag); }

void Culler::ReloadLevel() { engine().loadScene(0); }

}  // namespace vantor
