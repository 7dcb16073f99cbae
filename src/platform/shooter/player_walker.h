#pragma once
// The player walker: the player's movement on its capsule.

#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/physics/capsule_mover.h"
#include "platform/shooter/player_input.h"

namespace vantor {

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
  float viewDrop = 0;           // how far the view sits below its standing height; eases to the posture's head room (moved only with a capsule)
  float viewDropSpeed = 10;     // rate of that ease, per second (exponential)

  // ---- footsteps (volume from the game's sound level) ----
  std::vector<ClipRef> footstepFx;  // where the scene names its ground's steps (AudioSystem::groundSteps), those instead
  Ref<AudioSource> footstepSource;  // added when empty (and then held while the game is paused)

  /// One footstep: the next clip of the ground's steps (or of footstepFx), once, at
  /// the game's sound level of the moment. Nothing without clips.
  void playFootstep();
  /// Records that the player dropped a carried object now.
  void DropObject();
  /// Crouch, prone or stand as asked, when there is head room; returns
  /// whether the posture is now the one asked for.
  bool SetPosture(bool crouch, bool lieProne);

  void onCreate() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(PlayerWalker::capsuleHeight))
        .field(VANTOR_FIELD(PlayerWalker::crouchHeight))
        .field(VANTOR_FIELD(PlayerWalker::proneHeight))
        .field(VANTOR_FIELD(PlayerWalker::walkSpeed))
        .field(VANTOR_FIELD(PlayerWalker::sprintSpeed))
        .field(VANTOR_FIELD(PlayerWalker::crouchSpeed))
        .field(VANTOR_FIELD(PlayerWalker::proneSpeed))
        .field(VANTOR_FIELD(PlayerWalker::jumpSpeed))
        .field(VANTOR_FIELD(PlayerWalker::leanDistance))
        .field(VANTOR_FIELD(PlayerWalker::leanSpeed))
        .field(VANTOR_FIELD(PlayerWalker::stepLength))
        .field(VANTOR_FIELD(PlayerWalker::viewDropSpeed))
        .field(VANTOR_FIELD(PlayerWalker::capsule))
        .field(VANTOR_FIELD(PlayerWalker::inputComponent))
        .field(VANTOR_FIELD(PlayerWalker::viewObj))
        .field(VANTOR_FIELD(PlayerWalker::mainObj))
        .field(VANTOR_FIELD(PlayerWalker::visibleBodyObj))
        .field(VANTOR_FIELD(PlayerWalker::leanObj))
        .field(VANTOR_FIELD(PlayerWalker::leanCol))
        .field(VANTOR_FIELD(PlayerWalker::footstepFx))
        .field(VANTOR_FIELD(PlayerWalker::footstepSource));
    c.op(VANTOR_OP(PlayerWalker::DropObject));
  }

 private:
  std::size_t stepsTaken_ = 0;
  float heightFor(bool crouch, bool lieProne) const;
  bool roomAbove(float height) const;
  void applyHeight(float height);
  float headTop(float height) const;
  void updateViewDrop(float dt);
  void updateLean(const PlayerInput* in, float dt, Vec3 right);
  float standingHeight_ = 2;
  float feetOffset_ = 0;  // height of the capsule's bottom above the object's origin
  float stepTravel_ = 0;
};

}  // namespace vantor
