#pragma once
// The audio module of the engine (engine.system<AudioSystem>()): the clip
// library, the playback clock of every sounding source, and the snapshot of
// voices that an audio output mixes (mixer.h).

#include <cstdint>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/clip_library.h"
#include "platform/audio/mixer.h"
#include "platform/engine/engine.h"

namespace vantor {

class AudioSystem : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Late, 10, "audio"};
  explicit AudioSystem(Engine& engine) : engine_(engine) {}

  /// Clips by name, for scene data and code.
  ClipLibrary& clips() { return clips_; }
  /// Random numbers for what is only heard (which voice line, its pitch):
  /// a stream of their own, so adding a sound never changes how a fight goes.
  Random& random() { return random_; }
  /// The footsteps of the running scene's ground (its "audio" settings): where
  /// a scene names them, walkers and soldiers step with these, not their own.
  const std::vector<ClipRef>& groundSteps() const { return groundSteps_; }
  void afterSceneLoad() override;

  /// Advances every sounding source by the real frame time, except those that
  /// hold: all of them in a held frame, those that pause with the game while
  /// the time scale is 0.
  void run() override;

  /// The listener that is heard through (see AudioListener), or nullptr.
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  /// Every clip sounding now (main clips and one-shots), with gains and speed
  /// for the current listener and the position reached. Each play has its own
  /// `id`, so an output can keep its cursor continuous between snapshots.
  /// Main thread only: an output thread mixes a copy (mixVoices). A source
  /// that holds (see run) is left out, so it falls silent at once.
  std::vector<Voice> voices() const;
  /// Sources that are sounding (for tests and tools).
  std::size_t soundingCount() const { return sounding_.size(); }
  /// Calls `f` with every source sounding now (its main clip or a one-shot),
  /// in the order they started: what a listener could hear, and from where.
  template <class F>
  void forEachSounding(F&& f) const {
    for (const Ref<AudioSource>& r : sounding_)
      if (const AudioSource* s = r.get()) f(*s);
  }

 private:
  friend class AudioSource;
  friend class AudioListener;
  void track(AudioSource& s);
  std::uint64_t nextPlayId() { return ++playIds_; }
  bool holds(const AudioSource& s) const { return held_ || (frozen_ && s.pauseWithGame); }

  Engine& engine_;
  ClipLibrary clips_;
  Random random_{0x50D5EEDu};
  std::vector<ClipRef> groundSteps_;
  std::vector<Ref<AudioSource>> sounding_;
  std::vector<Ref<AudioSource>> stillSounding_;  // the next frame's list, reused
  std::uint64_t playIds_ = 0;
  bool held_ = false;    // this frame is held (a full-screen ad)
  bool frozen_ = false;  // the time scale is 0
  Vec3 listenerLastPosition_;
  Vec3 listenerVelocity_;
  Ref<AudioListener> lastListener_;
  std::vector<AudioListener*> listeners_;  // enabled, in the order they were enabled
};

/// A scene's "audio" settings: `{"audio": {"footsteps": ["step_grass_1", ...]}}`.
struct SceneAudio {
  std::vector<ClipRef> footsteps;  // the ground's steps, picked in turn
  static void describe(auto& c) { c.field(VANTOR_FIELD(SceneAudio::footsteps)); }
};

/// Registers AudioSource and AudioListener, and the "audio" settings, for scene files.
void registerAudioPlatformClasses(ClassRegistry& registry);

}  // namespace vantor
