/*
 * Converts a swipe from screen pixels to look axis units: at canvas scale 2 and sensitivity 0.1, a
 * slide of 30 pixels gives 1.5 before the look settings.
 */
#include "platform/controls/touch_look.h"

#include "platform/controls/look_settings.h"
#include "platform/ui/ui_system.h"

namespace vantor {

void addTouchLook(Engine& engine, Vec2 screenDelta, float sensitivity) {
  float perPixel = sensitivity / UiSystem::of(engine).canvas().scale;
  Vec2 look = LookSettings::of(engine).apply({screenDelta.x * perPixel, screenDelta.y * perPixel});
  Input& input = Input::of(engine);
  input.addAxisDelta("Mouse X", look.x);
  input.addAxisDelta("Mouse Y", look.y);
}

}  // namespace vantor
