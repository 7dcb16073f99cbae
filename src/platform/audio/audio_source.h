#pragma once
// Audio sources and the listener, as components.
//
// A source plays one main clip (play, stop, isPlaying) and any number of
// one-shots layered over it (playOneShot). Playback runs on the real clock, so
// sounds go on while the game is frozen (time scale 0): the level-complete
// jingle plays over a stopped game. A source that is disabled, or whose object
// becomes inactive, stops at once, and it cannot be started while disabled.
// Headless, nothing is heard, but the playback position advances each frame
// (AudioSystem) and isPlaying turns false once a non-looping clip has ended.
// A sound of the game's world (shots, steps, voices, ambience) sets
// pauseWithGame: it holds, silent and in its place, while the time scale is 0,
// and goes on when time runs again. Every sound holds behind a full-screen ad
// (a held frame), as a phone pauses the game's audio.

#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/mixer.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

class AudioSystem;

class AudioSource : public Component {
 public:
  // Scene-configured. Changes to volume, pitch and the 3D settings apply to
  // the sound already playing.
  ClipRef clip;
  float volume = 1;        // 0 to 1
  float pitch = 1;         // playback speed; 2 is an octave up and twice as fast
  float spatialBlend = 0;  // 0: heard the same everywhere, 1: fully positional
  bool loop = false;
  bool playOnAwake = false;  // play each time the source becomes active
  bool mute = false;
  bool pauseWithGame = false;  // held while the time scale is 0 (see above)
  float dopplerLevel = 1;
  // Kept for scene data; the mixer has no effect chain yet, so they change nothing.
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;
  float minDistance = 1;
  float maxDistance = 500;
  AudioRolloff rolloff = AudioRolloff::Logarithmic;

  /// Sets the clip; a different clip stops the one playing (the same clip changes nothing).
  void setClip(ClipRef c);
  /// Plays the clip from its beginning, restarting it if it plays already.
  /// Does nothing without a clip, with an empty clip, or while disabled.
  void play();
  /// Plays `c` once over whatever plays, at volume × volumeScale. isPlaying
  /// does not count one-shots, and stop ends them too.
  void playOneShot(ClipRef c, float volumeScale = 1);
  void stop();
  /// True while the main clip plays (a looping clip until stopped).
  bool isPlaying() const { return playing_ && playingClip_ == clip && clip; }
  /// Playback position of the main clip in seconds (0 when stopped).
  float time() const { return isPlaying() ? static_cast<float>(time_) : 0.0f; }
  /// One-shots still sounding.
  std::size_t oneShotCount() const { return oneShots_.size(); }
  /// World velocity as measured over the last frame (used for the Doppler shift).
  Vec3 velocity() const { return velocity_; }

  void onEnable() override;
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AudioSource::clip))
        .field(VANTOR_FIELD(AudioSource::volume))
        .field(VANTOR_FIELD(AudioSource::pitch))
        .field(VANTOR_FIELD(AudioSource::spatialBlend))
        .field(VANTOR_FIELD(AudioSource::loop))
        .field(VANTOR_FIELD(AudioSource::playOnAwake))
        .field(VANTOR_FIELD(AudioSource::mute))
        .field(VANTOR_FIELD(AudioSource::pauseWithGame))
        .field(VANTOR_FIELD(AudioSource::dopplerLevel))
        .field(VANTOR_FIELD(AudioSource::bypassEffects))
        .field(VANTOR_FIELD(AudioSource::bypassListenerEffects))
        .field(VANTOR_FIELD(AudioSource::bypassReverbZones))
        .field(VANTOR_FIELD(AudioSource::minDistance))
        .field(VANTOR_FIELD(AudioSource::maxDistance))
        .field(VANTOR_FIELD(AudioSource::rolloff));
    c.op("Play", &AudioSource::play).op("Stop", &AudioSource::stop);
  }

 private:
  friend class AudioSystem;
  struct OneShot {
    ClipRef clip;
    double time = 0;
    float volumeScale = 1;
    std::uint64_t id = 0;
    std::uint64_t startFrame = 0;
  };
  // Advances playback by `dt` real seconds; false once nothing sounds any more.
  bool advance(double dt, std::uint64_t frame);
  Emitter emitter() const;

  bool playing_ = false;
  ClipRef playingClip_;
  double time_ = 0;
  std::uint64_t playId_ = 0;
  std::uint64_t startFrame_ = 0;  // a clip started in a frame begins to advance in the next
  std::vector<OneShot> oneShots_;
  bool tracked_ = false;  // on the audio system's list of sounding sources
  Vec3 lastPosition_;
  bool hasLastPosition_ = false;
  Vec3 velocity_;
};

/// Where sound is heard. Of the enabled listeners on active objects, the one
/// enabled last is heard through (when it is disabled, the one enabled before
/// it); they register with the audio system, so nothing searches the scene.
/// Without one, the mix is silent.
class AudioListener final : public Component {
 public:
  float volume = 1;  // master volume, scene-configured

  void onEnable() override;
  void onDisable() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(AudioListener::volume)); }
};

}  // namespace vantor
