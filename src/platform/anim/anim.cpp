/*
 * Plays named clips with fades per layer, and runs a state machine over bool and trigger
 * parameters. Play and CrossFade set a clip's flags, weight and fade goal; ClipPlayer::advance
 * then moves weights and positions and switches off clips that have faded out or ended. The
 * Animator's setters store values, and its advance tests the transitions against them, takes at
 * most one and then moves the state's time. Both classes read the engine's clock only in onFrame,
 * so advance can also be called with a chosen step.
 */
#include "platform/anim/anim.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/anim/animator_mover.h"
#include "platform/anim/pose.h"
#include "platform/engine/engine.h"

namespace vantor {

// ---- ClipPlayer ----------------------------------------------------------------

namespace {

// Length, wrap mode, layer and speed stay as configured; the cleared time and weight are what the
// next start builds on.
void stopState(ClipState& s) {
  s.enabled = false;
  s.time = 0;
  s.weight = 0;
  s.fadeTarget = 0;
  s.fadeRate = 0;
}

// A fade of 0.3 seconds gives about 3.33 per second. Zero or a negative length gives infinity,
// which advance treats as a jump.
float rateFor(float fadeLength) {
  return fadeLength > 0 ? 1.0f / fadeLength : std::numeric_limits<float>::infinity();
}

}  // namespace

ClipState& ClipPlayer::addClip(std::string name, float length) {
  if (ClipState* s = state(name)) {
    s->length = length;
    return *s;
  }
  // Growing the vector can move its elements, so references and pointers obtained earlier from
  // addClip or state may dangle after this.
  clips.push_back(ClipState{.name = std::move(name), .length = length});
  return clips.back();
}

ClipState* ClipPlayer::state(std::string_view name) {
  for (ClipState& s : clips)
    if (s.name == name) return &s;
  return nullptr;
}

const ClipState* ClipPlayer::state(std::string_view name) const {
  return const_cast<ClipPlayer*>(this)->state(name);
}

bool ClipPlayer::Play(std::string_view name) {
  ClipState* s = state(name);
  if (!s) return false;
  // Clips on other layers play on. Those on this layer stop at once, even in the middle of a fade.
  for (ClipState& other : clips)
    if (&other != s && other.layer == s->layer) stopState(other);
  if (!s->enabled) s->time = 0;  // a clip already playing goes on where it is
  s->enabled = true;
  s->weight = 1;
  s->fadeTarget = 1;
  s->fadeRate = 0;
  return true;
}

bool ClipPlayer::CrossFade(std::string_view name, float fadeLength) {
  ClipState* s = state(name);
  if (!s) return false;
  float rate = rateFor(fadeLength);
  for (ClipState& other : clips)
    if (&other != s && other.layer == s->layer && other.enabled) {
      other.fadeTarget = 0;
      other.fadeRate = rate;
    }
  if (!s->enabled) {
    s->enabled = true;
    s->time = 0;
    s->weight = 0;
  }
  // The fade starts from the current weight: a clip fading out at 0.4 and called back over 0.3
  // seconds is at 1 after 0.18.
  s->fadeTarget = 1;
  s->fadeRate = rate;
  if (std::isinf(rate)) advance(0);  // no fade: the weights jump now
  return true;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  const ClipState* s = state(name);
  return s && s->enabled;
}

bool ClipPlayer::isPlaying() const {
  return std::any_of(clips.begin(), clips.end(), [](const ClipState& s) { return s.enabled; });
}

void ClipPlayer::Stop() {
  for (ClipState& s : clips) stopState(s);
}

void ClipPlayer::Stop(std::string_view name) {
  if (ClipState* s = state(name)) stopState(*s);
}

// The clip's own mode wins, then the player's, then Once, so the switch in advance never sees
// Default.
WrapMode ClipPlayer::effectiveWrap(const ClipState& s) const {
  WrapMode m = s.wrapMode == WrapMode::Default ? wrapMode : s.wrapMode;
  return m == WrapMode::Default ? WrapMode::Once : m;
}

void ClipPlayer::advance(float dt) {
  for (ClipState& s : clips) {
    if (!s.enabled) continue;
    if (s.fadeRate > 0) {
      // Infinity times a dt of 0 would be NaN, and CrossFade calls with exactly that; a step of 1
      // covers the whole weight range instead.
      float step = std::isinf(s.fadeRate) ? 1.0f : s.fadeRate * dt;
      s.weight = s.weight < s.fadeTarget ? std::min(s.fadeTarget, s.weight + step) : std::max(s.fadeTarget, s.weight - step);
      // The exact comparison works because min and max return the target itself once it is
      // reached.
      if (s.weight == s.fadeTarget) s.fadeRate = 0;
      if (s.fadeTarget <= 0 && s.weight <= 0) {
        stopState(s);
        continue;
      }
    }
    s.time += dt * s.speed;
    // Without a length there is no end to reach: the clip runs until it is stopped or faded out,
    // and fmod never gets a zero divisor.
    if (s.length <= 0) continue;
    switch (effectiveWrap(s)) {
      case WrapMode::Loop:
      case WrapMode::PingPong:
        // Keeps the overshoot: with length 2, a time of 2.1 goes on at about 0.1, so no playback
        // time is lost.
        if (s.time >= s.length) s.time = std::fmod(s.time, s.length);
        break;
      case WrapMode::ClampForever:
        // The clip stays enabled at its end, so IsPlaying remains true until something stops it.
        s.time = std::min(s.time, s.length);
        break;
      default:  // Once: ends at its length
        if (s.time >= s.length) stopState(s);
        break;
    }
  }
}

void ClipPlayer::onStart() {
  if (!playOnStart.empty()) Play(playOnStart);
}

void ClipPlayer::onFrame() { advance(engine().deltaTime()); }

// ---- Animator ------------------------------------------------------------------

bool Animator::isTrigger(std::string_view name) const {
  // The map knows names that have been set, declared or not; the list below covers declared ones
  // before onStart has entered them.
  if (triggers_.contains(name)) return true;
  return std::find(triggerParameters.begin(), triggerParameters.end(), name) != triggerParameters.end();
}

void Animator::SetBool(std::string_view name, bool value) {
  if (isTrigger(name)) return;  // a trigger is never a bool
  auto it = bools_.find(name);
  if (it == bools_.end())
    bools_.emplace(std::string(name), value);
  else
    it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::SetTrigger(std::string_view name) {
  // For an undeclared name the first setter decides its kind: after SetBool this returns here, and
  // after SetTrigger SetBool does nothing.
  if (bools_.contains(name)) return;
  auto it = triggers_.find(name);
  if (it == triggers_.end())
    triggers_.emplace(std::string(name), true);
  else
    it->second = true;
}

void Animator::ResetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  // The entry is cleared, not erased, so isTrigger still recognises an undeclared trigger after it
  // was consumed.
  if (it != triggers_.end()) it->second = false;
}

bool Animator::GetTrigger(std::string_view name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

std::vector<std::string> Animator::pendingTriggers() const {
  std::vector<std::string> out;
  for (const auto& [name, set] : triggers_)
    if (set) out.push_back(name);
  return out;
}

bool Animator::holds(const AnimTransition& t) const {
  const AnimState* from = nullptr;
  for (const AnimState& s : states)
    if (s.name == current_) from = &s;
  if (t.conditions.empty())  // an exit transition: the state has played through once
    return from && !from->loop && stateTime_ >= 1;
  // An unknown bool reads as false, so a condition that wants false holds for a parameter nobody
  // has set.
  for (const AnimCondition& c : t.conditions) {
    if (isTrigger(c.parameter)) {
      if (!GetTrigger(c.parameter)) return false;
    } else if (GetBool(c.parameter) != c.value) {
      return false;
    }
  }
  return true;
}

void Animator::advance(float dt) {
  if (current_.empty() && !states.empty()) current_ = states.front().name;
  for (const AnimTransition& t : transitions) {
    if (!t.from.empty() && t.from != current_) continue;
    bool usesTrigger = std::any_of(t.conditions.begin(), t.conditions.end(),
                                   [&](const AnimCondition& c) { return isTrigger(c.parameter); });
    if (t.to == current_ && t.from.empty() && !usesTrigger) continue;  // would restart the state every frame
    if (!holds(t)) continue;
    // Reached only when the whole transition holds; a trigger whose companion conditions fail
    // stays pending for later frames.
    for (const AnimCondition& c : t.conditions)
      if (isTrigger(c.parameter)) ResetTrigger(c.parameter);
    current_ = t.to;
    // Reset before the loop below, so the new state already receives this frame's dt.
    stateTime_ = 0;
    break;  // one transition per frame
  }
  for (const AnimState& s : states) {
    if (s.name != current_) continue;
    float length = s.length > 0 ? s.length : 1;
    // Normalised time: at speed 1, a state of 0.5 seconds gains 0.2 from a dt of 0.1.
    stateTime_ += dt * speed / length;
    if (s.loop && stateTime_ >= 1) stateTime_ = std::fmod(stateTime_, 1.0f);
    // Resting at exactly 1 is what lets `holds` take an exit transition on a later frame.
    if (!s.loop) stateTime_ = std::min(stateTime_, 1.0f);
  }
}

void Animator::onStart() {
  // Only missing names are entered, so a value set before the start survives it.
  for (const std::string& b : boolParameters)
    if (!bools_.contains(b)) bools_.emplace(b, false);
  for (const std::string& t : triggerParameters)
    if (!triggers_.contains(t)) triggers_.emplace(t, false);
  if (current_.empty() && !states.empty()) current_ = states.front().name;
}

void Animator::onFrame() { advance(engine().deltaTime()); }

void registerAnimClasses(ClassRegistry& registry) {
  registry.add<ClipPlayer>();
  registry.add<Animator>();
  registry.add<Pose>();
  registry.add<AnimatorMover>();
}

}  // namespace vantor
