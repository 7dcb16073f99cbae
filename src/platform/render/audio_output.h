#pragma once
// The sound card: a device thread that pulls the mix (voice_mix.h) of the
// voices the audio system reports each frame. The main thread hands over a
// copy per frame (update).

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/voice_mix.h"

namespace vantor {

class AudioOutput {
 public:
  /// Opens the default device (needs SDL's audio part); nullptr and `error` when none opens.
  static std::unique_ptr<AudioOutput> open(std::string& error);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  /// Main thread, once per frame: the voices sounding now.
  void update(const AudioSystem& audio);
  int sampleRate() const { return rate_; }
  /// Stereo frames the device has taken so far, and the loudest sample of its last buffer.
  std::uint64_t mixedFrames() const { return mixedFrames_.load(); }
  float lastPeak() const { return lastPeak_.load(); }

 private:
  AudioOutput() = default;
  static void callback(void* self, unsigned char* stream, int bytes);

  std::uint32_t device_ = 0;
  int rate_ = 48000;
  std::mutex mutex_;
  std::vector<Voice> pending_;
  bool hasPending_ = false;
  VoiceTracker tracker_;  // device thread only
  std::atomic<std::uint64_t> mixedFrames_{0};
  std::atomic<float> lastPeak_{0};
};

}  // namespace vantor
