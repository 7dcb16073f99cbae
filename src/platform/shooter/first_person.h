#pragma once
// The first-person view and how the weapon feels: the mouse-look on the camera pivot,
// the iron sights (aiming, weapon sway and the camera's roll settings), the
// gun sway of the weapon object, the visible body (the player's own meshes)
// and the world recenter. The camera control reads and writes their fields.

#include "platform/engine/field_name.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/shooter/player_input.h"

namespace vantor {

class FPSPlayer;
class PlayerWalker;

/// Turns its object (the camera pivot) from the look input: yaw about the
/// world up, pitch about its own right, plus the weapons' recoil. The angles
/// turn from the pivot's world rotation when it starts, whatever its parent
/// does afterwards (the player under it turns to follow the view). While the
/// camera orbits in third person it only keeps the angles.
class MouseLook : public Component {
 public:
  float sensitivityX = 2;
  float sensitivityY = 2;
  float minimumY = -85;          // lowest pitch, degrees
  float maximumY = 85;           // highest pitch
  float recoilRecoverySpeed = 8;  // recoil returns to 0 by this fraction per second
  Ref<PlayerInput> inputComponent;  // first in the scene when empty; raw axes without one

  // ---- state the camera reads and writes ----
  float rotationX = 0;           // horizontal look angle, degrees within [-360, 360]
  float rotationY = 0;           // vertical look angle (up positive)
  float horizontalDelta = 0;     // this frame's change of rotationX
  float recoilX = 0, recoilY = 0;
  Quat originalRotation{};       // the world pose the angles turn from (taken when it starts)
  Quat xQuaternion{};            // the yaw of the last frame
  Quat yQuaternion{};            // the pitch of the last frame
  bool thirdPerson = false;      // the camera places the pivot itself
  bool idleOrbit = false;        // in third person: the camera orbits an idle player (the walker does not turn)
  float playerMovedTime = -16;   // when the camera last placed the view by script

  /// Kicks the view by a weapon's recoil (degrees).
  void AddRecoil(float x, float y) {
    recoilX += x;
    recoilY += y;
  }

  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(MouseLook::sensitivityX))
        .field(VANTOR_FIELD(MouseLook::sensitivityY))
        .field(VANTOR_FIELD(MouseLook::minimumY))
        .field(VANTOR_FIELD(MouseLook::maximumY))
        .field(VANTOR_FIELD(MouseLook::recoilRecoverySpeed))
        .field(VANTOR_FIELD(MouseLook::inputComponent));
  }

 private:
  bool started_ = false;
};

/// Aiming down the sights and the weapon's sway on the player object: the
/// zoom press toggles aiming (never while sprinting or dead), which the
/// player body's aiming flag shows; the gun object eases between its hip and
/// aim positions and sways against the look. Also holds the camera's roll
/// settings.
class Ironsights : public Component {
 public:
  // ---- camera roll settings ----
  float rollReturnSpeed = 4;
  float rollReturnSpeedSwim = 2;
  float sprintStrafeRoll = 0.5f;
  float walkStrafeRoll = 1;
  float lookRoll = 0.25f;
  float swimLookRoll = 0.5f;
  float slomoLookRoll = 0.25f;

  // ---- aim and sway settings ----
  Ref<SceneObject> gunObj;        // the gun model holder that moves; nothing moves without it
  Vec3 hipPosition{};             // local position of gunObj at the hip
  Vec3 aimPosition{};             // local position while aiming
  float zoomSpeed = 6;            // aim progress per second
  float swayAmount = 0.01f;       // sideways and raise offset per unit of look input
  float swaySpeed = 8;
  float maxSway = 0.05f;

  // ---- links (own object when empty) ----
  Ref<PlayerInput> inputComponent;
  Ref<FPSPlayer> playerComponent;
  Ref<PlayerWalker> walkerComponent;

  // ---- state ----
  bool aimToggled = false;        // the zoom press turned aiming on
  float zoomAmt = 0;              // 0 at the hip, 1 on the sights
  float side = 0;                 // sideways sway (the camera's look roll reads it)
  float raise = 0;
  float jumpAmt = 0;              // the landing dip, written by the camera

  void onCreate() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Ironsights::rollReturnSpeed))
        .field(VANTOR_FIELD(Ironsights::rollReturnSpeedSwim))
        .field(VANTOR_FIELD(Ironsights::sprintStrafeRoll))
        .field(VANTOR_FIELD(Ironsights::walkStrafeRoll))
        .field(VANTOR_FIELD(Ironsights::lookRoll))
        .field(VANTOR_FIELD(Ironsights::swimLookRoll))
        .field(VANTOR_FIELD(Ironsights::slomoLookRoll))
        .field(VANTOR_FIELD(Ironsights::gunObj))
        .field(VANTOR_FIELD(Ironsights::hipPosition))
        .field(VANTOR_FIELD(Ironsights::aimPosition))
        .field(VANTOR_FIELD(Ironsights::zoomSpeed))
        .field(VANTOR_FIELD(Ironsights::swayAmount))
        .field(VANTOR_FIELD(Ironsights::swaySpeed))
        .field(VANTOR_FIELD(Ironsights::maxSway))
        .field(VANTOR_FIELD(Ironsights::inputComponent))
        .field(VANTOR_FIELD(Ironsights::playerComponent))
        .field(VANTOR_FIELD(Ironsights::walkerComponent));
  }
};

/// Tilts the weapon object against the look input (degrees), easing back
/// when the look stops. The camera switches it off in third person.
class GunSway : public Component {
 public:
  float swayAmount = 1.5f;        // degrees per unit of look input
  float maxSway = 6;
  float swaySpeed = 6;
  Ref<PlayerInput> inputComponent;  // first in the scene when empty

  float localRaise = 0;           // pitch offset in force
  float localSide = 0;            // yaw offset in force

  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(GunSway::swayAmount))
        .field(VANTOR_FIELD(GunSway::maxSway))
        .field(VANTOR_FIELD(GunSway::swaySpeed))
        .field(VANTOR_FIELD(GunSway::inputComponent));
  }

 private:
  Quat baseRotation_{};
};

/// The player's own meshes: the first-person body (shown or hidden), and
/// the shadow body and weapon mesh, which may cast shadows only.
class VisibleBody : public Component {
 public:
  Ref<SceneObject> fpBodyObj;     // activated exactly while fpBodyShown
  Ref<SceneObject> shadowBodyObj;
  Ref<SceneObject> weaponMeshObj;
  bool fpBodyShown = true;
  bool shadowBodyShadowsOnly = true;
  bool weaponMeshShadowsOnly = true;
  float camSwitchTime = -16;      // time of the last camera-mode switch

  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(VisibleBody::fpBodyObj))
        .field(VANTOR_FIELD(VisibleBody::shadowBodyObj))
        .field(VANTOR_FIELD(VisibleBody::weaponMeshObj))
        .field(VANTOR_FIELD(VisibleBody::fpBodyShown))
        .field(VANTOR_FIELD(VisibleBody::shadowBodyShadowsOnly))
        .field(VANTOR_FIELD(VisibleBody::weaponMeshShadowsOnly));
  }
};

}  // namespace vantor
