#pragma once
// The one way the missions ask for a sound effect.

#include "audio/sound_manager.h"

namespace vantor {

/// Plays the effect on the registered sound-effect player; nothing without one.
inline void playEffect(SoundType type) {
  if (SoundManager* m = SoundManager::Instance()) m->PlaySound(type);
}

}  // namespace vantor
