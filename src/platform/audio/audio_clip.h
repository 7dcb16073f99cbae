#pragma once
// Audio clips: named, immutable blocks of samples that sources play. Clips are
// shared (ClipRef), so a scene that names "click" in ten places holds one copy.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/field_codec.h"

namespace vantor {

/// Float samples in [-1, 1], interleaved by channel.
struct AudioClip {
  std::string name;
  int sampleRate = 22050;   // frames per second, > 0
  int channels = 1;         // 1 (mono) or 2 (stereo)
  std::vector<float> samples;

  /// Number of sample frames (one sample per channel each).
  std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
  /// Length in seconds.
  float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.0f; }
  /// Sample of one channel at a frame; a mono clip answers the same for every channel.
  float sample(std::size_t frame, int channel) const {
    return samples[frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channels > 1 ? channel : 0)];
  }
};

using ClipRef = std::shared_ptr<const AudioClip>;

/// A clip, or the reason there is none ("truncated data chunk").
struct ClipResult {
  ClipRef clip;
  std::string error;
  explicit operator bool() const { return clip != nullptr; }
};

/// A clip field in scene data is a clip name: a generated clip ("click",
/// "music_menu", see procedural_clips.h) or a WAV path relative to the assets
/// folder ("audio/door.wav"); null leaves the field empty. Resolved through the
/// engine's AudioSystem clip library; an unknown name or a bad file fails the load.
/// A clip is written as its name.
template <>
struct FieldCodec<ClipRef> {
  static void read(ClipRef& f, const Value& v, LoadContext& ctx);
  static Value write(const ClipRef& f, WriteContext&) { return f ? Value(f->name) : Value(); }
};

}  // namespace vantor
