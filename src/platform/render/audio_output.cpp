/*
 * Hands the newest voice list from the main thread to SDL's device thread through one
 * mutex-guarded slot; the callback adopts it if there is one and mixes every buffer from the
 * tracker either way.
 */
#include "platform/render/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vantor {

std::unique_ptr<AudioOutput> AudioOutput::open(std::string& error) {
  std::unique_ptr<AudioOutput> out(new AudioOutput());
  SDL_AudioSpec want{}, have{};
  want.freq = out->rate_;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::callback;
  want.userdata = out.get();
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (id == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  out->device_ = id;
  out->rate_ = have.freq;
  // SDL opens devices paused, so the callback first runs here, after `rate_` holds the rate
  // actually granted.
  SDL_PauseAudioDevice(id, 0);
  return out;
}

AudioOutput::~AudioOutput() {
  // Closing ends the callbacks before the members they use are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
}

void AudioOutput::update(const AudioSystem& audio) {
  auto voices = audio.voices();
  std::lock_guard lock(mutex_);
  // Replaces a list not yet taken, so the device skips to the latest.
  pending_ = std::move(voices);
  hasPending_ = true;
}

void AudioOutput::callback(void* self, unsigned char* stream, int bytes) {
  auto& out = *static_cast<AudioOutput*>(self);
  std::span<float> samples(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
  {
    std::lock_guard lock(out.mutex_);
    if (out.hasPending_) {
      out.tracker_.adopt(std::move(out.pending_));
      out.pending_.clear();
      out.hasPending_ = false;
    }
  }
  out.tracker_.mix(samples, out.rate_);
  float peak = 0;
  for (float v : samples) peak = std::max(peak, std::abs(v));
  out.lastPeak_.store(peak);
  // Two floats make one stereo frame: 8192 bytes are 2048 samples, 1024 frames.
  out.mixedFrames_.fetch_add(samples.size() / 2);
}

}  // namespace vantor
