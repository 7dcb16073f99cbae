#pragma once
// The game's mix written out (engine.system<AudioCapture>()): each frame,
// after the audio system, it pulls the frame's share of the mix from the
// voices sounding (voice_mix.h), as a sound card would, and appends it to a
// WAV file (the program's --audio-out) or keeps it in memory (tests). With
// the headless fixed frame time the result is the same on every run. It also
// notes where each play starts (a cue), so a test can measure a sound at its
// moment.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/voice_mix.h"
#include "platform/audio/wav.h"
#include "platform/engine/engine.h"

namespace vantor {

class AudioCapture : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Late, 20, "audio capture"};
  static constexpr int kSampleRate = 48000;  // what the desktop's sound card is opened at
  explicit AudioCapture(Engine& engine) : engine_(engine) {}

  /// Where a play began in the capture: its first sample frame, its clip's
  /// name and its loudest channel gain then.
  struct Cue {
    std::uint64_t frame = 0;
    std::string clip;
    float gain = 0;
  };

  /// Starts writing the mix to `file` (16-bit stereo WAV); false and `error`
  /// when the file cannot be written.
  bool writeTo(const std::filesystem::path& file, std::string& error);
  /// Starts keeping the mix (and the cues) in memory.
  void keepInMemory();
  /// Ends the file, if one is written; false and `error` when a write failed.
  bool finish(std::string& error);

  bool capturing() const { return capturing_; }
  /// Stereo frames captured so far.
  std::uint64_t frames() const { return frames_; }
  /// The mix kept in memory: interleaved stereo at kSampleRate.
  const std::vector<float>& samples() const { return samples_; }
  const std::vector<Cue>& cues() const { return cues_; }

  void run() override;

 private:
  Engine& engine_;
  bool capturing_ = false;
  bool inMemory_ = false;
  WavWriter file_;
  VoiceTracker tracker_;
  double owed_ = 0;  // the fraction of a sample frame the last frame's share left over
  std::uint64_t frames_ = 0;
  std::uint64_t lastPlayId_ = 0;
  std::vector<float> samples_;
  std::vector<float> buffer_;
  std::vector<Cue> cues_;
};

}  // namespace vantor
