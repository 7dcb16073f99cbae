#pragma once
// Animation: a clip player (named clips with length, wrap mode, layer and
// speed; play, cross-fade, is-playing, stop) and an animator (a small state
// machine driven by bool and trigger parameters). Both advance with the
// engine's game clock (frame time), so they freeze at time scale 0.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

class ClassRegistry;

enum class WrapMode : int { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

/// One clip's playback state in a clip player.
struct ClipState {
  std::string name;
  float length = 1;       // seconds at speed 1
  WrapMode wrapMode = WrapMode::Default;  // Default: the player's wrap mode
  int layer = 0;          // a clip played on a layer stops the others of that layer
  float speed = 1;
  float time = 0;         // playback position, seconds
  float weight = 0;       // blend weight, 0 to 1
  bool enabled = false;   // playing
  float fadeTarget = 0;   // weight the cross-fade moves toward
  float fadeRate = 0;     // weight change per second of the cross-fade

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(ClipState::name))
        .field(VANTOR_FIELD(ClipState::length))
        .field(VANTOR_FIELD(ClipState::wrapMode))
        .field(VANTOR_FIELD(ClipState::layer))
        .field(VANTOR_FIELD(ClipState::speed));
  }
};

/// The legacy clip player.
class ClipPlayer : public Component {
 public:
  static constexpr float kDefaultFade = 0.3f;

  std::vector<ClipState> clips;        // scene-configured clips
  WrapMode wrapMode = WrapMode::Once;  // for clips whose own mode is Default
  std::string playOnStart;             // clip played when it starts; empty for none

  /// Adds (or replaces the length of) a clip.
  ClipState& addClip(std::string name, float length);
  /// The clip's state, or nullptr.
  ClipState* state(std::string_view name);
  const ClipState* state(std::string_view name) const;

  /// Plays the clip from its start at full weight and stops the other clips
  /// of its layer. False when there is no such clip.
  bool Play(std::string_view name);
  /// Fades the clip in over `fadeLength` seconds and the other clips of its
  /// layer out. A clip not playing starts from its beginning.
  bool CrossFade(std::string_view name, float fadeLength = kDefaultFade);
  bool IsPlaying(std::string_view name) const;
  /// True when any clip plays.
  bool isPlaying() const;
  void Stop();
  void Stop(std::string_view name);

  /// Advances playback by `dt` seconds (the engine calls it with the frame time).
  void advance(float dt);

  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(ClipPlayer::clips)).field(VANTOR_FIELD(ClipPlayer::wrapMode)).field(VANTOR_FIELD(ClipPlayer::playOnStart));
  }

 private:
  WrapMode effectiveWrap(const ClipState& s) const;
};

/// A condition of an animator transition: a bool parameter equal to a value,
/// or a trigger that is set (and is consumed by the transition).
struct AnimCondition {
  std::string parameter;
  bool value = true;  // for bools; triggers need no value

  static void describe(auto& c) { c.field(VANTOR_FIELD(AnimCondition::parameter)).field(VANTOR_FIELD(AnimCondition::value)); }
};

struct AnimTransition {
  std::string from;  // state name; empty for any state
  std::string to;
  std::vector<AnimCondition> conditions;  // all must hold

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AnimTransition::from)).field(VANTOR_FIELD(AnimTransition::to)).field(VANTOR_FIELD(AnimTransition::conditions));
  }
};

struct AnimState {
  std::string name;
  float length = 1;   // seconds at speed 1
  bool loop = true;

  static void describe(auto& c) { c.field(VANTOR_FIELD(AnimState::name)).field(VANTOR_FIELD(AnimState::length)).field(VANTOR_FIELD(AnimState::loop)); }
};

/// The animator: bool and trigger parameters and a state machine over them.
///
/// A trigger stays set until a transition that needs it is taken (which
/// clears it) or ResetTrigger clears it. Setting a set trigger again changes
/// nothing: one request is pending at most per trigger. Transitions are
/// tested once per frame, after the parameters of that frame were set.
class Animator : public Component {
 public:
  std::vector<std::string> boolParameters;     // declared bools (start false)
  std::vector<std::string> triggerParameters;  // declared triggers (start clear)
  std::vector<AnimState> states;               // the first is the entry state
  std::vector<AnimTransition> transitions;     // tested in order
  float speed = 1;                             // playback speed

  void SetBool(std::string_view name, bool value);
  /// False for unknown or unset bools.
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// Whether the trigger is pending.
  bool GetTrigger(std::string_view name) const;
  /// Names of the pending triggers, in name order.
  std::vector<std::string> pendingTriggers() const;

  /// The current state's name (empty without states) and its normalised time.
  const std::string& currentState() const { return current_; }
  float stateTime() const { return stateTime_; }

  /// Takes the first transition whose conditions hold (consuming its
  /// triggers), then advances the state by `dt` × `speed`.
  void advance(float dt);

  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Animator::boolParameters))
        .field(VANTOR_FIELD(Animator::triggerParameters))
        .field(VANTOR_FIELD(Animator::states))
        .field(VANTOR_FIELD(Animator::transitions))
        .field(VANTOR_FIELD(Animator::speed));
    c.op("SetTrigger", &Animator::SetTriggerOp).op("ResetTrigger", &Animator::ResetTriggerOp);
  }

 private:
  void SetTriggerOp(std::string name) { SetTrigger(name); }
  void ResetTriggerOp(std::string name) { ResetTrigger(name); }
  bool isTrigger(std::string_view name) const;
  bool holds(const AnimTransition& t) const;

  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, bool, std::less<>> triggers_;
  std::string current_;
  float stateTime_ = 0;
};

/// Registers "ClipPlayer", "Animator", "Pose" and "AnimatorMover".
void registerAnimClasses(ClassRegistry& registry);

}  // namespace vantor
