#pragma once
// The averaged frame-rate readout.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

/// Every `updateInterval` seconds of game time, writes the frames per second
/// of real time, averaged over the interval, into the text label on its
/// object ("59.87 FPS", a half rounded away from zero). Frames at time scale
/// 0 have no frame time, so they give no sample and let no interval time
/// pass: the readout after a pause averages the frames that ran, as if the
/// pause had not been.
class FPScount : public Component {
 public:
  float updateInterval = 0.5f;  // seconds between readouts
  float accum = 0;              // sum of the samples in this interval
  int frames = 0;               // samples in this interval
  float timeleft = 0;           // time left in the interval

  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(FPScount::updateInterval)); }
};

}  // namespace vantor
