/*
 * Drives the player camera. Each frame onFrame takes up changed look settings, reads the camera
 * button and smooths the player's position into tempLerpPos, from which firstPerson or thirdPerson
 * places the camera and its pivot; landingDip then runs in either mode. thirdPersonActive says
 * which mode is wanted and tpState which one was last set up, so each mode does its hand-over work
 * once, on its first frame after the other. The links to the player's components are looked up in
 * onStart and tested before use. An engine-wide index of enabled controls lets main answer when
 * the main camera carries none.
 */
#include "camera/camera_control.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/controls/look_settings.h"
#include "platform/engine/camera.h"

namespace vantor {

namespace {

// The enabled camera controls of one engine, in the order they were enabled.
class CameraControlIndex : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 40, "camera controls"};
  explicit CameraControlIndex(Engine&) {}
  std::vector<Ref<CameraControl>> enabled;
};

// Used on the scroll wheel: std::clamp lets a NaN through, and zoomDistance builds on its own last
// value, so one bad reading would stay in it for good.
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

// A rotation of pitch `x`, yaw `y` and roll `z` degrees.
Quat angles(float x, float y, float z) { return Quat::euler(x, y, z); }

Transform* transformOf(const Ref<SceneObject>& o) {
  SceneObject* p = o.get();
  return p ? &p->transform() : nullptr;
}

}  // namespace

// Accepts exactly two numbers in an array, or an object with x and y members. Anything else throws
// a scene error, and f is assigned only after every number has been read, so a failed read leaves
// it as it was.
void FieldCodec<Vec2>::read(Vec2& f, const Value& v, LoadContext&) {
  auto number = [](const Value& e, const char* axis) {
    if (!e.isNumber()) throwSceneError(std::string("expected a number for ") + axis + ", got " + describeValue(e));
    return static_cast<float>(e.asNumber());
  };
  if (v.isArray() && v.asArray().size() == 2) {
    f = {number(v.asArray()[0], "x"), number(v.asArray()[1], "y")};
    return;
  }
  if (v.isObject()) {
    // Starts from the present value, so a member that is left out keeps it: {"y": 2} read into (1,
    // 5) gives (1, 2).
    Vec2 r = f;
    for (auto& [k, e] : v.asObject()) {
      if (k == "x") r.x = number(e, "x");
      else if (k == "y") r.y = number(e, "y");
      else throwSceneError("unknown vector member '" + k + "'");
    }
    f = r;
    return;
  }
  throwSceneError("expected [x, y], got " + describeValue(v));
}

Value FieldCodec<Vec2>::write(Vec2 f, WriteContext& ctx) {
  return Value(Value::Array{FieldCodec<float>::write(f.x, ctx), FieldCodec<float>::write(f.y, ctx)});
}

// ---- finding the camera --------------------------------------------------------

CameraControl* CameraControl::main(Engine& engine) {
  if (Camera* camera = engine.mainCamera())
    if (auto* c = camera->object().getComponent<CameraControl>(); c && c->enabled()) return c;
  CameraControlIndex* index = engine.findSystem<CameraControlIndex>();
  if (!index) return nullptr;
  // An entry whose control is gone yields null here and is passed over; such entries are dropped
  // at the next enable or disable.
  for (const Ref<CameraControl>& r : index->enabled)
    if (CameraControl* c = r.get()) return c;
  return nullptr;
}

