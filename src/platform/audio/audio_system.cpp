/*
 * Keeps the playback positions of sounding sources and turns them into voices for mixing. Starting
 * a clip or one-shot gives it a play id and puts its source on the system's list; run() then moves
 * the listed sources on by real time and drops those with nothing left to sound. voices() reads
 * that state without changing it, with gains worked out for the current listener. Scene data
 * reaches the same system, which looks up clips by name.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scene_loader.h"

namespace vantor {

// ---- AudioSource ---------------------------------------------------------------

void AudioSource::setClip(ClipRef c) {
  if (c == clip) return;
  clip = std::move(c);
  // One-shots already sounding play on; only the main clip ends here.
  playing_ = false;
  time_ = 0;
}

void AudioSource::play() {
  if (!isActiveAndEnabled() || !clip || clip->frames() == 0) return;
  AudioSystem& sys = engine().system<AudioSystem>();
  playing_ = true;
  // Remembered apart from `clip`, so a later direct change of that field can be noticed.
  playingClip_ = clip;
  time_ = 0;
  playId_ = sys.nextPlayId();
  startFrame_ = engine().frameCount();
  sys.track(*this);
}

void AudioSource::playOneShot(ClipRef c, float volumeScale) {
  if (!isActiveAndEnabled() || !c || c->frames() == 0) return;
  AudioSystem& sys = engine().system<AudioSystem>();
  oneShots_.push_back({std::move(c), 0, volumeScale, sys.nextPlayId(), engine().frameCount()});
  sys.track(*this);
}

// The source stays on the system's list; a later run() finds nothing sounding and drops it.
void AudioSource::stop() {
  playing_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

bool AudioSource::advance(double dt, std::uint64_t frame) {
  // A negative pitch counts as 0, which holds the position still. At pitch 2, a step of 0.5 s
  // moves it on by 1 s.
  double rate = std::max(pitch, 0.0f);
  if (playing_ && playingClip_ != clip) playing_ = false;  // the clip field was changed directly
  // Past the check above, `clip` is the non-null, non-empty one play() accepted, so its length can
  // be read.
  if (playing_ && startFrame_ != frame) {
    time_ += dt * rate;
    double length = clip->length();
    if (time_ >= length) {
      if (loop) {
        // Keeps the overshoot so the loop stays in time: 2.3 s into a 2 s clip becomes 0.3 s.
        time_ = std::fmod(time_, length);
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  for (OneShot& s : oneShots_)
    if (s.startFrame != frame) s.time += dt * rate;
  std::erase_if(oneShots_, [](const OneShot& s) { return s.time >= s.clip->length(); });
  return playing_ || !oneShots_.empty();
}

Emitter AudioSource::emitter() const {
  return {.volume = mute ? 0.0f : volume,
          .pitch = pitch,
          .spatialBlend = spatialBlend,
          .dopplerLevel = dopplerLevel,
          .minDistance = minDistance,
          .maxDistance = maxDistance,
          .rolloff = rolloff,
          .position = transform().position(),
          .velocity = velocity_};
}

// ---- AudioSystem ---------------------------------------------------------------

void AudioSystem::track(AudioSource& s) {
  // The flag keeps a source on the list once, however many sounds it starts; twice would advance
  // it twice a frame.
  if (s.tracked_) return;
  s.tracked_ = true;
  sounding_.emplace_back(&s);
}

void AudioListener::onEnable() { engine().system<AudioSystem>().listeners_.push_back(this); }

void AudioListener::onDisable() {
  if (auto* audio = engine().findSystem<AudioSystem>()) std::erase(audio->listeners_, this);
}

void AudioSystem::run() {
  const double dt = engine_.unscaledDeltaTime();
  const std::uint64_t frame = engine_.frameCount();
  held_ = engine_.gameHeld();
  frozen_ = engine_.timeScale() <= 0;
  // Leaves the list and all positions untouched, so sounds resume where they were.
  if (held_) return;

  std::vector<Ref<AudioSource>>& still = stillSounding_;
  still.clear();
  for (Ref<AudioSource>& r : sounding_) {
    AudioSource* s = r.get();
    if (!s) continue;  // destroyed
    if (holds(*s)) {
      still.push_back(r);
      continue;
    }
    Vec3 p = s->transform().position();
    // A source just put on the list has no last position, so its velocity stays zero for that
    // frame. Moving 0.5 units in 0.02 s gives 25 units per second.
    if (s->hasLastPosition_ && dt > 0) s->velocity_ = (p - s->lastPosition_) / static_cast<float>(dt);
    s->lastPosition_ = p;
    s->hasLastPosition_ = true;
    if (s->advance(dt, frame)) {
      still.push_back(r);
    } else {
      s->tracked_ = false;
      s->hasLastPosition_ = false;
      s->velocity_ = {};
    }
  }
  // The old list becomes the scratch buffer, cleared at the next run, so both keep their storage.
  std::swap(sounding_, still);

  AudioListener* l = listener();
  if (l) {
    Vec3 p = l->transform().position();
    // A change of listener gives zero velocity, not the jump between two listeners' places.
    listenerVelocity_ = (lastListener_ == l && dt > 0) ? (p - listenerLastPosition_) / static_cast<float>(dt) : Vec3{};
    listenerLastPosition_ = p;
  }
  lastListener_ = l;
}

std::vector<Voice> AudioSystem::voices() const {
  std::vector<Voice> out;
  AudioListener* l = listener();
  if (!l || held_) return out;
  ListenerPose pose{l->transform().position(), l->transform().rotation(), listenerVelocity_, l->volume};
  for (const Ref<AudioSource>& r : sounding_) {
    AudioSource* s = r.get();
    // Checked again because a source may have been destroyed or disabled since the last run().
    if (!s || !s->isActiveAndEnabled() || holds(*s)) continue;
    Emitter e = s->emitter();
    VoiceGains g = spatialize(e, pose);
    // Positions go out in sample frames of the clip's own rate: 0.5 s at 22050 is frame 11025.
    if (s->isPlaying())
      out.push_back({s->playId_, s->clip, s->time_ * s->clip->sampleRate, g.left, g.right, g.rate, s->loop, false,
                     g.cutoffHz});
    for (const AudioSource::OneShot& o : s->oneShots_) {
      // Scales the source's gains for this one-shot alone; a negative scale is silent.
      float k = std::max(o.volumeScale, 0.0f);
      out.push_back({o.id, o.clip, o.time * o.clip->sampleRate, g.left * k, g.right * k, g.rate, false, false, g.cutoffHz});
    }
  }
  return out;
}

void AudioSystem::afterSceneLoad() {
  groundSteps_ = SceneLoader::settings<SceneAudio>(engine_, "audio").footsteps;
}

void registerAudioPlatformClasses(ClassRegistry& registry) {
  registry.add<AudioSource>();
  registry.add<AudioListener>();
  registry.addSettings<SceneAudio>("audio");
}

// ---- scene data ----------------------------------------------------------------

void FieldCodec<ClipRef>::read(ClipRef& f, const Value& v, LoadContext& ctx) {
  if (v.isNull()) {
    f.reset();
    return;
  }
  if (!v.isString()) throwSceneError("expected a clip name, got " + describeValue(v));
  ClipResult r = ctx.engine().system<AudioSystem>().clips().get(v.asString());
  // Thrown before the assignment, so a failed lookup leaves the field as it was.
  if (!r) throwSceneError(r.error);
  f = std::move(r.clip);
}

}  // namespace vantor
