#pragma once
// SoundManager: the persistent player of the game's short effects. Each
// configured entry gets an audio source of its own when the manager starts,
// so different effects overlap while a repeated effect restarts its entry's
// source. Effects play at the effects level DataCentre::SOUND.

#include <vector>

#include "audio/sound_type.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/engine/singleton.h"

namespace vantor {

/// One configured effect.
struct Sound {
  ClipRef clip;                                // scene-configured
  SoundType soundType = SoundType::ButtonClick;  // scene-configured
  Ref<AudioSource> sourse;                     // made for this entry when the manager starts

  static void describe(auto& c) { c.field(VANTOR_FIELD(Sound::clip)).field(VANTOR_FIELD(Sound::soundType)); }
};

/// Reached through Instance(): the registered manager, or nullptr.
class SoundManager : public Singleton<SoundManager> {
 public:
  std::vector<Sound> sounds;  // scene-configured

  /// Plays the first entry of that type at volume SOUND. Later entries of the
  /// same type are never played; a type without an entry, or an entry
  /// without a clip, plays nothing.
  void PlaySound(SoundType type);
  void ButtonClickedSound() { PlaySound(SoundType::ButtonClick); }

  void onCreate() override;
  void onStart() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(SoundManager::sounds));
    c.op(VANTOR_OP(SoundManager::PlaySound)).op(VANTOR_OP(SoundManager::ButtonClickedSound));
  }
};

}  // namespace vantor
