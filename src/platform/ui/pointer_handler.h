#pragma once
// A component that takes pointers itself: an on-screen stick, a look area, a
// fire button that also turns the view while the thumb slides on it.
//
//   class Stick : public Component, public PointerHandler {
//     bool onPointerDown(const PointerEvent& e) override { centre_ = e.position; return true; }
//     void onPointerMove(const PointerEvent& e) override { ... e.position - centre_ ... }
//     void onPointerUp(const PointerEvent&) override { ... back to the middle ... }
//   };
//
// It needs a RectArea on its object (or on one of its children, which hand
// their presses up to it). The UI step (UiSystem) offers it a press that lands
// on that rectangle where nothing drawn over it takes the press first. If it
// accepts, it owns that pointer until the pointer lifts: every move and the
// release come to it, wherever on the screen they happen, and no other UI sees
// them. A handler that declines lets the press go on to what lies under it.
// Several pointers may be owned at once, by one handler or by several.
// While its component is disabled or its object inactive it is told nothing;
// a press it owned then ends without an onPointerUp (its onDisable is the place
// to let go).

#include "platform/input/input.h"

namespace vantor {

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// A press on its rectangle (screen pixels); true takes the pointer.
  virtual bool onPointerDown(const PointerEvent& e) = 0;
  /// The owned pointer moved (e.delta since its last event).
  virtual void onPointerMove(const PointerEvent& /*e*/) {}
  /// The owned pointer lifted; the pointer is free again.
  virtual void onPointerUp(const PointerEvent& /*e*/) {}
};

}  // namespace vantor
