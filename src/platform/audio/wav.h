#pragma once
// WAV reading and writing. Reads RIFF/WAVE files with integer PCM (8, 16, 24
// or 32 bits) or 32-bit float samples, mono or stereo, including the
// extensible header form. Anything else is refused with a reason.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace vantor {

/// Decodes a whole WAV file held in memory; the clip gets `name`.
[[nodiscard]] ClipResult decodeWav(std::span<const std::uint8_t> bytes, std::string name);
/// Reads and decodes a file. Errors start with the file's path.
[[nodiscard]] ClipResult loadWav(const std::filesystem::path& file, std::string name);

/// A 16-bit PCM WAV file of the clip (samples clamped to [-1, 1]).
[[nodiscard]] std::vector<std::uint8_t> encodeWav16(const AudioClip& clip);

/// Writes a 16-bit PCM WAV file as its samples come, so a long run's sound
/// never has to fit in memory. The header's sizes are filled in by close();
/// a file cut short by a crash still holds every sample written before it.
class WavWriter {
 public:
  WavWriter() = default;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;
  ~WavWriter();

  /// Creates (or empties) the file; false and `error` when it cannot be written.
  bool open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error);
  /// Appends interleaved samples (clamped to [-1, 1]). Past the format's 4 GB
  /// limit the rest is dropped.
  void write(std::span<const float> samples);
  /// Completes the header and closes; false and `error` when a write failed.
  bool close(std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  /// Sample frames written so far.
  std::uint64_t frames() const { return channels_ > 0 ? samples_ / static_cast<std::uint64_t>(channels_) : 0; }

 private:
  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  int channels_ = 0;
  std::uint64_t samples_ = 0;
  bool failed_ = false;
};

}  // namespace vantor
