#pragma once
// The player camera on the main camera of a mission scene. It places the
// camera every frame: in first person at the player's smoothed position,
// shifted sideways while the player leans, with the view's roll and bob; with
// third person allowed, the camera button switches to an orbit behind the
// player with zoom, a sideways offset and a wall test that pulls the camera
// in front of obstacles. Holding the button, or standing still, orbits the
// camera without turning the player. In both modes it drives the weapon's
// small dip when the player lands. The NPC agents find the player through
// its playerObj and weaponObj.
//
// Scene layout: the camera's parent is the camera pivot, which carries the
// mouse-look (it turns the pivot, and with it the view, from the look input);
// a parent without a mouse-look is no pivot, and is never moved.
// The player object carries the player body, walker, input component and
// iron sights (and a world recenter where the level is big); the weapon
// object carries the gun sway.

#include <vector>

#include "platform/anim/anim.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/first_person.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/weapons.h"
#include "platform/shooter/world_recenter.h"

namespace vantor {

/// A 2D vector in scene data: [x, y] or {"x": .., "y": ..}.
template <>
struct FieldCodec<Vec2> {
  static void read(Vec2& f, const Value& v, LoadContext& ctx);
  static Value write(Vec2 f, WriteContext& ctx);
};

class CameraControl : public Component {
 public:
  // Kinds: settings come from the scene; links are found when it starts;
  // state is the camera's own; external fields are written by other
  // components for the camera to read.
  Ref<SceneObject> gun;                   // setting; not read
  Ref<SceneObject> playerObj;             // setting: the player's object
  Ref<SceneObject> weaponObj;             // setting, then the player body's weapon object
  Ref<SceneObject> myTransform;           // link: this camera's object
  Ref<PlayerWalker> FPSWalkerComponent;   // link, on playerObj
  Ref<Ironsights> IronsightsComponent;    // link, on playerObj
  Ref<MouseLook> MouseLookComponent;      // link, on the camera pivot (the parent)
  Ref<WorldRecenter> WorldRecenterComponent;  // link, on playerObj when it has one
  Ref<VisibleBody> VisibleBodyComponent;  // link, on the walker's visible-body object
  Ref<FPSPlayer> FPSPlayerComponent;      // link, on playerObj
  Ref<PlayerInput> InputComponent;        // link, on playerObj
  Ref<GunSway> GunSwayComponent;          // link, on weaponObj
  Ref<ClipPlayer> AnimationComponent;     // link, on this object (camera shake clips)
  float CameraYawAmt = 0;                 // external: angle rates (× 75 × frame time),
  float CameraPitchAmt = 0;               //   0 whenever no camera animation plays
  float CameraRollAmt = 0;
  Vec3 bobAngles{};                       // external: written by bob components
  Quat tempCamAngles{0, 0, 0, 0};         // state: the last first-person local rotation
  float returnSpeedAmt = 4;               // state: rate at which roll returns to level
  bool landState = false;                 // state: a landing dip may run
  float landStartTime = 0;                // state: when the last landing began
  float landElapsedTime = 0;              // state: seconds since landStartTime
  float landTime = 0.35f;                 // constant: length of the landing dip
  float landAmt = 20;                     // constant: rate of the dip per second
  float landValue = 0;                    // state: current dip
  float gunDown = 0;                      // state: the dip handed to the iron sights
  float dampOriginX = 0;                  // setting: first-person offset along the player's right
  float dampOriginY = 0;                  // setting: first-person height offset (world up)
  bool allowThirdPerson = true;           // setting: the camera button may switch to third person
  Vec3 dampVel{};                         // state: velocity of the position smoothing
  float camSmoothSpeed = 0.075f;          // setting: smoothing time of the follow position, s
  float lerpSpeedAmt = 0;                 // setting/state: smoothing time in force
  Ref<SceneObject> playerObjTransform;    // link: playerObj's object (for its transform)
  Ref<SceneObject> mainCameraTransform;   // link: the main camera's object
  float movingTime = 0;                   // external: when the player or camera was last moved
                                          //   by script; no smoothing for 0.75 s after it
  Vec3 targetPos{1, 1, 1};                // state: the point followed this frame
  Vec3 targetPos2{};                      // state: origin of the third-person wall test
  Vec3 camPos{};                          // state: the camera anchor
  Vec3 tempLerpPos{1, 1, 1};              // state: the smoothed follow position
  float rollAmt = 0;                      // state: strafe roll factor in force
  float lookRollAmt = 0;                  // state: look roll factor in force
  float horizontalRotateSpeed = 5;        // setting; not read
  float verticalRotateSpeed = 5;          // setting; not read
  Vec2 offset{};                          // setting: third-person offset, x sideways, y height
  Vec2 offsetAmt{};                       // state: offset in force (eases toward offset)
  float minZoom = 1.45f;                  // setting: nearest third-person zoom
  float maxZoom = 10;                     // setting: farthest third-person zoom
  float vertical = 0;                     // state: orbit pitch, degrees
  float horizontal = 0;                   // state: orbit yaw, degrees
  float verticalMin = -25;                // setting: lowest orbit pitch
  float verticalMax = 85;                 // setting: highest orbit pitch
  bool angleState = false;                // state: the pivot carries the orbit rotation
  bool tpState = false;                   // state: the third-person set-up has been done
  bool thirdPersonActive = false;         // setting/state: third person is on
  float tpPressTime = 0;                  // state: when the camera button last went down
  bool tpPressState = true;               // state: the current press has been handled
  bool rotating = false;                  // state: the button is held longer than 0.2 s
  bool idleRotating = false;              // state: the camera orbits the idle player
  bool rotated = false;                   // state: the camera was orbited while the player moved
  float zoomDistance = 0;                 // state: wanted orbit distance
  float sphereSizeTpCol = 0.3f;           // setting: radius of the wall-test sphere
  float rayTestPadding = -0.5f;           // setting: added to the wall distance
  float smoothedDistance = 0;             // state: orbit distance easing toward zoomDistance
  float targetDistance = 0;               // state: pull-in from the wall test (0 or negative)
  float currentDistance = 0;              // state: smoothed pull-in
  RaycastHit hit;                         // state; not read
  Vec3 direction{};                       // state: orbit direction from the anchor to the camera
  Quat camRotation{0, 0, 0, 0};           // state: smoothed orbit rotation
  bool tpSwitching = false;               // state: returning from third to first person
  float fpZoomHeadHeight = 1.27f;         // setting: height offset eased to while returning
  float tpModeSwitchZoomDist = 0.65f;     // setting: orbit distance where third person starts and ends
  float distanceVelocity = 0;             // state: velocity of the pull-in smoothing
  bool viewUnderwater = false;            // external: the view is under water
  LayerMask clipMask = 0;                 // setting: layers that block the third-person camera

