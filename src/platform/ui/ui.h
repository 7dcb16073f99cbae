#pragma once
// UI widgets: text labels, images with a fill amount, sliders and buttons, on
// rectangles anchored to the screen. The UI step (ui_system.h) presses
// buttons and drags sliders from the frame's pointers, headless as on the
// desktop; the desktop front-end draws them.
//
// Drawing order is hierarchy order: what comes later is drawn over what came
// before, and covers it for pointers too where it is a panel (an image, or a
// rectangle marked `blocksPointer`). Canvases (outermost rectangles) can step out of that
// order with `sortOrder`: a loading screen kept across loads sits early in the
// root list, yet must cover the scene that loads under it.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/input/input.h"

namespace vantor {

/// The screen that layouts are made for, in reference pixels.
inline constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;

/// A rectangle anchored to the screen (or to its parent rectangle), in
/// reference pixels. The anchors are fractions of the parent (0,0 bottom left,
/// 1,1 top right); the offsets move the edges.
class RectArea : public Component {
 public:
  float anchorMinX = 0.5f, anchorMinY = 0.5f, anchorMaxX = 0.5f, anchorMaxY = 0.5f;
  float offsetMinX = -50, offsetMinY = -15, offsetMaxX = 50, offsetMaxY = 15;
  /// Covers what lies under it for pointers, though it shows nothing itself
  /// (images do so anyway).
  bool blocksPointer = false;
  /// On a canvas (a rectangle with none above it): canvases are drawn, and
  /// hit, by ascending order, hierarchy order among equals.
  int sortOrder = 0;

  struct Box {
    float x0, y0, x1, y1;
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool contains(Vec2 p) const { return contains(p.x, p.y); }
    Vec2 centre() const { return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f}; }
  };
  /// The rectangle in reference pixels on a canvas of the given size, through the parents' rectangles.
  Box screenBox(float screenW = kReferenceWidth, float screenH = kReferenceHeight) const;

  void onEnable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(RectArea::anchorMinX)).field(VANTOR_FIELD(RectArea::anchorMinY));
    c.field(VANTOR_FIELD(RectArea::anchorMaxX)).field(VANTOR_FIELD(RectArea::anchorMaxY));
    c.field(VANTOR_FIELD(RectArea::offsetMinX)).field(VANTOR_FIELD(RectArea::offsetMinY));
    c.field(VANTOR_FIELD(RectArea::offsetMaxX)).field(VANTOR_FIELD(RectArea::offsetMaxY));
    c.field(VANTOR_FIELD(RectArea::blocksPointer)).field(VANTOR_FIELD(RectArea::sortOrder));
  }
};

/// How the reference layout sits on a real screen: the canvas is the smallest
/// area of the screen's shape that holds 1280 x 720 reference pixels, and
/// `scale` screen pixels make one reference pixel. A 1560 x 720 phone gets a
/// 1560 x 720 canvas, so what is anchored to the edges moves out with them;
/// a 1920 x 1080 window gets 1280 x 720 at scale 1.5.
struct Canvas {
  float width = kReferenceWidth, height = kReferenceHeight, scale = 1;
  static Canvas forScreen(Vec2 screenPixels);
  /// A rectangle in screen pixels (origin bottom left).
  RectArea::Box box(const RectArea& r) const;
};

/// The close (or skip) button of the full-screen ad's overlay, in screen
/// pixels: what the overlay draws there and where a tap closes the ad.
RectArea::Box fullScreenAdCloseBox(const Canvas& canvas);

struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
  static void describe(auto& c) { c.field(VANTOR_FIELD(Colour::r)).field(VANTOR_FIELD(Colour::g)).field(VANTOR_FIELD(Colour::b)).field(VANTOR_FIELD(Colour::a)); }
  bool operator==(const Colour&) const = default;
};

class TextLabel : public Component {
 public:
  std::string text;
  int fontSize = 24;
  Colour colour;
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(TextLabel::text)).field(VANTOR_FIELD(TextLabel::fontSize)).field(VANTOR_FIELD(TextLabel::colour));
  }
};

/// An image; `fillAmount` (0 to 1) shows a part of it, as health bars and timers do.
/// It covers what lies under it for pointers, unless `blocksPointer` is off
/// (a crosshair or a flash over the controls).
class Image : public Component {
 public:
  std::string sprite;
  Colour colour;
  float fillAmount = 1;
  bool blocksPointer = true;
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Image::sprite)).field(VANTOR_FIELD(Image::colour)).field(VANTOR_FIELD(Image::fillAmount));
    c.field(VANTOR_FIELD(Image::blocksPointer));
  }
};

/// A button: a click calls every wired operation in order, if interactable.
/// A pointer clicks it by going down on it and up on it again (it may slide
/// off and back between), as buttons on phones do; a press that slides off
/// and lifts elsewhere cancels. `Click()` (the "Click" operation) clicks at once.
class Button : public Component {
 public:
  bool interactable = true;
  std::vector<OpCall> onClick;
  /// Listeners added in code, called after the wired ones.
  std::vector<std::function<void()>> listeners;

  void Click();
  int clickCount() const { return clicks_; }

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Button::interactable)).field(VANTOR_FIELD(Button::onClick));
    c.op(VANTOR_OP(Button::Click));
  }

 private:
  int clicks_ = 0;
};

/// A slider between `minValue` and `maxValue`; a change calls the wired
/// operations with the new value. A press on it sets the value under the
/// pointer, and dragging moves it until the pointer lifts.
class Slider : public Component {
 public:
  float minValue = 0, maxValue = 1;
  float value = 0;
  bool interactable = true;
  std::vector<ValueCall> onValueChanged;  // called with the new value
  std::vector<std::function<void(float)>> listeners;

  /// Sets the value (clamped); calls the listeners when it changed.
  void SetValue(float v);
  /// Sets the value without calling anyone.
  void setValueWithoutNotify(float v);

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Slider::minValue)).field(VANTOR_FIELD(Slider::maxValue)).field(VANTOR_FIELD(Slider::value));
    c.field(VANTOR_FIELD(Slider::interactable)).field(VANTOR_FIELD(Slider::onValueChanged));
    c.op(VANTOR_OP(Slider::SetValue));
  }
};

/// Calls f on every active object of every canvas in UI draw order (canvases
/// by `sortOrder`, each tree parents first) while f returns true.
void forEachUiObject(const Engine& engine, const std::function<bool(SceneObject&)>& f);

void registerUiClasses(ClassRegistry& registry);

}  // namespace vantor
