#pragma once
// The small synthesiser the generated clips are made with (procedural_clips.cpp,
// procedural_music.cpp): noise with its own seed, filters, oscillators,
// envelopes and a buffer to add layers into. Everything is deterministic, so
// a clip's name always gives the same samples.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math_functions.h"

namespace vantor::synth {

inline constexpr float kRate = 22050.0f;
inline constexpr float kTwoPi = 6.28318530717958647692f;

/// Seconds to a sample index.
inline std::size_t at(float seconds) { return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * kRate)); }
/// A sample index to seconds.
inline float secs(std::size_t i) { return static_cast<float>(i) / kRate; }
inline float noteHz(float semitonesFromA4) { return 440.0f * math::pow(2.0f, semitonesFromA4 / 12.0f); }

/// White noise in [-1, 1) from its own xorshift generator: content never
/// depends on the game's seed.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : s_(seed ? seed : 1u) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }
  /// Uniform in [0, 1).
  float unit() { return next() * 0.5f + 0.5f; }

 private:
  std::uint32_t s_;
};

/// A biquad filter (the usual cookbook forms), one sample at a time.
class Biquad {
 public:
  static Biquad lowPass(float hz, float q = 0.707f) { return make(0, hz, q); }
  static Biquad highPass(float hz, float q = 0.707f) { return make(1, hz, q); }
  static Biquad bandPass(float hz, float q = 1.0f) { return make(2, hz, q); }

  float operator()(float x) {
    float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }
  /// Moves the corner (for sweeps) and keeps the filter's state.
  void retune(float hz) {
    Biquad b = make(kind_, hz, q_);
    b0_ = b.b0_, b1_ = b.b1_, b2_ = b.b2_, a1_ = b.a1_, a2_ = b.a2_;
  }

 private:
  static Biquad make(int kind, float hz, float q) {
    Biquad f;
    f.kind_ = kind;
    f.q_ = q;
    float w = kTwoPi * std::clamp(hz, 10.0f, kRate * 0.45f) / kRate;
    float alpha = math::sin(w) / (2 * q), c = math::cos(w), a0 = 1 + alpha;
    if (kind == 0) {
      f.b0_ = (1 - c) / 2 / a0, f.b1_ = (1 - c) / a0, f.b2_ = f.b0_;
    } else if (kind == 1) {
      f.b0_ = (1 + c) / 2 / a0, f.b1_ = -(1 + c) / a0, f.b2_ = f.b0_;
    } else {
      f.b0_ = alpha / a0, f.b1_ = 0, f.b2_ = -alpha / a0;
    }
    f.a1_ = -2 * c / a0, f.a2_ = (1 - alpha) / a0;
    return f;
  }
  int kind_ = 0;
  float q_ = 0.707f;
  float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// An envelope: a linear attack of `attack` seconds, then an exponential
/// decay with time constant `decay`; zero after `length` (with a short
/// release, so nothing clicks off).
inline float envelope(float t, float attack, float decay, float length) {
  if (t < 0 || t >= length) return 0;
  float a = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
  float d = decay > 0 ? math::exp(-std::max(t - attack, 0.0f) / decay) : 1.0f;
  float r = std::min(1.0f, (length - t) / 0.008f);
  return a * d * r;
}

/// A mono buffer the layers of one clip are added into.
class Buffer {
 public:
  explicit Buffer(float seconds) : s_(at(seconds), 0.0f) {}
  std::size_t size() const { return s_.size(); }
  float& operator[](std::size_t i) { return s_[i]; }
  std::vector<float>& samples() { return s_; }

  /// Adds f(t) (t in seconds from `start`) for `length` seconds.
  template <class F>
  void add(float start, float length, F&& f) {
    std::size_t first = at(start), n = at(length);
    for (std::size_t k = 0; k < n && first + k < s_.size(); ++k) s_[first + k] += f(secs(k));
  }
  /// Scales the whole buffer so its loudest sample is `peak`.
  void normalise(float peak) {
    float m = 0;
    for (float v : s_) m = std::max(m, std::fabs(v));
    if (m > 0)
      for (float& v : s_) v *= peak / m;
  }
  /// Adds delayed, filtered copies of itself (a room's or a valley's
  /// reflections): each echo `delay` seconds after the one before, `gain` as loud.
  void echo(float delay, float gain, int repeats, float lowPassHz) {
    std::vector<float> dry = s_;
    std::size_t d = at(delay);
    float g = 1;
    for (int r = 1; r <= repeats; ++r) {
      g *= gain;
      Biquad lp = Biquad::lowPass(lowPassHz / static_cast<float>(r));
      for (std::size_t i = 0; i + d * static_cast<std::size_t>(r) < s_.size(); ++i)
        s_[i + d * static_cast<std::size_t>(r)] += g * lp(dry[i]);
    }
  }
  /// A short diffuse tail (four combs), for a room's sound.
  void reverb(float size, float mix) {
    std::vector<float> dry = s_;
    const float delays[] = {0.0297f, 0.0371f, 0.0411f, 0.0437f};
    for (float base : delays) {
      std::size_t d = at(base * size);
      if (d == 0) continue;
      std::vector<float> line(s_.size(), 0.0f);
      for (std::size_t i = 0; i < s_.size(); ++i) {
        float fb = i >= d ? line[i - d] : 0.0f;
        line[i] = dry[i] + 0.72f * fb;
        s_[i] += mix * 0.25f * fb;
      }
    }
  }

 private:
  std::vector<float> s_;
};

/// A pitched thump: a sine falling from `fromHz` to `toHz` with time constant `fall`.
struct Thump {
  float fromHz, toHz, fall;
  float phase = 0;
  float operator()(float t) {
    float hz = toHz + (fromHz - toHz) * math::exp(-t / fall);
    phase += kTwoPi * hz / kRate;
    return math::sin(phase);
  }
};

/// A soft-edged sawtooth (its top partials tamed by a one-pole low-pass).
struct Saw {
  float phase = 0, low = 0;
  float operator()(float hz, float softness = 0.3f) {
    phase += hz / kRate;
    phase -= std::floor(phase);
    float raw = 2 * phase - 1;
    low += (raw - low) * (1 - softness);
    return low;
  }
};

}  // namespace vantor::synth
