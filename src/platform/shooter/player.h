#pragma once
// The player side of the shooter framework: the player body (hit points,
// damage, death, the use action, the weapon object, the aiming flag) and the
// player walker's movement.

#include <cstdint>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/physics/capsule_mover.h"
#include "platform/shooter/player_input.h"

namespace vantor {

class HealthText;
class PlayerWeapons;

/// The player's movement on its capsule: walk, sprint, crouch, prone, jump
/// and lean, steered by the input component and turned by the view. NPC
/// senses and the camera read its state. Without a capsule it moves nothing
/// and its values stay as set.
class PlayerWalker : public Component {
 public:
  // ---- settings ----
  float capsuleHeight = 2;      // height of the player capsule now; the capsule's own height when there is one
  float crouchHeight = 1.2f;
  float proneHeight = 0.6f;
  float walkSpeed = 4;
  float sprintSpeed = 7;
  float crouchSpeed = 2;
  float proneSpeed = 1;
  float jumpSpeed = 6;          // upward speed of a jump
  float leanDistance = 0.75f;   // sideways reach of a full lean
  float leanSpeed = 4;          // lean amount per second
  float stepLength = 2.2f;      // ground distance between footsteps

  // ---- links (found on the own object when empty) ----
  Ref<CapsuleMover> capsule;        // the player capsule; may be absent
  Ref<PlayerInput> inputComponent;
  Ref<SceneObject> viewObj;         // the view whose yaw steers (the camera pivot); own object when empty
  Ref<SceneObject> mainObj;         // the player's usual parent (its template root)
  Ref<SceneObject> visibleBodyObj;  // the object with the visible body
  Ref<SceneObject> leanObj;         // the lean point, kept at the head, shifted sideways by the lean
  Ref<Collider> leanCol;            // the lean point's collider; found on leanObj when empty

  // ---- state ----
  bool crouched = false;
  bool prone = false;
  bool sprintActive = false;
  bool moving = false;          // on the ground and moving horizontally
  bool jumping = false;         // from a jump until the next landing
  bool grounded = false;
  float inputX = 0, inputY = 0;  // the strafe and forward input in force
  float leanAmt = 0;            // signed lean amount, -1 (left) to 1 (right)
  float leanPos = 0;            // sideways offset of the lean point, units (short of walls)
  float fallingDistance = 0;    // height lost since the top of the current fall; 0 on the ground
  float lastFallDistance = 0;   // the fall distance at the last landing
  float landTime = -16;         // game time of the last landing
  float dropTime = -16;         // game time the player last dropped a carried object

  // ---- footsteps (volume from the game's sound level) ----
  std::vector<ClipRef> footstepFx;  // one is picked at random for each step
  Ref<AudioSource> footstepSource;  // added when empty

  /// One footstep: a random clip of footstepFx, once, at the game's sound
  /// level of the moment. Nothing without clips.
  void playFootstep();
  /// Records that the player dropped a carried object now.
  void DropObject();
  /// Crouch, prone or stand as asked, when there is head room; returns
  /// whether the posture is now the one asked for.
  bool SetPosture(bool crouch, bool lieProne);

  void onCreate() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field("capsuleHeight", &PlayerWalker::capsuleHeight)
        .field("crouchHeight", &PlayerWalker::crouchHeight)
        .field("proneHeight", &PlayerWalker::proneHeight)
        .field("walkSpeed", &PlayerWalker::walkSpeed)
        .field("sprintSpeed", &PlayerWalker::sprintSpeed)
        .field("crouchSpeed", &PlayerWalker::crouchSpeed)
        .field("proneSpeed", &PlayerWalker::proneSpeed)
        .field("jumpSpeed", &PlayerWalker::jumpSpeed)
        .field("leanDistance", &PlayerWalker::leanDistance)
        .field("leanSpeed", &PlayerWalker::leanSpeed)
        .field("stepLength", &PlayerWalker::stepLength)
        .field("capsule", &PlayerWalker::capsule)
        .field("inputComponent", &PlayerWalker::inputComponent)
        .field("viewObj", &PlayerWalker::viewObj)
        .field("mainObj", &PlayerWalker::mainObj)
        .field("visibleBodyObj", &PlayerWalker::visibleBodyObj)
        .field("leanObj", &PlayerWalker::leanObj)
        .field("leanCol", &PlayerWalker::leanCol)
        .field("footstepFx", &PlayerWalker::footstepFx)
        .field("footstepSource", &PlayerWalker::footstepSource);
    c.op("DropObject", &PlayerWalker::DropObject);
  }

 private:
  float heightFor(bool crouch, bool lieProne) const;
  bool roomAbove(float height) const;
  void applyHeight(float height);
  void updateLean(const PlayerInput* in, float dt, Vec3 right);
  float standingHeight_ = 2;
  float feetOffset_ = 0;  // height of the capsule's bottom above the object's origin
  float stepTravel_ = 0;
};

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

  /// The hit-marker sound.
  void PlayHitMarker();

  /// The weapon inventory under `weaponObj`, or nullptr.
  PlayerWeapons* weapons() const;
  /// The weapon-switch button: the next carried entry after the current one,
  /// round the inventory. False when there is no other.
  bool SelectNextWeapon();

  void onCreate() override;
  void onStart() override;
  /// The controls: use, fire (held), reload and weapon switch. Nothing while
  /// dead or paused.
  void onFrame() override;

  static void describe(auto& c) {
    c.field("hitPoints", &FPSPlayer::hitPoints)
        .field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
        .field("weaponObj", &FPSPlayer::weaponObj)
        .field("cameraObj", &FPSPlayer::cameraObj)
        .field("useRange", &FPSPlayer::useRange)
        .field("useMask", &FPSPlayer::useMask)
        .field("inputComponent", &FPSPlayer::inputComponent)
        .field("painLittleFx", &FPSPlayer::painLittleFx)
        .field("painBigFx", &FPSPlayer::painBigFx)
        .field("dieFx", &FPSPlayer::dieFx)
        .field("hitMarkerFx", &FPSPlayer::hitMarkerFx)
        .field("generalSource", &FPSPlayer::generalSource)
        .field("hitMarkerSource", &FPSPlayer::hitMarkerSource);
    c.op("UseAction", &FPSPlayer::UseAction).op("ApplyDamage", &FPSPlayer::ApplyDamage);
  }

 private:
  void updateReadout();
  void playOn(AudioSource* source, const ClipRef& clip);
  Ref<HealthText> readout_;
};

}  // namespace vantor
