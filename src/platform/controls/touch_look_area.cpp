/*
 * Keeps the fingers on the area in landing order and turns their moves into axis input: a lone
 * finger feeds the look axes, while with more down the change in distance between the first two
 * feeds the wheel.
 */
#include "platform/controls/touch_look_area.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/touch_look.h"
#include "platform/engine/math_functions.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace vantor {

float TouchLookArea::spread() const {
  if (fingers_.size() < 2) return 0;
  return math::hypot(fingers_[1].at.x - fingers_[0].at.x, fingers_[1].at.y - fingers_[0].at.y);
}

bool TouchLookArea::onPointerDown(const PointerEvent& e) {
  fingers_.push_back({e.pointer, e.position});
  return true;
}

void TouchLookArea::onPointerMove(const PointerEvent& e) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.pointer == e.pointer; });
  if (it == fingers_.end()) return;
  if (fingers_.size() == 1) {
    it->at = e.position;
    addTouchLook(engine(), e.delta, sensitivity);
    return;
  }
  // Two fingers pinch (a third only rests); the first two count.
  float before = spread();
  it->at = e.position;
  // A resting finger's position is stored before this return, so when an earlier finger lifts, the
  // pinch goes on from where it now lies, without a jump.
  if (it - fingers_.begin() >= 2) return;
  float spreadRef = (spread() - before) / UiSystem::of(engine()).canvas().scale;
  Input::of(engine()).addAxisDelta("Mouse Scroll Wheel", spreadRef * pinchSensitivity);
}

void TouchLookArea::onPointerUp(const PointerEvent& e) {
  std::erase_if(fingers_, [&](const Finger& f) { return f.pointer == e.pointer; });
}

}  // namespace vantor
