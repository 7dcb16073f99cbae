#include "util/fps_count.h"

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
    char text[48];
    std::snprintf(text, sizeof text, "%.2f FPS", static_cast<double>(accum / static_cast<float>(frames)));
    label->text = text;
  }
  accum = 0;
  frames = 0;
  timeleft = updateInterval;
}

}  // namespace vantor
