/*
 * Pulls each frame's share of the mix from the audio system's voices into a file, memory or both.
 * run() does nothing until writeTo() or keepInMemory() has switched capturing on.
 */
#include "platform/audio/audio_capture.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"

namespace vantor {

bool AudioCapture::writeTo(const std::filesystem::path& file, std::string& error) {
  if (!file_.open(file, kSampleRate, 2, error)) return false;
  capturing_ = true;
  return true;
}

void AudioCapture::keepInMemory() {
  inMemory_ = true;
  capturing_ = true;
}

bool AudioCapture::finish(std::string& error) {
  capturing_ = inMemory_;
  return file_.close(error);
}

void AudioCapture::run() {
  if (!capturing_) return;
  std::vector<Voice> voices = engine_.system<AudioSystem>().voices();
  // Play ids only grow, so a play not seen before has an id above the last one noted.
  std::uint64_t newest = lastPlayId_;
  for (const Voice& v : voices)
    if (v.id > lastPlayId_) {
      if (inMemory_) cues_.push_back({frames_, v.clip ? v.clip->name : std::string(), std::max(v.left, v.right)});
      // Voices need not come in id order, so lastPlayId_ stays fixed during the loop: with 4
      // noted, 7 and then 5 both count as new.
      newest = std::max(newest, v.id);
    }
  lastPlayId_ = newest;
  tracker_.adopt(std::move(voices));

  owed_ += engine_.unscaledDeltaTime() * kSampleRate;
  const double whole = std::floor(owed_);
  // The fraction carries over so rounding never drifts: 801.6 frames owed gives 801 now and leaves
  // 0.6 for the next share.
  owed_ -= whole;
  const auto n = static_cast<std::size_t>(whole);
  buffer_.resize(2 * n);
  tracker_.mix(buffer_, kSampleRate);
  frames_ += n;
  if (inMemory_) samples_.insert(samples_.end(), buffer_.begin(), buffer_.end());
  file_.write(buffer_);
}

}  // namespace vantor