  /// The remainder of angle ÷ 360 (with the sign of angle), clamped to [min, max].
  static float ClampAngle(float angle, float min, float max);
  /// The wall test: a sphere of sphereSizeTpCol swept from `target` along
  /// `dir`, at most zoomDistance long, on clipMask; on a hit the distance to
  /// the wall (along `dir`, to the point the sphere touches) − zoomDistance +
  /// rayTestPadding, else 0. A wall 3 units behind at zoom 5 gives −2.5.
  float AdjustLineOfSight(Vec3 target, Vec3 dir);

  /// The camera control of the main camera: the enabled one on the object of
  /// Engine::mainCamera, else the first enabled one; nullptr without any.
  /// Answered from the engine's camera index and one the controls keep,
  /// without a scene search.
  static CameraControl* main(Engine& engine);

  void onEnable() override;
  void onDisable() override;
  /// Links and initial values; the player's chosen field of view.
  void onStart() override;
  /// Places the camera (steps 1 to 6 only while time runs), then the landing dip.
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(CameraControl::gun))
        .field(VANTOR_FIELD(CameraControl::playerObj))
        .field(VANTOR_FIELD(CameraControl::weaponObj))
        .field(VANTOR_FIELD(CameraControl::dampOriginX))
        .field(VANTOR_FIELD(CameraControl::dampOriginY))
        .field(VANTOR_FIELD(CameraControl::allowThirdPerson))
        .field(VANTOR_FIELD(CameraControl::camSmoothSpeed))
        .field(VANTOR_FIELD(CameraControl::lerpSpeedAmt))
        .field(VANTOR_FIELD(CameraControl::horizontalRotateSpeed))
        .field(VANTOR_FIELD(CameraControl::verticalRotateSpeed))
        .field(VANTOR_FIELD(CameraControl::offset))
        .field(VANTOR_FIELD(CameraControl::minZoom))
        .field(VANTOR_FIELD(CameraControl::maxZoom))
        .field(VANTOR_FIELD(CameraControl::verticalMin))
        .field(VANTOR_FIELD(CameraControl::verticalMax))
        .field(VANTOR_FIELD(CameraControl::thirdPersonActive))
        .field(VANTOR_FIELD(CameraControl::sphereSizeTpCol))
        .field(VANTOR_FIELD(CameraControl::rayTestPadding))
        .field(VANTOR_FIELD(CameraControl::fpZoomHeadHeight))
        .field(VANTOR_FIELD(CameraControl::tpModeSwitchZoomDist))
        .field(VANTOR_FIELD(CameraControl::clipMask));
  }

 private:
  Transform* pivot() const;
  Transform* playerTransform() const;
  void cameraButton(float now);
  void followPoint(float now, float dt, float smoothDt);
  void firstPerson(float now, float dt);
  void thirdPerson(float now, float dt, float smoothDt);
  void placeOrbit(float now);
  void landingDip(float now, float dt);
  void applyLookSettings();
  int settingsRevision_ = -1;
};

}  // namespace vantor
