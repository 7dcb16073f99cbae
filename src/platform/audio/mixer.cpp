/*
 * Turns an emitter and a listener into left and right gains, a playback rate and a filter corner,
 * then resamples clips with such values into a stereo buffer. spatialize combines the three
 * distance and Doppler functions, and mixVoices reads the matching fields of each Voice. What must
 * last between buffers (cursor, filter memory, finished flag) is kept in the Voice, so continuous
 * sound needs the same state passed in again. The two limiters work in place on the summed
 * samples, so they belong after mixing.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math_functions.h"

namespace vantor {

namespace {
// Keeps the roll-off start above zero, so a minDistance of 0 still gives a usable ratio.
constexpr float kMinRolloffDistance = 0.01f;
}

float distanceGain(float distance, float minDistance, float maxDistance, AudioRolloff rolloff) {
  float lo = std::max(minDistance, kMinRolloffDistance);
  float hi = std::max(maxDistance, lo);
  if (!(distance > lo)) return 1.0f;  // NaN distance counts as near
  if (rolloff == AudioRolloff::Linear) {
    // The second test also keeps an empty range from dividing by zero below.
    if (distance >= hi || hi <= lo) return 0.0f;
    return 1.0f - (distance - lo) / (hi - lo);
  }
  // With a range of 1 to 500, distance 4 gives 0.25, and anything past 500 stays at 0.002.
  return lo / std::min(distance, hi);
}

float dopplerFactor(Vec3 sourcePosition, Vec3 sourceVelocity, Vec3 listenerPosition, Vec3 listenerVelocity,
                    float level) {
  if (level <= 0) return 1.0f;
  Vec3 toListener = (listenerPosition - sourcePosition).normalized();
  // At the same spot there is no direction to project the velocities on.
  if (toListener == Vec3{}) return 1.0f;
  // Speeds toward each other, capped well below the speed of sound so the shift stays finite.
  constexpr float cap = kSpeedOfSound * 0.5f;
  float source = std::clamp(dot(sourceVelocity, toListener) * level, -cap, cap);
  float listener = std::clamp(-dot(listenerVelocity, toListener) * level, -cap, cap);
  // The caps bound the result between 1/3 and 3.
  return (kSpeedOfSound + listener) / (kSpeedOfSound - source);
}

float distanceCutoff(float distance, float minDistance) {
  constexpr float open = 20000.0f, floor = 1000.0f;
  const float lo = std::max(minDistance, kMinRolloffDistance);
  if (!(distance > lo)) return 0.0f;
  return std::max(floor, open * math::pow(lo / distance, 0.8f));
}

VoiceGains spatialize(const Emitter& e, const ListenerPose& listener) {
  float blend = clamp01(e.spatialBlend);
  Vec3 offset = e.position - listener.position;
  float distance = offset.length();
  float attenuation = distanceGain(distance, e.minDistance, e.maxDistance, e.rolloff);
  float gain = clamp01(e.volume) * std::max(listener.volume, 0.0f) * (1.0f + (attenuation - 1.0f) * blend);

  // The inverse rotation brings the offset into the listener's own axes, where x is the side.
  float pan = (listener.rotation.inverse() * offset).normalized().x * blend;  // -1 left, +1 right
  float doppler = dopplerFactor(e.position, e.velocity, listener.position, listener.velocity, e.dopplerLevel);

  VoiceGains g;
  // Panning only lowers the far side: pan 0.5 halves the left and leaves the right at full gain.
  g.left = gain * (1.0f - std::max(pan, 0.0f));
  g.right = gain * (1.0f + std::min(pan, 0.0f));
  g.rate = std::max(e.pitch, 0.0f) * (1.0f + (doppler - 1.0f) * blend);
  // Half positional sounds are muffled half as far: the corner moves with the blend.
  if (blend > 0)
    if (float fc = distanceCutoff(distance, e.minDistance); fc > 0) g.cutoffHz = fc + (20000.0f - fc) * (1.0f - blend);
  return g;
}

void mixVoices(std::span<float> out, int outputRate, std::span<Voice> voices) {
  if (outputRate <= 0) return;
  std::size_t outFrames = out.size() / 2;
  for (Voice& v : voices) {
    if (v.finished || !v.clip || v.clip->frames() == 0 || v.clip->sampleRate <= 0) {
      v.finished = true;
      continue;
    }
    const AudioClip& c = *v.clip;
    const double frames = static_cast<double>(c.frames());
    const double step = static_cast<double>(c.sampleRate) / outputRate * std::max(v.rate, 0.0f);
    const std::size_t last = c.frames() - 1;
    // A one-pole low-pass; a corner at or past the output's Nyquist limit filters nothing.
    const bool muffled = v.cutoffHz > 0 && v.cutoffHz < 0.45f * static_cast<float>(outputRate);
    const float k = muffled ? 1.0f - math::exp(-6.2831853f * v.cutoffHz / static_cast<float>(outputRate)) : 1.0f;
    for (std::size_t i = 0; i < outFrames; ++i) {
      if (v.cursor >= frames) {
        if (!v.loop) {
          v.finished = true;
          break;
        }
        // fmod keeps the overshoot, so a loop stays in time even when one step spans the whole
        // clip.
        v.cursor = std::fmod(v.cursor, frames);
      }
      auto a = static_cast<std::size_t>(v.cursor);
      // A loop blends its last frame into its first, which avoids a jump at the seam.
      std::size_t b = a < last ? a + 1 : (v.loop ? 0 : last);
      auto frac = static_cast<float>(v.cursor - static_cast<double>(a));
      for (int ch = 0; ch < 2; ++ch) {
        float s = c.sample(a, ch) + (c.sample(b, ch) - c.sample(a, ch)) * frac;
        if (muffled) s = v.low[ch] += k * (s - v.low[ch]);
        out[2 * i + static_cast<std::size_t>(ch)] += s * (ch == 0 ? v.left : v.right);
      }
      v.cursor += step;
    }
  }
}

void softLimit(std::span<float> out) {
  constexpr float room = 1.0f - kSoftLimitKnee;
  for (float& s : out) {
    float a = std::fabs(s);
    // x / (1 + x) above the knee: the slope is 1 at the knee and falls away
    // slowly, so even three shots at once stay apart from full scale.
    const float over = (a - kSoftLimitKnee) / room;
    // An input of 1.0 gives over = 1 and comes out as 0.875.
    if (a > kSoftLimitKnee) s = std::copysign(kSoftLimitKnee + room * over / (1 + over), s);
  }
}

void limitSamples(std::span<float> out) {
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

}  // namespace vantor
