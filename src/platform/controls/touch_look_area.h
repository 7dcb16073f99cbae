#pragma once
// The look area: the right half of the screen, where a swipe turns the view.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/pointer_handler.h"

namespace vantor {

/// Takes every finger that lands on its rectangle and turns its slide into
/// the look axes until it lifts, wherever it slides (over a button too).
class TouchLookArea : public Component, public PointerHandler {
 public:
  float sensitivity = 0.1f;  // look axis units per reference pixel of swipe

  bool onPointerDown(const PointerEvent& e) override;
  void onPointerMove(const PointerEvent& e) override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(TouchLookArea::sensitivity)); }
};

}  // namespace vantor
