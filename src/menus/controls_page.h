#pragma once
// ControlsPage: the settings screen's Controls page. Its sliders and its
// toggle change the player's look and touch-control settings (LookSettings,
// kept in the engine's store) at once, and each value shows beside its
// slider. The sliders take their ranges from the settings, so the page and
// the store always agree.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/ui.h"

namespace vantor {

class ControlsPage : public Component {
 public:
  Ref<Slider> sensitivitySlider;  // 0.1 to 5, in tenths
  Ref<Slider> fieldOfViewSlider;  // 40 to 100 degrees, whole
  Ref<Slider> sizeSlider;         // the touch controls' size, 75 % to 150 % in fives
  Ref<Slider> opacitySlider;      // their opacity, 20 % to 100 % in fives
  Ref<TextLabel> sensitivityValue, fieldOfViewValue, sizeValue, opacityValue;
  Ref<TextLabel> invertValue;     // "ON" or "OFF", on the inverted-look toggle

  void Sensitivity();
  void FieldOfView();
  void ControlsSize();
  void ControlsOpacity();
  /// Turns inverted vertical look on or off.
  void InvertLook();

  /// The sliders' ranges, and their values from the settings.
  void onEnable() override;

  static void describe(auto& c) {
    using P = ControlsPage;
    c.field(VANTOR_FIELD(P::sensitivitySlider))
        .field(VANTOR_FIELD(P::fieldOfViewSlider))
        .field(VANTOR_FIELD(P::sizeSlider))
        .field(VANTOR_FIELD(P::opacitySlider))
        .field(VANTOR_FIELD(P::sensitivityValue))
        .field(VANTOR_FIELD(P::fieldOfViewValue))
        .field(VANTOR_FIELD(P::sizeValue))
        .field(VANTOR_FIELD(P::opacityValue))
        .field(VANTOR_FIELD(P::invertValue));
    c.op(VANTOR_OP(P::Sensitivity))
        .op(VANTOR_OP(P::FieldOfView))
        .op(VANTOR_OP(P::ControlsSize))
        .op(VANTOR_OP(P::ControlsOpacity))
        .op(VANTOR_OP(P::InvertLook));
  }

 private:
  void show();
};

}  // namespace vantor
