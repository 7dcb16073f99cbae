#include "util/fps_count.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/ui.h"

namespace vantor {

void FPScount::onStart() { timeleft = updateInterval; }

void FPScount::onFrame() {
  Engine& e = engine();
  float dt = e.deltaTime();
  if (!(dt > 0)) return;  // paused: 0 ÷ 0 is no sample
  timeleft -= dt;
  accum += e.timeScale() / dt;  // the frame time is scaled: this is per second of real time
  ++frames;
  if (timeleft > 0) return;
  if (TextLabel* label = object().getComponent<TextLabel>()) {
    // Two decimals, a half rounded away from zero (4.125 reads 4.13), as the
    // readout's format has it; printf would round such a half to even. A
    // float times 100 is exact in a double, so only true halves are moved.
    const double mean = static_cast<double>(accum / static_cast<float>(frames));
    char text[48];
    std::snprintf(text, sizeof text, "%.2f FPS", std::round(mean * 100) / 100);
    label->text = text;
  }
  accum = 0;
  frames = 0;
  timeleft = updateInterval;
}

}  // namespace vantor
