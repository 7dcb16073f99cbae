#pragma once
// The mixing rules, as plain functions: how loud a source is at a listener
// (volume, distance roll-off, left/right balance), how fast it plays (pitch and
// the Doppler shift), and how voices are summed into a stereo buffer. The
// desktop audio output calls these; headless tests check them directly.

#include <cstdint>
#include <span>

#include "platform/audio/audio_clip.h"
#include "platform/engine/math.h"

namespace vantor {

/// How a positional sound fades between its minimum and maximum distance.
enum class AudioRolloff : std::int32_t {
  Logarithmic = 0,  // gain minDistance / distance, held at its value at maxDistance beyond it
  Linear = 1,       // straight from 1 at minDistance to 0 at maxDistance
};

inline constexpr float kSpeedOfSound = 343.0f;  // units (metres) per second

/// Gain from distance alone, in [0, 1]; 1 up to minDistance.
float distanceGain(float distance, float minDistance, float maxDistance, AudioRolloff rolloff);

/// Pitch factor of the Doppler shift (1: none). Velocities in units per second;
/// `level` scales the effect (0 switches it off).
float dopplerFactor(Vec3 sourcePosition, Vec3 sourceVelocity, Vec3 listenerPosition, Vec3 listenerVelocity,
                    float level);

/// Where and how the listener hears.
struct ListenerPose {
  Vec3 position{};
  Quat rotation{};
  Vec3 velocity{};
  float volume = 1;  // master volume
};

/// One sounding source, as the mixer sees it.
struct Emitter {
  float volume = 1;        // clamped to [0, 1]
  float pitch = 1;         // playback speed; negative counts as 0
  float spatialBlend = 0;  // 0: plain stereo, 1: fully positional (clamped to [0, 1])
  float dopplerLevel = 1;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloff rolloff = AudioRolloff::Logarithmic;
  Vec3 position{};
  Vec3 velocity{};
};

struct VoiceGains {
  float left = 0;
  float right = 0;
  float rate = 1;      // playback speed relative to the clip's own (pitch times Doppler)
  float cutoffHz = 0;  // the air's low-pass over the distance (0: none)
};

/// The corner of the low-pass that distance puts on a fully positional sound:
/// none up to minDistance, then falling with the distance (the air and what
/// stands between take the highs first: a far shot sounds dull), never below 1 kHz.
float distanceCutoff(float distance, float minDistance);

/// Gains, speed and distance low-pass of an emitter at a listener. A fully
/// positional sound to the listener's right is heard on the right only; a
/// plain one on both sides alike, and never muffled.
VoiceGains spatialize(const Emitter& e, const ListenerPose& listener);

/// A clip being played into a buffer.
struct Voice {
  std::uint64_t id = 0;  // which play this is (see AudioSystem::voices)
  ClipRef clip{};
  double cursor = 0;  // position in clip frames
  float left = 1, right = 1;
  float rate = 1;
  bool loop = false;
  bool finished = false;  // set once a non-looping voice passes the clip's end
  float cutoffHz = 0;     // distance low-pass (VoiceGains::cutoffHz)
  float low[2] = {0, 0};  // that filter's state, per channel
};

/// Adds every voice into `out` (interleaved stereo frames at `outputRate` Hz,
/// not cleared first), resampling linearly, and advances each cursor.
void mixVoices(std::span<float> out, int outputRate, std::span<Voice> voices);

/// Clamps a mixed buffer to [-1, 1].
void limitSamples(std::span<float> out);

/// Where softLimit starts to bend the mix.
inline constexpr float kSoftLimitKnee = 0.75f;
/// Leaves samples within the knee as they are and bends louder ones smoothly
/// toward 1, which they never reach: a loud moment (shots over music) is
/// squeezed instead of clipped.
void softLimit(std::span<float> out);

}  // namespace vantor
