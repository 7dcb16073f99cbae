#pragma once
// Scene trigger animations: a trigger volume that asks an animator for one
// trigger on entry and another on leaving, an animation controller that
// keeps only one request pending, and a control that restarts the game.

#include <string>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class Animator;
class Collider;

/// Sets one trigger of the animator on its object, after clearing every
/// trigger it knows, so at most one of them is pending at a time.
class AnimationsController : public Component {
 public:
  Ref<Animator> _animator;               // the animator on its own object (looked up)
  std::vector<std::string> TriggerList;  // every trigger ResetAll clears

  void PlayAnimation(std::string Trigger);
  void ResetAnimationTrigger(std::string Trigger);
  void ResetAll();

  void onEnable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AnimationsController::TriggerList))
        .op(VANTOR_OP(AnimationsController::PlayAnimation))
        .op(VANTOR_OP(AnimationsController::ResetAnimationTrigger))
        .op(VANTOR_OP(AnimationsController::ResetAll));
  }
};

/// A trigger volume that drives an AnimationsController when an object
/// tagged `ActivatorTag` enters or leaves it.
class AnimationPlayer : public Component {
 public:
  Ref<AnimationsController> controller;
  std::string ActivatorTag;
  std::string TriggerEnterAnimationTag;
  std::string TriggerExitAnimationTag;

  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AnimationPlayer::controller))
        .field(VANTOR_FIELD(AnimationPlayer::ActivatorTag))
        .field(VANTOR_FIELD(AnimationPlayer::TriggerEnterAnimationTag))
        .field(VANTOR_FIELD(AnimationPlayer::TriggerExitAnimationTag));
  }

 private:
  void request(Collider& other, const std::string& trigger);
};

/// Restarts the game: loads the start-up scene (build index 0).
class Culler : public Component {
 public:
  void ReloadLevel();

  static void describe(auto& c) { c.op(VANTOR_OP(Culler::ReloadLevel)); }
};

}  // namespace vantor
