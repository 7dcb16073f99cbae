/*
 * Turns the engine's smoothed frame time into a number shown on a label, afresh each frame.
 */
#include "util/frame_rate_count.h"

#include <cmath>
#include <cstdio>

namespace vantor {

void FrameRateCount::onFrame() {
  TextLabel* label = _text.get();
  float smoothDt = engine().smoothDeltaTime();
  float rate = 1.0f / smoothDt;
  // The division above may have given infinity; nothing is written then, and NaN fails the
  // comparison too.
  if (!label || !(smoothDt > 0) || !std::isfinite(rate)) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(rate));
  label->text = text;
}

}  // namespace vantor
