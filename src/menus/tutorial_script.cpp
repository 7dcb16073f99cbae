/*
 * Shows the pointer of the current tutorial step and hides the others, repeating this every frame
 * until the tutorial counts as watched. GameState selects the step, and onCreate puts it back to
 * 0.
 */
#include "menus/tutorial_script.h"

#include "menus/screen_helpers.h"
#include "platform/shooter/player_input.h"
#include "progress/data_centre.h"

namespace vantor {

void TutorialScript::onCreate() {
  inputControl = engine().findFirst<PlayerInput>();
  GameState = 0;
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

void TutorialScript::onFrame() {
  if (DataCentre::isTutorialWatched) return;
  switch (GameState) {
    case 0: {
      showOnly(aimPointer);
      PlayerInput* input = inputControl.get();
      // The comparison is strict: a total of 10 stays on this step, while 10.5 or -10.5 moves on.
      if (input && (input->lookXTotal > kSwipeThreshold || input->lookXTotal < -kSwipeThreshold)) GameState = 1;
      break;
    }
    case 1: showOnly(joystickPointer); break;
    case 2: showOnly(zoomPointer); break;
    case 3: showOnly(firePointerRight); break;
    case 4: showOnly(switchWeaponPointer); break;
    case 5: showOnly(joystickPointer); break;
    default: break;  // the pointers stay as they are
  }
}

}  // namespace vantor