void CameraControl::onEnable() {
  auto& list = engine().system<CameraControlIndex>().enabled;
  // Removing this control before adding it keeps it in the list once. Enabling it again moves it
  // to the end, behind the others that main would pick first.
  std::erase_if(list, [this](const Ref<CameraControl>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void CameraControl::onDisable() {
  if (auto* index = engine().findSystem<CameraControlIndex>())
    std::erase_if(index->enabled, [this](const Ref<CameraControl>& r) { return !r || r.get() == this; });
}

// ---- helpers ---------------------------------------------------------------------

float CameraControl::ClampAngle(float angle, float min, float max) {
  // fmod keeps the sign and does not wrap to the nearest turn: with limits -25 and 85, 370 gives
  // 10 and -370 gives -10, but 350 gives 85.
  return std::clamp(std::fmod(angle, 360.0f), min, max);
}

float CameraControl::AdjustLineOfSight(Vec3 target, Vec3 dir) {
  PhysicsWorld* physics = engine().findSystem<PhysicsWorld>();
  Vec3 unit = dir.normalized();
  // Without physics, a positive zoom or a usable direction there is nothing to sweep, and 0 means
  // no pull-in.
  if (!physics || !(zoomDistance > 0) || unit == Vec3{}) return 0;
  auto found = physics->sphereCast(target, sphereSizeTpCol, unit, zoomDistance, clipMask);
  if (!found) return 0;
  hit = *found;
  // How far along the line of sight the obstacle is: to the point the sphere
  // touches, not to where the sphere's centre stops, so the padding keeps the
  // camera that far in front of the wall itself.
  float wall = hit.distance > 0 ? std::max(hit.distance, dot(hit.point - target, unit)) : 0.0f;
  // A sphere that already touches something at its start counts as a wall at distance 0: zoom 5
  // with padding -0.5 then gives -5.5.
  return wall - zoomDistance + rayTestPadding;
}

Transform* CameraControl::pivot() const {
  Transform* parent = transform().parent();
  return parent && parent->object().getComponent<MouseLook>() ? parent : nullptr;
}

void CameraControl::applyLookSettings() {
  LookSettings& settings = LookSettings::of(engine());
  // The revision check writes the field of view once per settings change. Without it every frame
  // would overwrite a value set on the camera by other code.
  if (settings.revision() == settingsRevision_) return;
  settingsRevision_ = settings.revision();
  if (!settings.fieldOfViewChosen()) return;
  if (Camera* view = object().getComponent<Camera>()) view->fieldOfView = settings.fieldOfView();
}

Transform* CameraControl::playerTransform() const { return transformOf(playerObjTransform); }

// ---- start-up ----------------------------------------------------------------------

void CameraControl::onStart() {
  // 1. The player is the main camera's; the links to our own transforms.
  if (CameraControl* mainControl = main(engine()); mainControl && mainControl != this)
    playerObj = mainControl->playerObj;
  // playerObj must be settled before this point, since the links below are looked up on it; in the
  // same way weaponObj must be set before the gun sway is looked up.
  myTransform = &object();
  playerObjTransform = playerObj;
  Camera* mainCamera = engine().mainCamera();
  mainCameraTransform = mainCamera ? &mainCamera->object() : &object();
  // 2. The player body and its weapon object.
  SceneObject* player = playerObj.get();
  FPSPlayerComponent = player ? player->getComponent<FPSPlayer>() : nullptr;
  if (FPSPlayer* body = FPSPlayerComponent.get()) weaponObj = body->weaponObj;
  // 3. The rig's other parts.
  Transform* p = pivot();
  MouseLookComponent = p ? p->object().getComponent<MouseLook>() : nullptr;
  GunSwayComponent = weaponObj ? weaponObj->getComponent<GunSway>() : nullptr;
  FPSWalkerComponent = player ? player->getComponent<PlayerWalker>() : nullptr;
  SceneObject* bodyObj = FPSWalkerComponent ? FPSWalkerComponent->visibleBodyObj.get() : nullptr;
  VisibleBodyComponent = bodyObj ? bodyObj->getComponent<VisibleBody>() : nullptr;
  IronsightsComponent = player ? player->getComponent<Ironsights>() : nullptr;
  InputComponent = player ? player->getComponent<PlayerInput>() : nullptr;
  WorldRecenterComponent = player ? player->getComponent<WorldRecenter>() : nullptr;
  AnimationComponent = object().getComponent<ClipPlayer>();
  // 4.
  offsetAmt = offset;
  currentDistance = 0;
  zoomDistance = 0;
  applyLookSettings();
}

// ---- each frame --------------------------------------------------------------------

void CameraControl::onFrame() {
  Engine& e = engine();
  float now = e.time(), dt = e.deltaTime(), smoothDt = e.smoothDeltaTime();
  applyLookSettings();
  // Paused, or no time yet: the camera holds still; only the landing dip runs.
  if (e.timeScale() > 0 && dt > 0 && smoothDt > 0 && now > 0) {
    if (allowThirdPerson) cameraButton(now);
    ClipPlayer* shake = AnimationComponent.get();
    // With no clip playing, the last shake rates would otherwise go on turning the view every
    // frame.
    if (!shake || !shake->isPlaying()) CameraYawAmt = CameraPitchAmt = CameraRollAmt = 0;
    // Must come before either mode, as both take camPos from the tempLerpPos it computes.
    followPoint(now, dt, smoothDt);
    if (!thirdPersonActive)
      firstPerson(now, dt);
    else
      thirdPerson(now, dt, smoothDt);
  }
  landingDip(now, dt);
}

// 1. The camera button: a press turns third person on at once; a short tap
// in third person starts the return; a hold orbits.
void CameraControl::cameraButton(float now) {
  PlayerInput* in = InputComponent.get();
  if (!in) return;
  if (in->cameraPress) {
    tpPressTime = now;
    tpPressState = false;
    if (!thirdPersonActive) {
      thirdPersonActive = true;
      // Marks this press as used, so that its own release does not count as the tap that leaves
      // third person.
      tpPressState = true;
    }
  }
  if (!in->cameraHold) {
    // For a press at 10.0 s in third person, a release at 10.1 starts the return; one at 10.3 only
    // ends the orbit that the hold began after 10.2.
    if (now < tpPressTime + 0.2f && !tpPressState) {  // the release of a short tap made in third person
      if (!thirdPersonActive)
        thirdPersonActive = true;
      else
        tpSwitching = true;
    }
    rotating = false;
    if (idleRotating) rotated = false;
    tpPressState = true;
  } else if (now > tpPressTime + 0.2f) {
    rotating = true;
  }
}

// 3 and 4. The point followed, and its smoothing.
void CameraControl::followPoint(float now, float dt, float smoothDt) {
  Transform* player = playerTransform();
  // Without a player the smoothed point stays where it last was.
  if (!player) return;
  targetPos = player->position();
  if (PlayerWalker* walker = FPSWalkerComponent.get(); walker && !thirdPersonActive)
    targetPos += player->right() * walker->leanPos;

  float smoothTime = lerpSpeedAmt;
  WorldRecenter* recenter = WorldRecenterComponent.get();
  if (recenter && now < recenter->recenterTime + 0.1f * engine().timeScale()) {
    tempLerpPos = player->position();  // the world jumped: so does the camera
  } else if (now < movingTime + 0.75f) {
    // Zeroing lerpSpeedAmt as well makes the smoothing grow back gradually once the 0.75 s are
    // over: it rises by at most dt per frame, so reaching 0.075 takes about 0.075 s.
    lerpSpeedAmt = smoothTime = 0;
  } else {
    // The player carried by something (a vehicle, a lift) is followed tightly.
    Transform* parent = player->parent();
    PlayerWalker* walker = FPSWalkerComponent.get();
    FPSPlayer* body = FPSPlayerComponent.get();
    SceneObject* usualParent = walker ? walker->mainObj.get() : nullptr;
    // The usual place is no parent at all once the body's template root has been removed,
    // otherwise the walker's mainObj. Under any other parent the smoothing time moves to 0.01 s.
    bool usualPlace = body && body->templateRootRemoved ? parent == nullptr
                                                        : (parent ? &parent->object() : nullptr) == usualParent;
    lerpSpeedAmt = moveTowardsf(lerpSpeedAmt, usualPlace ? camSmoothSpeed : 0.01f, dt);
    smoothTime = lerpSpeedAmt;
  }
  tempLerpPos = smoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, smoothDt);
}

// 5. First person.
void CameraControl::firstPerson(float now, float dt) {
  Engine& e = engine();
  Transform& cam = transform();
  Transform* piv = pivot();
  Transform* player = playerTransform();
  Vec3 right = player ? player->right() : Vec3::right();
  // Crouched or prone, the eye sinks with the top of the shrunken capsule.
  PlayerWalker* walker = FPSWalkerComponent.get();
  float eyeDrop = walker ? walker->viewDrop : 0.0f;
  camPos = tempLerpPos + right * dampOriginX + Vec3::up() * (dampOriginY - eyeDrop);

  MouseLook* look = MouseLookComponent.get();
  // tpState is still set from the orbit on the first frame back, and is cleared at the end of this
  // block so that it runs once.
  if (tpState) {  // back from third person: the view takes over where the orbit left it
    Quat view = angles(-vertical, horizontal, 0);
    if (look) {
      look->playerMovedTime = now;
      look->setEnabled(false);
    }
    if (piv) piv->setRotation(view);
    cam.setRotation(piv ? piv->rotation() : view);
    if (look) {
      look->setEnabled(true);
      look->rotationX = horizontal;
      look->rotationY = vertical;
      look->horizontalDelta = 0;
      // vertical already includes recoilY, so leaving the recoil in place would count it twice:
      // rotationY 10 with recoilY 2 was shown as 12, and now becomes rotationY 12 with no recoil.
      look->recoilX = look->recoilY = 0;
      look->originalRotation = look->xQuaternion = look->yQuaternion = Quat::identity();
    }
    if (GunSway* sway = GunSwayComponent.get()) {
      sway->setEnabled(true);
      sway->localRaise = sway->localSide = 0;
    }
    if (VisibleBody* body = VisibleBodyComponent.get()) {
      body->fpBodyShown = true;
      body->shadowBodyShadowsOnly = body->weaponMeshShadowsOnly = true;
    }
    tpState = false;
  }

  // The pivot goes first because it is the camera's parent: moving it afterwards would drag the
  // camera off camPos.
  if (piv) piv->setPosition(camPos);
  cam.setPosition(camPos);
  if (look) look->thirdPerson = false;

  // Roll settings.
  if (Ironsights* sights = IronsightsComponent.get()) {
    float timeScale = e.timeScale();
    if (e.timeSinceLevelLoad() < 1)
      returnSpeedAmt = 32;  // settles the view fast after a load
    else
      returnSpeedAmt = viewUnderwater ? sights->rollReturnSpeedSwim : sights->rollReturnSpeed;
    // Sprinting has no look roll at normal speed. At time scale 0.5 the factor is -500 times
    // slomoLookRoll when sprinting and -250 times when walking; under water the swim roll takes
    // precedence over slow motion, except in a sprint.
    if (walker && walker->sprintActive) {
      rollAmt = sights->sprintStrafeRoll;
      lookRollAmt = (1 - timeScale) * -1000 * sights->slomoLookRoll;
    } else {
      rollAmt = sights->walkStrafeRoll;
      if (viewUnderwater)
        lookRollAmt = sights->swimLookRoll * -100;
      else if (timeScale < 1)
        lookRollAmt = (1 - timeScale) * -500 * sights->slomoLookRoll;
      else
        lookRollAmt = sights->lookRoll * -100;
    }
  }

  // The roll eases back to level, then takes this frame's bob, shake, lean,
  // strafe and look roll.
  Quat level = slerp(cam.localRotation(), Quat::identity(), dt * returnSpeedAmt);
  Vec3 a = level.eulerAngles();
  float lean = walker ? walker->leanAmt : 0.0f;
  float strafe = walker ? walker->inputX : 0.0f;
  float side = IronsightsComponent ? IronsightsComponent->side : 0.0f;
  // Scales the shake rates by frame time: a rate of 1 turns the view 1.25 degrees in a frame of
  // 1/60 s.
  float shake = dt * 75;
  // The lean, strafe and look terms are scaled by the same step that eases the roll back to level,
  // so a held input settles at a fixed angle whatever the frame rate. With leanAmt 1 and nothing
  // else acting, the roll comes to rest at -3 degrees, where the push equals the return.
  float rollStep = dt * returnSpeedAmt;
  Quat local = angles(a.x - bobAngles.x + CameraPitchAmt * shake, a.y + bobAngles.y + CameraYawAmt * shake,
                      a.z - bobAngles.z + CameraRollAmt * shake - 3 * lean * rollStep - strafe * rollAmt * rollStep -
                          side * lookRollAmt * rollStep);
  cam.setLocalRotation(local);
  tempCamAngles = cam.localRotation();
}

// 6. Third person.
void CameraControl::thirdPerson(float now, float dt, float smoothDt) {
  Engine& e = engine();
  Transform& cam = transform();
  Transform* piv = pivot();
  Transform* player = playerTransform();
  PlayerWalker* walker = FPSWalkerComponent.get();
  MouseLook* look = MouseLookComponent.get();
  Vec3 up = player ? player->up() : Vec3::up();
  camPos = tempLerpPos;

  if (!tpState) {  // entering
    // The orbit starts from the pivot's present rotation, so the view does not jump on entering.
    Quat pivotRotation = piv ? piv->rotation() : cam.rotation();
    if (look) {
      look->playerMovedTime = now;
      look->rotationX = pivotRotation.eulerAngles().y;
    }
    camRotation = pivotRotation;
    currentDistance = 0;
    // With the default 0.65 the orbit starts at 0.45, or at -0.35 in a sprint, and eases out
    // toward half of maxZoom, which is 5 by default.
    smoothedDistance = tpModeSwitchZoomDist - (walker && walker->sprintActive ? 1.0f : 0.2f);
    zoomDistance = maxZoom * 0.5f;
    if (GunSway* sway = GunSwayComponent.get()) sway->setEnabled(false);
    tpState = true;
  }

  if (SceneObject* weapon = weaponObj.get()) weapon->transform().setRotation(cam.rotation());
  if (look) {
    look->thirdPerson = true;
    // The look's pitch stays within what the orbit uses, so a swipe back up
    // after looking fully down turns the view at once.
    look->rotationY = std::clamp(look->rotationY, std::max(verticalMin, look->minimumY), std::min(verticalMax, look->maximumY));
    // Recoil is added after the look's own pitch has been limited, so the sum is clamped again to
    // keep a kick from pushing the orbit past its range.
    vertical = ClampAngle(look->rotationY + look->recoilY, verticalMin, verticalMax);
    horizontal = ClampAngle(look->rotationX, -360, 360);
  }
  smoothedDistance = lerpf(smoothedDistance, zoomDistance, smoothDt * 9);
  targetPos2 = camPos + up * (offsetAmt.y * 1.25f);
  // At 60 frames per second and normal speed this covers 0.35 of the remaining turn each frame.
  // Dividing by the time scale keeps the orbit as quick to the hand in slow motion; onFrame has
  // already ruled out a scale of 0.
  camRotation = slerp(camRotation, angles(-vertical, horizontal, 0), smoothDt * 0.35f * 60 / e.timeScale());
  // The sideways part is divided by the distance because placeOrbit multiplies it back: offset 0.5
  // at distance 5 gives 0.1, then 0.5 again. A wall pull-in of -2.5 halves it to 0.25. At distance
  // 0 the last direction is kept.
  if (smoothedDistance != 0)
    direction = camRotation * (-Vec3::forward() - Vec3::right() * (offsetAmt.x / smoothedDistance));

  if (tpSwitching) {  // returning to first person: the camera closes in on the head
    offsetAmt.x = lerpf(offsetAmt.x, 0, smoothDt * 6);
    offsetAmt.y = lerpf(offsetAmt.y, fpZoomHeadHeight, smoothDt * 6);
    zoomDistance = tpModeSwitchZoomDist;
    currentDistance = smoothDamp(currentDistance, 0.0f, distanceVelocity, 0.075f, dt);
    // smoothedDistance only approaches 0.65, so the return ends once it is within 0.2 of it, below
    // 0.85. tpState stays set here, which is what makes firstPerson do its hand-over next frame.
    if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
      smoothedDistance = zoomDistance = currentDistance = targetDistance = 0;
      thirdPersonActive = false;
      float height = walker ? walker->capsuleHeight : 0.0f;
      targetPos2 = camPos + up * (offsetAmt.y * height * 0.5f);
      tpSwitching = false;
    }
  } else {  // the orbit: in front of walls, zoomed by the wheel
    targetDistance = AdjustLineOfSight(targetPos2, direction);
    // The pull-in is smoothed but may lag its target by no more than 0.5. When a wall appears 3
    // units away at zoom 5, the target is -2.5 and the camera goes at once to at least -2, level
    // with the wall, then eases the rest. Moving back out is only smoothed.
    currentDistance = std::min(targetDistance + 0.5f,
                               smoothDamp(currentDistance, targetDistance, distanceVelocity, 0.15f, dt));
    offsetAmt.x = lerpf(offsetAmt.x, offset.x, smoothDt * 6);
    offsetAmt.y = lerpf(offsetAmt.y, offset.y, smoothDt * 6);
    float zoom = finiteOr0(Input::of(e).getAxis("Mouse Scroll Wheel"));
    // A scroll of 0.1 brings the camera 0.5 nearer. The wall test above has already run, so the
    // new zoom reaches it on the next frame.
    zoomDistance = std::clamp(zoomDistance - 5 * zoom, minZoom, maxZoom);
  }

  placeOrbit(now);
  if (IronsightsComponent && walker && !walker->moving) IronsightsComponent->side = IronsightsComponent->raise = 0;
}

// 6.10 and 6.11. The pivot carries the orbit while the player acts, so the
// player turns with it; otherwise the camera orbits alone.
void CameraControl::placeOrbit(float now) {
  Transform& cam = transform();
  Transform* piv = pivot();
  Transform* player = playerTransform();
  Vec3 up = player ? player->up() : Vec3::up();
  MouseLook* look = MouseLookComponent.get();
  PlayerInput* in = InputComponent.get();
  FPSPlayer* body = FPSPlayerComponent.get();
  PlayerWeapons* weapons = body ? body->weapons() : nullptr;
  bool moves = in && (in->moveX != 0 || in->moveY != 0);
  bool acts = moves || (in && (in->fireHold || in->grenadeHold)) || (weapons && weapons->offhandThrowActive) ||
              (body && body->zoomed);
  // currentDistance is zero or negative at a wall, so adding it shortens the eased orbit distance.
  Vec3 position = camPos + direction * (currentDistance + smoothedDistance) + up * offsetAmt.y;

  if (!rotating && acts) {
    // angleState is true while the pivot carries the orbit, so this block runs only on the change
    // from orbiting alone.
    if (!angleState) {
      if (rotated) {
        // After an orbit made while moving, the look yaw goes back to the pivot's heading.
        // horizontal was already computed for this frame, so the view starts easing there on the
        // next one.
        if (look && piv) look->rotationX = piv->rotation().eulerAngles().y;
        rotated = false;
      }
      if (piv) {
        // From here on only the pivot is moved. The camera is its child and must sit exactly on it
        // first, or it would keep the orbit's offset.
        cam.setPosition(piv->position());
        cam.setRotation(piv->rotation());
      }
      if (VisibleBody* visible = VisibleBodyComponent.get()) visible->camSwitchTime = now;
      angleState = true;
    }
    idleRotating = false;
    if (look) look->idleOrbit = false;
    (piv ? *piv : cam).setRotation(camRotation);
    (piv ? *piv : cam).setPosition(position);
  } else {
    if (angleState) {
      // The pivot takes over the view's rotation before the camera leaves it. The camera is set
      // further down, after this turn, which would otherwise carry it along.
      if (piv) piv->setRotation(cam.rotation());
      angleState = false;
    }
    if (rotating && moves) {
      rotated = true;
      idleRotating = false;
    } else {
      idleRotating = true;
    }
    if (look) look->idleOrbit = true;
    cam.setRotation(camRotation);
    cam.setPosition(position);
  }
}

// 7. The landing dip, every frame.
void CameraControl::landingDip(float now, float dt) {
  // Taken before a new landing sets landStartTime, so the dip begins on the frame after touchdown.
  landElapsedTime = now - landStartTime;
  if (PlayerWalker* walker = FPSWalkerComponent.get()) {
    // A drop of less than 1.25 without a jump still counts as ground, so steps and kerbs cause no
    // dip.
    bool onGround = walker->fallingDistance < 1.25f && !walker->jumping;
    if (onGround) {
      if (!landState) {
        landStartTime = now;
        landState = true;
      }
    } else if (landState && landElapsedTime >= landTime) {
      landState = false;
    }
  }
  // With the default 0.35 s and rate 20 the dip reaches about -3.5 at 0.175 s and then climbs
  // back; the reset below removes what uneven frame times leave over.
  if (landElapsedTime < landTime) {
    // Down for the first half, back up for the second.
    if (landElapsedTime > landTime * 0.5f)
      landValue += landAmt * dt;
    else
      landValue -= landAmt * dt;
  } else {
    landValue = 0;
  }
  bool aiming = FPSPlayerComponent && FPSPlayerComponent->zoomed;
  // At the deepest point, -3.5, this gives about -0.036, and half of that while zoomed.
  gunDown = landValue / (aiming ? 192.0f : 96.0f);
  if (Ironsights* sights = IronsightsComponent.get()) sights->jumpAmt = now > movingTime + 0.75f ? gunDown : 0.0f;
}

}  // namespace vantor
