#include "menus/tutorial_script.h"

#include <cmath>

#include "menus/screen_helpers.h"
#include "platform/shooter/player_input.h"
#include "progress/data_centre.h"

namespace vantor {

void TutorialScript::onCreate() {
  inputControl = engine().findFirst<PlayerInput>();
  GameState = 0;
  // Completed once, in this run or an earlier one: it stays away.
  if (engine().store().getInt(kWatchedKey, 0) != 0) DataCentre::isTutorialWatched = true;
}

void TutorialScript::onEnable() { showOnly(nullptr); }

// An empty reference hides all seven. The chosen pointer is skipped in the loop, so a visible one
// is not switched off and on again every frame.
void TutorialScript::showOnly(const Ref<SceneObject>& pointer) {
  const Ref<SceneObject>* all[] = {&aimPointer,          &zoomPointer,     &firePointerLeft, &firePointerRight,
                                   &switchWeaponPointer, &joystickPointer, &jumpPointer};
  for (const Ref<SceneObject>* p : all)
    if (*p != pointer.get()) setActive(*p, false);
  setActive(pointer, true);
}

bool TutorialScript::stepDone(int step) {
  const PlayerInput* input = inputControl.get();
  if (!input) return false;
  switch (step) {
    case 0: return input->lookXTotal > kSwipeThreshold || input->lookXTotal < -kSwipeThreshold;
    case 1:
    case 5:
      // A moment of walking, so that a step does not flash by under a thumb already on the stick.
      if (std::abs(input->moveX) > kMoveDeadZone || std::abs(input->moveY) > kMoveDeadZone)
        movedFor_ += engine().deltaTime();
      return movedFor_ >= kMoveSeconds;
    case 2: return input->zoomHold || input->zoomPress;
    case 3: return input->fireHold || input->firePress;
    case 4: return input->selectNextPress || input->selectWeapon >= 0;
    default: return false;
  }
}

void TutorialScript::complete() {
  showOnly(nullptr);
  DataCentre::isTutorialWatched = true;
  KeyValueStore& store = engine().store();
  store.setInt(kWatchedKey, 1);
  store.saveIfChanged();  // at once: a phone's game may never see the end of its run
}

void TutorialScript::onFrame() {
  if (DataCentre::isTutorialWatched) return;
  switch (GameState) {
    case 0: showOnly(aimPointer); break;
    case 1: showOnly(joystickPointer); break;
    case 2: showOnly(zoomPointer); break;
    case 3: showOnly(firePointerRight); break;
    case 4: showOnly(switchWeaponPointer); break;
    case 5: showOnly(joystickPointer); break;
    default: return;  // the pointers stay as they are
  }
  if (!stepDone(GameState)) return;
  movedFor_ = 0;
  if (GameState == kLastStep)
    complete();
  else
    ++GameState;
}

}  // namespace vantor
