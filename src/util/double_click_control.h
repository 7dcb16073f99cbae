#pragma once
// A double tap of the primary pointer (the mouse's first button or a touch)
// toggles aiming through the input component's zoom press.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

/// Counts presses of the primary pointer: a second press within `delay`
/// seconds of a first is a double tap. The reset that a first press schedules
/// is never called off, so after a double tap it may end a later window early.
class DoubleClickControl : public Component {
 public:
  float delay = 0;  // seconds after a first press in which a second completes a double tap
  int counter = 0;  // presses in the current window

  /// One press: the first of a window schedules Reset, the second is a double tap.
  void Click();
  /// Sets the zoom press of the input component on this object.
  void DoubleClick();
  void Reset() { counter = 0; }

  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(DoubleClickControl::delay));
    c.op(VANTOR_OP(DoubleClickControl::Click)).op(VANTOR_OP(DoubleClickControl::DoubleClick));
    c.op(VANTOR_OP(DoubleClickControl::Reset));
  }
};

}  // namespace vantor
