#pragma once
// UI widgets: text labels, images with a fill amount, sliders and buttons, on
// rectangles anchored to the screen. Headless they hold state that tests and
// scripts read and drive; the desktop front-end draws them and turns pointer
// presses into Click / value changes.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

/// A rectangle anchored to the screen (or to its parent rectangle), in
/// reference pixels of a 1280 x 720 screen. The anchors are fractions of the
/// parent (0,0 bottom left, 1,1 top right); the offsets move the edges.
class RectArea : public Component {
 public:
  float anchorMinX = 0.5f, anchorMinY = 0.5f, anchorMaxX = 0.5f, anchorMaxY = 0.5f;
  float offsetMinX = -50, offsetMinY = -15, offsetMaxX = 50, offsetMaxY = 15;

  struct Box {
    float x0, y0, x1, y1;
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  /// The rectangle on a screen of the given size, through the parents' rectangles.
  Box screenBox(float screenW = 1280, float screenH = 720) const;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(RectArea::anchorMinX)).field(VANTOR_FIELD(RectArea::anchorMinY));
    c.field(VANTOR_FIELD(RectArea::anchorMaxX)).field(VANTOR_FIELD(RectArea::anchorMaxY));
    c.field(VANTOR_FIELD(RectArea::offsetMinX)).field(VANTOR_FIELD(RectArea::offsetMinY));
    c.field(VANTOR_FIELD(RectArea::offsetMaxX)).field(VANTOR_FIELD(RectArea::offsetMaxY));
  }
};

struct Colour {
  float r = 1, g = 1, b = 1, a = 1;
  static void describe(auto& c) { c.field(VANTOR_FIELD(Colour::r)).field(VANTOR_FIELD(Colour::g)).field(VANTOR_FIELD(Colour::b)).field(VANTOR_FIELD(Colour::a)); }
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
class Image : public Component {
 public:
  std::string sprite;
  Colour colour;
  float fillAmount = 1;
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Image::sprite)).field(VANTOR_FIELD(Image::colour)).field(VANTOR_FIELD(Image::fillAmount));
  }
};

/// A button: a click calls every wired operation in order, if interactable.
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
    c.op("Click", &Button::Click);
  }

 private:
  int clicks_ = 0;
};

/// A slider between `minValue` and `maxValue`; a change calls the wired
/// operations with the new value.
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
    c.op("SetValue", &Slider::SetValue);
  }
};

void registerUiClasses(ClassRegistry& registry);

}  // namespace vantor
