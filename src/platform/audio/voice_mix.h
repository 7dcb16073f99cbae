#pragma once
// The pull side of the mix: a consumer (the sound card's thread, the browser's
// audio callback, the --audio-out recorder) adopts the snapshots of voices the
// audio system reports each frame and pulls interleaved stereo samples from
// them. It keeps its own cursors, so a voice plays on smoothly between
// snapshots and a new play starts where the engine says it is.

#include <span>
#include <vector>

#include "platform/audio/mixer.h"

namespace vantor {

class VoiceTracker {
 public:
  /// Takes the latest snapshot: known plays keep their own cursor and take the
  /// new gains and speed; new plays come in; plays no longer sounding stop.
  void adopt(std::vector<Voice> snapshot);
  /// Fills `out` (interleaved stereo frames at `outputRate` Hz) with the mix
  /// of every voice, soft-limited below 1 (softLimit), and moves the cursors on.
  void mix(std::span<float> out, int outputRate);
  const std::vector<Voice>& voices() const { return voices_; }

 private:
  std::vector<Voice> voices_;
};

}  // namespace vantor
