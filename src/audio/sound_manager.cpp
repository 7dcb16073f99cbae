/*
 * Gives every configured sound its own source at start, then plays a sound by finding the first
 * entry of its type.
 */
#include "audio/sound_manager.h"

#include <algorithm>

#include "progress/data_centre.h"

namespace vantor {

void SoundManager::onCreate() {
  claimOrLeave();
  // A duplicate too, though it is on its way out.
  object().keepAcrossLoads();
}

void SoundManager::onStart() {
  for (Sound& s : sounds) {
    auto& source = object().addComponent<AudioSource>();
    source.clip = s.clip;
    s.sourse = &source;
  }
}

void SoundManager::PlaySound(SoundType type) {
  auto it = std::find_if(sounds.begin(), sounds.end(), [type](const Sound& s) { return s.soundType == type; });
  if (it == sounds.end()) return;
  AudioSource* source = it->sourse.get();
  // Unset until onStart has run, so an earlier request plays nothing.
  if (!source) return;
  source->volume = DataCentre::SOUND;
  source->play();
}

}  // namespace vantor
