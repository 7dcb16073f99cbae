#pragma once
// WAV reading and writing. Reads RIFF/WAVE files with integer PCM (8, 16, 24
// or 32 bits) or 32-bit float samples, mono or stereo, including the
// extensible header form. Anything else is refused with a reason.

#include <cstdint>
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

}  // namespace vantor
