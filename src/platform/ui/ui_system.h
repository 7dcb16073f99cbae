#pragma once
// The UI step of the frame, right after the input snapshot (frame step 2):
// it plays the frame's pointer events (the mouse and every finger, in the
// order they happened) over the UI, so a button clicked by a press reacts in
// the frame that saw the press, headless as on the desktop.
//
// A press lands on the topmost rectangle under it that takes pointers, in
// draw order (hierarchy order: later is on top): a button, a slider, a
// PointerHandler (pointer_handler.h), or a panel (an image, or a rectangle
// marked `blocksPointer`). A child rectangle hands its press up to the
// nearest widget among its parents, so a button's own image and label are
// part of the button; a panel with no widget above it only covers. Text
// labels and bare rectangles let pointers through.
//  - A button is clicked when the pointer that went down on it lifts over it
//    again (as on phones: sliding off before lifting cancels).
//  - A slider takes the value under the pointer at once and follows it until
//    the pointer lifts.
//  - A pointer handler owns the pointer until it lifts.
// Whatever takes a press owns that pointer until it lifts; a covered or
// inactive widget, or a non-interactable one, gets nothing. While something
// holds the game (a full-screen ad, Engine::gameHeld), the UI sees no
// pointers, as a phone cancels the touches of a screen that another covers:
// every press ends there without a click (handlers get onPointerUp), and the
// fingers that are down then stay nobody's until they lift.

#include <optional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/ui/pointer_handler.h"
#include "platform/ui/ui.h"

namespace vantor {

class UiSystem final : public EngineSystem, public TapTargets {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Input, 30, "UI pointers"};

  explicit UiSystem(Engine& engine);
  /// The engine's UI step, made on first use.
  static UiSystem& of(Engine& engine) { return engine.system<UiSystem>(); }

  // ---- the screen ----
  /// How the reference layout sits on the screen now (Input::screenSize()).
  Canvas canvas() const;
  /// A widget's rectangle in screen pixels (its object's RectArea); none without one.
  std::optional<RectArea::Box> boxOf(const Component& widget) const;
  /// The slider's value for a pointer at screen `x` (its box spans minValue to maxValue).
  float sliderValueAt(const Slider& slider, float x) const;

  // ---- what pointers are over, and whose they are ----
  struct Hit {
    RectArea* rect = nullptr;    // the topmost rectangle there that takes pointers; nullptr: no UI there
    Component* taker = nullptr;  // the Button, Slider or PointerHandler it hands presses to; nullptr: a panel
  };
  /// What lies under a screen point.
  Hit hitAt(Vec2 screenPoint) const;
  /// The widget that presses on `rect` go to: on its object, or the nearest parent with one; nullptr for a panel.
  static Component* widgetFor(const RectArea& rect);
  /// Whether `rect` takes the presses that land on it (a widget, or a panel
  /// that covers what lies under it) rather than letting them through.
  static bool takesPointers(const RectArea& rect);
  /// What pointer `id` is over now; nothing for a pointer that is not in this frame.
  Hit over(int pointer) const;
  /// The widget or handler that owns pointer `id`: it went down on it and
  /// has not lifted before this frame. nullptr when it owns none.
  Component* ownerOf(int pointer) const;
  /// True when pointer `id`'s press landed on the UI (a widget or a panel):
  /// game controls that read raw pointers leave it alone.
  bool isOnUi(int pointer) const;
  /// The pointers that `owner` owns, in the order they went down.
  std::vector<int> pointersOf(const Component& owner) const;

  /// Plays this frame's pointer events.
  void run() override;

  /// Input scripts' taps: the centre of the object's rectangle, and what lies on top of it there.
  std::optional<Tap> tapOn(const SceneObject& o) const override;

 private:
  struct Press {
    int pointer = 0;
    Ref<Component> owner;  // empty: a panel, or no UI at all
    Vec2 position;         // where it was last
    bool onUi = false;
    bool lifted = false;   // went up in this frame; forgotten at the next
  };
  std::vector<RectArea*> targetsAt(Vec2 p) const;
  Press* pressOf(int pointer);
  const Press* pressOf(int pointer) const;
  void press(const PointerEvent& e);
  void move(const PointerEvent& e);
  void release(const PointerEvent& e);
  void cancelPresses();

  Engine& engine_;
  std::vector<Press> presses_;
};

}  // namespace vantor
