#pragma once
// TutorialScript: the tutorial overlay of a mission. Of its seven pointer
// graphics, each pointing at one touch control, it shows the one of the
// current step, and the step ends once the player has done what its pointer
// asks: swiped sideways by more than 10 in all (step 0), moved for half a
// second (steps 1 and 5), aimed (2), fired (3), switched weapon (4). After
// the last step the tutorial is done for good: every pointer is hidden and
// the engine's store keeps "TutorialWatched", so no later mission (nor
// run) shows it again.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class PlayerInput;

class TutorialScript : public Component {
 public:
  static constexpr float kSwipeThreshold = 10;
  /// Game seconds of walking that end a movement step.
  static constexpr float kMoveSeconds = 0.5f;
  /// Stick (or keys) deflection that counts as walking.
  static constexpr float kMoveDeadZone = 0.2f;
  static constexpr int kLastStep = 5;
  /// The engine-store key that holds 1 once the tutorial has been completed.
  static constexpr const char* kWatchedKey = "TutorialWatched";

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
  /// Whether the player did what step `step` asks in this frame.
  bool stepDone(int step);
  void complete();
  float movedFor_ = 0;  // game seconds walked during the current movement step
};

}  // namespace vantor
