/*
 * Carries each voice's play position over from one snapshot to the next, then mixes the voices and
 * limits the sum.
 */
#include "platform/audio/voice_mix.h"

#include <algorithm>

namespace vantor {

void VoiceTracker::adopt(std::vector<Voice> snapshot) {
  for (Voice& v : snapshot) {
    auto known = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& k) { return k.id == v.id; });
    // An id that now has another clip counts as new and keeps the snapshot's cursor.
    if (known != voices_.end() && known->clip == v.clip) {
      v.cursor = known->cursor;
      v.finished = known->finished;
      v.low[0] = known->low[0];
      v.low[1] = known->low[1];
    }
  }
  voices_ = std::move(snapshot);
}

void VoiceTracker::mix(std::span<float> out, int outputRate) {
  std::fill(out.begin(), out.end(), 0.0f);
  mixVoices(out, outputRate, voices_);
  softLimit(out);
  limitSamples(out);

}

}  // namespace vantor
