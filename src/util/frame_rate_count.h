#pragma once
// The instant frame-rate readout.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/ui.h"

namespace vantor {

/// Every frame, writes 1 ÷ the smoothed frame time into `_text` as a plain
/// number (up to seven significant digits, no unit: "60", "59.87").
/// The smoothed frame time is scaled like the frame time, so while the game
/// is paused it falls toward 0 and the readout climbs; where the quotient
/// would be infinite the last readout stays.
class FrameRateCount : public Component {
 public:
  Ref<TextLabel> _text;  // where the readout goes

  void onFrame() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(FrameRateCount::_text)); }
};

}  // namespace vantor
