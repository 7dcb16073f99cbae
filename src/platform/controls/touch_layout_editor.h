#pragma once
// The touch layout editor: the player moves and resizes the on-screen
// controls where the thumbs want them. It lies over a copy of the touch
// controls (`controls`, in editing mode) as a full-screen pointer handler,
// under its own buttons.
//
// A finger that lands on a control picks it (a button before the area under
// it) and drags it; the picked control grows and shrinks with Bigger and
// Smaller. A control may not leave the screen (a button not under the top
// banner either) nor overlap another of its kind (button on button, area on
// area); a drag that would is put back, and a resize refused, with a
// message. Save keeps the layout in the engine's store, Reset brings back
// the scene's, Cancel leaves the saved one; Save and Cancel close the
// editor (`screen` hides and `returnTo` shows). The two areas, invisible in
// a mission, are shaded while they are edited.

#include <string>

#include "platform/controls/touch_controls.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui.h"

namespace vantor {

class TouchLayoutEditor : public Component, public PointerHandler {
 public:
  static constexpr float kBannerHeight = TouchControls::kBannerHeight;
  static constexpr float kStep = 1.1f;        // Bigger and Smaller, each press
  static constexpr float kMinScale = 0.6f, kMaxScale = 1.8f;  // of the control's size in the scene

  Ref<TouchControls> controls;  // the controls being edited
  Ref<TextLabel> message;       // what was refused, and why; the picked control otherwise
  Ref<SceneObject> screen;      // the editor's screen, hidden when it closes
  Ref<SceneObject> returnTo;    // shown again when it closes

  /// The control picked last ("" before any).
  const std::string& picked() const { return picked_; }

  void Save();
  void Reset();
  void Cancel();
  void Bigger() { resize(kStep); }
  void Smaller() { resize(1 / kStep); }

  /// Takes the controls into editing, at the saved layout.
  void onEnable() override;
  /// Leaves them as they are (Save saved what was to be kept).
  void onDisable() override;

  bool onPointerDown(const PointerEvent& e) override;
  void onPointerMove(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  static void describe(auto& c) {
    using E = TouchLayoutEditor;
    c.field(VANTOR_FIELD(E::controls)).field(VANTOR_FIELD(E::message)).field(VANTOR_FIELD(E::screen)).field(VANTOR_FIELD(E::returnTo));
    c.op(VANTOR_OP(E::Save)).op(VANTOR_OP(E::Reset)).op(VANTOR_OP(E::Cancel)).op(VANTOR_OP(E::Bigger)).op(VANTOR_OP(E::Smaller));
  }

 private:
  /// Why `name` may not rest at `p`; empty when it may.
  std::string refusal(const std::string& name, const TouchControls::Place& p) const;
  void resize(float k);
  void say(const std::string& text);
  void close();
  /// How the player knows a control: its label ("AIM"), told apart by its side where two share one; an area's name.
  std::string title(const std::string& name) const;
  void shadeAreas();
  std::string picked_;
  bool shaded_ = false;
  int pointer_ = -1;              // the finger dragging, -1: none
  TouchControls::Place before_;   // where the dragged control was
  TouchControls::Place dragged_;  // where it is being dragged
};

}  // namespace vantor
