#pragma once
// The sound card: a device thread that mixes the voices the audio system
// reports each frame. The main thread hands over a copy per frame (update);
// the device keeps its own cursors, so a voice plays on smoothly between
// snapshots and a new play starts where the engine says it is.

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"

namespace vantor {

/// The device side's voices: adopts snapshots and mixes. Plain code, testable without a device.
class VoiceTracker {
 public:
  /// Takes the latest snapshot: known plays keep their own cursor and take the
  /// new gains and speed; new plays come in; plays no longer sounding stop.
  void adopt(std::vector<Voice> snapshot);
  /// Clears `out` (interleaved stereo), mixes every voice into it and limits it.
  void mix(std::span<float> out, int outputRate);
  const std::vector<Voice>& voices() const { return voices_; }

 private:
  std::vector<Voice> voices_;
};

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
