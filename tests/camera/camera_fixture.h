#pragma once
// The player rig built in code for the camera's tests, as the mission scenes
// lay it out: a floor, and a player (capsule, input, body, walker, iron
// sights) whose camera pivot (mouse-look) holds the main camera (the camera
// control) and the weapon object (inventory, gun sway, a rifle).

#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_control.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/collider.h"
#include "platform/shooter/shooter.h"
#include "support/test_support.h"

namespace vantor::test {

constexpr int kWallLayer = 8;
constexpr int kPlayerLayer = 11;

inline EngineConfig storeIn(const TempDir& dir) {
  EngineConfig c;
  c.dataDirectory = dir.path();  // the engine's store writes there, never in the user's folder
  return c;
}

class CameraTest : public ::testing::Test {
 protected:
  TempDir dir;
  Engine e{storeIn(dir)};
  SceneObject* player = nullptr;
  CapsuleMover* capsule = nullptr;
  PlayerInput* input = nullptr;
  FPSPlayer* body = nullptr;
  PlayerWalker* walker = nullptr;
  Ironsights* sights = nullptr;
  SceneObject* pivot = nullptr;
  MouseLook* look = nullptr;
  SceneObject* cameraObj = nullptr;
  CameraControl* cam = nullptr;
  SceneObject* weapons = nullptr;
  GunSway* sway = nullptr;
  WeaponBehavior* rifle = nullptr;

  Input& keys() { return Input::of(e); }

  SceneObject& floor() {
    SceneObject& f = e.createObject("Floor");
    f.transform().setPosition({0, -0.5f, 0});
    f.setLayer(kWallLayer);
    auto& box = f.addComponent<BoxCollider>();
    box.size = {200, 1, 200};
    box.isStatic = true;
    return f;
  }
  SceneObject& wall(Vec3 centre, Vec3 size) {
    SceneObject& w = e.createObject("Wall");
    w.setLayer(kWallLayer);
    w.transform().setPosition(centre);
    auto& box = w.addComponent<BoxCollider>();
    box.size = size;
    box.isStatic = true;
    return w;
  }

  /// The rig at `at`; without a capsule the walker's values stay as a test sets them.
  void rig(Vec3 at = {}, bool withCapsule = true) {
    SceneObject& p = e.createObject("Player");
    p.setActive(false);
    p.setLayer(kPlayerLayer);
    p.transform().setPosition(at);
    if (withCapsule) {
      capsule = &p.addComponent<CapsuleMover>();
      capsule->radius = 0.4f;
      capsule->height = 2;
      capsule->center = {0, 1, 0};
    }
    input = &p.addComponent<PlayerInput>();
    body = &p.addComponent<FPSPlayer>();
    walker = &p.addComponent<PlayerWalker>();
    sights = &p.addComponent<Ironsights>();

    pivot = &e.createObject("Pivot", &p.transform());
    look = &pivot->addComponent<MouseLook>();
    look->sensitivityX = look->sensitivityY = 1;
    cameraObj = &e.createObject("Main Camera", &pivot->transform());
    cameraObj->setTag("MainCamera");
    cameraObj->addComponent<Camera>();
    cam = &cameraObj->addComponent<CameraControl>();
    cam->playerObj = &p;
    cam->dampOriginY = 1.6f;
    cam->clipMask = layerBit(kWallLayer);

    weapons = &e.createObject("Weapons", &pivot->transform());
    auto& inventory = weapons->addComponent<PlayerWeapons>();
    sway = &weapons->addComponent<GunSway>();
    SceneObject& r = e.createObject("Rifle", &weapons->transform());
    rifle = &r.addComponent<WeaponBehavior>();
    rifle->carried = true;
    inventory.weaponOrder[0] = &r;
    body->weaponObj = weapons;
    walker->viewObj = pivot;
    player = &p;
    p.setActive(true);
  }

  void hold(int key, double seconds) {
    keys().pressKey(key);
    e.runFor(seconds);
    keys().releaseKey(key);
  }
  void tap(int key) { hold(key, 1.0 / 60); }
  /// Runs until `done` holds, for at most `seconds`; false if it never did.
  template <class F>
  bool runUntil(F done, double seconds = 5) {
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      if (done()) return true;
      e.step();
    }
    return done();
  }
  Vec3 camPosition() const { return cameraObj->transform().position(); }
};

inline void expectNear(Vec3 a, Vec3 b, float tol, const char* what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

/// Yaw of a direction, degrees (0 along +Z, 90 along +X).
inline float yawOf(Vec3 f) { return std::atan2(f.x, f.z) * kRad2Deg; }

}  // namespace vantor::test
