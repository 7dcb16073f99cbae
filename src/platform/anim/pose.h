#pragma once
// What a character's body shows right now, in a word: standing, walking,
// running, crouched, shooting or dead. Views that draw no animated model
// (the desktop's collider proxies) read it to show the character's stance.
//
// The pose is worked out when asked, from the clip player or animator on the
// object or below it (the clip with the most weight, or the animator's state,
// else its "Idle", "Walk", "Run" and "Attacking" parameters), so keeping it
// costs nothing per frame. Death is latched: once `dead` is set the pose stays
// Dead whatever the players still do.

#include <cstdint>
#include <string_view>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class Animator;
class ClipPlayer;

enum class Stance : std::uint8_t { Standing, Walking, Running, Crouched, Shooting, Dead };

/// The stance a clip or state name stands for ("walk", "Run_Forward",
/// "crouch_idle", "shoot", "Death" ...), case-insensitive; Standing for any
/// other name.
Stance stanceForName(std::string_view name);

class Pose : public Component {
 public:
  bool dead = false;  // latched by the character's death

  /// The stance now.
  Stance stance();

  static void describe(auto& c) { c.field(VANTOR_FIELD(Pose::dead)); }

 private:
  Ref<ClipPlayer> clips_;
  Ref<Animator> animator_;
  bool looked_ = false;
};

}  // namespace vantor
