#pragma once
// The player body: hit points, damage, death, the use action, the weapon
// object and the aiming flag.

#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/shooter/player_input.h"

namespace vantor {

class HealthText;
class PlayerWeapons;

/// The player body: hit points with a maximum, damage and death, the use
/// action, the weapon object that holds the weapon inventory, the aiming flag.
class FPSPlayer : public Component {
 public:
  float hitPoints = 100;
  float maximumHitPoints = 100;
  bool dead = false;
  bool zoomed = false;                // aiming down the sights
  bool templateRootRemoved = false;   // the player object was taken out of its template root
  Ref<SceneObject> weaponObj;         // the object under which the weapon inventory lies
  Ref<SceneObject> cameraObj;         // the view the use action looks along; own object when empty
  float useRange = 2.5f;              // reach of the use action
  std::uint32_t useMask = 0xFFFFFFFFu;  // layers the use action tests
  Ref<PlayerInput> inputComponent;    // the controls; own object's when empty, none: no control
  float hitMarkerTime = -16;          // game time of the last hit marker (views flash a marker)

  // ---- sounds (volume from the game's sound level) ----
  ClipRef painLittleFx;               // a hit that leaves more than a quarter of the maximum
  ClipRef painBigFx;                  // a hit that leaves a quarter or less
  ClipRef dieFx;
  ClipRef hitMarkerFx;                // the player's shot hit a character
  Ref<AudioSource> generalSource;     // pain and death; added when empty
  Ref<AudioSource> hitMarkerSource;   // added when empty

  /// Takes `damage` off the hit points (no clamping below 0, so the shown
  /// health can go negative); dies at 0 or below. Nothing once dead.
  void ApplyDamage(float damage);
  /// Adds hit points, up to the maximum. Nothing once dead.
  void HealPlayer(float amount);
  /// Marks the player dead (once).
  void Die();
  /// The use action: looks along the view; an NPC collider gets CommandNPC
  /// (friendly, follow-on-use and enabled agents only), any other surface
  /// gives the NPC registry's move order at the hit point.
  void UseAction();

  /// The hit marker: its sound, and the time views show the marker from.
  void PlayHitMarker();

  /// The weapon inventory under `weaponObj`, or nullptr.
  PlayerWeapons* weapons() const;
  /// The weapon-switch button: the next carried entry after the current one,
  /// round the inventory. False when there is no other.
  bool SelectNextWeapon();

  void onCreate() override;
  void onStart() override;
  /// The controls: use, fire (held), reload, weapon switch (the next one, or
  /// one by number) and the grenade. Nothing while dead or paused.
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(FPSPlayer::hitPoints))
        .field(VANTOR_FIELD(FPSPlayer::maximumHitPoints))
        .field(VANTOR_FIELD(FPSPlayer::weaponObj))
        .field(VANTOR_FIELD(FPSPlayer::cameraObj))
        .field(VANTOR_FIELD(FPSPlayer::useRange))
        .field(VANTOR_FIELD(FPSPlayer::useMask))
        .field(VANTOR_FIELD(FPSPlayer::inputComponent))
        .field(VANTOR_FIELD(FPSPlayer::painLittleFx))
        .field(VANTOR_FIELD(FPSPlayer::painBigFx))
        .field(VANTOR_FIELD(FPSPlayer::dieFx))
        .field(VANTOR_FIELD(FPSPlayer::hitMarkerFx))
        .field(VANTOR_FIELD(FPSPlayer::generalSource))
        .field(VANTOR_FIELD(FPSPlayer::hitMarkerSource));
    c.op(VANTOR_OP(FPSPlayer::UseAction)).op(VANTOR_OP(FPSPlayer::ApplyDamage));
  }

 private:
  void updateReadout();
  void playOn(AudioSource* source, const ClipRef& clip);
  Ref<HealthText> readout_;
};

}  // namespace vantor
