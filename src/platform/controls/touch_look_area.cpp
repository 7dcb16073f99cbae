#include "platform/controls/touch_look_area.h"

#include "platform/controls/touch_look.h"

namespace vantor {

bool TouchLookArea::onPointerDown(const PointerEvent&) { return true; }

void TouchLookArea::onPointerMove(const PointerEvent& e) { addTouchLook(engine(), e.delta, sensitivity); }

}  // namespace vantor
