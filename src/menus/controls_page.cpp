/*
 * Carries values both ways between the sliders and LookSettings. Enabling the page places the
 * sliders from the settings; a slider's handler then rounds the slider's position to its step,
 * hands it to the settings and calls show(). show() reads the settings back, so the labels print
 * what is held there and not the raw position of the slider.
 */
#include "menus/controls_page.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "menus/screen_helpers.h"
#include "platform/controls/look_settings.h"

namespace vantor {

namespace {

// The slider's value on a grid of `step` (a setting shown as "1.3" is 1.3).
float stepped(const Ref<Slider>& slider, float step) {
  // With step 0.1, a slider at 1.26 gives 12.6 steps, rounded to 13, so 1.3. An empty reference
  // gives 0.
  const Slider* s = slider.get();
  return s ? std::round(s->value / step) * step : 0.0f;
}

void place(const Ref<Slider>& slider, float lo, float hi, float value) {
  if (Slider* s = slider.get()) {
    // The limits go in before the value, so it is never set against the slider's earlier range.
    s->minValue = lo;
    s->maxValue = hi;
    s->setValueWithoutNotify(value);  // placing it is not a player's change
  }
}

std::string format(const char* pattern, float v) {
  // Room for 31 characters and the terminator; snprintf cuts anything longer.
  char text[32];
  std::snprintf(text, sizeof text, pattern, static_cast<double>(v));
  return text;
}

}  // namespace

void ControlsPage::onEnable() {
  const LookSettings& s = LookSettings::of(engine());
  place(sensitivitySlider, LookSettings::kMinSensitivity, LookSettings::kMaxSensitivity, s.sensitivity());
  place(fieldOfViewSlider, LookSettings::kMinFieldOfView, LookSettings::kMaxFieldOfView, s.fieldOfView());
  place(sizeSlider, LookSettings::kMinTouchSize, LookSettings::kMaxTouchSize, s.touchSize());
  place(opacitySlider, LookSettings::kMinTouchOpacity, LookSettings::kMaxTouchOpacity, s.touchOpacity());
  show();
}

void ControlsPage::Sensitivity() {
  LookSettings::of(engine()).setSensitivity(stepped(sensitivitySlider, 0.1f));
  show();
}

void ControlsPage::FieldOfView() {
  LookSettings::of(engine()).setFieldOfView(stepped(fieldOfViewSlider, 1));
  show();
}

void ControlsPage::ControlsSize() {
  LookSettings::of(engine()).setTouchSize(stepped(sizeSlider, 0.05f));
  show();
}

void ControlsPage::ControlsOpacity() {
  LookSettings::of(engine()).setTouchOpacity(stepped(opacitySlider, 0.05f));
  show();
}

void ControlsPage::InvertLook() {
  LookSettings& s = LookSettings::of(engine());
  s.setInvertY(!s.invertY());
  show();
}

void ControlsPage::show() {
  const LookSettings& s = LookSettings::of(engine());
  setText(sensitivityValue, format("%.1f", s.sensitivity()));
  setText(fieldOfViewValue, format("%.0f", s.fieldOfView()));
  // The size is held as a factor: 1.1 shows as "110 %", the doubled sign printing one.
  setText(sizeValue, format("%.0f %%", s.touchSize() * 100));
  setText(opacityValue, format("%.0f %%", s.touchOpacity() * 100));
  setText(invertValue, s.invertY() ? "ON" : "OFF");
}

}  // namespace vantor
