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

  /// Advances every sounding source by the real frame time.
  void run() override;

  /// The listener that is heard through (see AudioListener), or nullptr.
  AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
  /// Every clip sounding now (main clips and one-shots), with gains and speed
  /// for the current listener and the position reached. Each play has its own
  /// `id`, so an output can keep its cursor continuous between snapshots.
  /// Main thread only: an output thread mixes a copy (mixVoices).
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

  Engine& engine_;
  ClipLibrary clips_;
  std::vector<Ref<AudioSource>> sounding_;
  std::uint64_t playIds_ = 0;
  Vec3 listenerLastPosition_;
  Vec3 listenerVelocity_;
  Ref<AudioListener> lastListener_;
  std::vector<AudioListener*> listeners_;  // enabled, in the order they were enabled
};

/// Registers AudioSource and AudioListener for scene files.
void registerAudioPlatformClasses(ClassRegistry& registry);

}  // namespace vantor
