#pragma once
// TutorialScript: the tutorial overlay of a mission. Of its seven pointer
// graphics, each pointing at one touch control, it shows the one of the
// current step. The first step (aim by swiping) ends once the player's
// sideways look movement adds up to more than 10 either way; later steps
// are reached only by setting GameState from outside.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class PlayerInput;

class TutorialScript : public Component {
 public:
  static constexpr float kSwipeThreshold = 10;

  Ref<SceneObject> aimPointer, zoomPointer, firePointerLeft, firePointerRight, switchWeaponPointer,
      joystickPointer, jumpPointer;
  Ref<PlayerInput> inputControl;  // looked up when created
  int GameState = 0;              // the step
  float touchxState = 0;          // not read

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;

  static void describe(auto& c) {
    using T = TutorialScript;
    c.field(VANTOR_FIELD(T::aimPointer))
        .field(VANTOR_FIELD(T::zoomPointer))
        .field(VANTOR_FIELD(T::firePointerLeft))
        .field(VANTOR_FIELD(T::firePointerRight))
        .field(VANTOR_FIELD(T::switchWeaponPointer))
        .field(VANTOR_FIELD(T::joystickPointer))
        .field(VANTOR_FIELD(T::jumpPointer))
        .field(VANTOR_FIELD(T::GameState))
        .field(VANTOR_FIELD(T::touchxState));
  }

 private:
  void showOnly(const Ref<SceneObject>& pointer);
};

}  // namespace vantor
