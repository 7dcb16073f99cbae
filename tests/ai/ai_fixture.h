#pragma once
// A small battlefield built in code for the NPC agent's tests: a walkable
// floor with its navigation mesh, walls, the "NPC Manager", the main camera's
// CameraControl and a player (body, walker with capsule and lean point, a
// rifle), and NPCs made inactive, configured, then switched on.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ai/ai.h"
#include "camera/camera_control.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/nav/navigation.h"
#include "platform/physics/capsule_mover.h"
#include "platform/shooter/shooter.h"

namespace vantor::test {

constexpr int kWallLayer = 0;
constexpr int kNpcLayer = 10;
constexpr int kPlayerLayer = 11;

/// Frames until `done` holds or `seconds` of real time pass; whether it held.
inline bool runUntil(Engine& e, const std::function<bool()>& done, double seconds) {
  double end = e.unscaledTimeExact() + seconds;
  while (e.unscaledTimeExact() < end) {
    if (done()) return true;
    e.step();
  }
  return done();
}

inline ClipRef aiClip(const char* name, float seconds = 0.1f) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(static_cast<std::size_t>(seconds * 22050), 0.1f);
  return c;
}

struct Player {
  SceneObject* object;
  FPSPlayer* body;
  PlayerWalker* walker;
  CapsuleMover* capsule;
  PlayerWeapons* weapons;
  WeaponBehavior* rifle;
  SceneObject* lean;
};

class AiTest : public ::testing::Test {
 protected:
  Engine e;
  NPCRegistry* registry = &e.createObject("NPC Manager").addComponent<NPCRegistry>();
  CameraControl* camera = nullptr;
  Player player{};

  /// A walkable floor of `half` x 2 units around the origin, top at y = 0.
  SceneObject& floor(float half = 20) {
    SceneObject& f = e.createObject("Floor");
    f.transform().setPosition({0, -0.5f, 0});
    auto& box = f.addComponent<BoxCollider>();
    box.size = {half * 2, 1, half * 2};
    box.walkable = true;
    return f;
  }
  SceneObject& wall(Vec3 centre, Vec3 size, const char* name = "Wall") {
    SceneObject& w = e.createObject(name);
    w.setLayer(kWallLayer);
    w.transform().setPosition(centre);
    auto& box = w.addComponent<BoxCollider>();
    box.size = size;
    box.isStatic = true;
    return w;
  }
  void bake() {
    NavMeshSettings s;
    s.agentRadius = 0.3f;
    s.cellSize = 0.25f;
    ASSERT_TRUE(e.system<NavigationSystem>().build(s).mesh);
  }
  /// The floor, the mesh and the player at `at` (the camera comes first, as in a scene).
  void world(Vec3 at = {0, 0, 0}, float half = 20) {
    floor(half);
    bake();
    makePlayer(at);
  }
  void makePlayer(Vec3 at) {
    SceneObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    camera = &cam.addComponent<CameraControl>();

    SceneObject& p = e.createObject("Player");
    p.setActive(false);
    p.setLayer(kPlayerLayer);
    p.transform().setPosition(at);
    auto& capsule = p.addComponent<CapsuleMover>();
    capsule.radius = 0.4f;
    capsule.height = 2;
    capsule.center = {0, 1, 0};
    auto& body = p.addComponent<FPSPlayer>();
    SceneObject& lean = e.createObject("Lean", &p.transform());
    lean.setLayer(kPlayerLayer);
    lean.transform().setLocalPosition({0, 1.7f, 0});
    lean.addComponent<SphereCollider>().radius = 0.2f;
    auto& walker = p.addComponent<PlayerWalker>();
    walker.leanObj = &lean;
    SceneObject& guns = e.createObject("Weapons", &p.transform());
    guns.transform().setLocalPosition({0, 1.6f, 0});
    auto& inventory = guns.addComponent<PlayerWeapons>();
    SceneObject& rifleObj = e.createObject("Rifle", &guns.transform());
    auto& rifle = rifleObj.addComponent<WeaponBehavior>();
    rifle.carried = true;
    inventory.weaponOrder[0] = &rifleObj;
    body.weaponObj = &guns;
    p.setActive(true);
    camera->playerObj = &p;
    camera->weaponObj = &guns;
    player = {&p, &body, &walker, &capsule, &inventory, &rifle, &lean};
  }

  /// An NPC at `at` facing `yaw` degrees, set up by `configure` before it
  /// becomes active (and so before it spawns).
  AI& makeNpc(const std::string& name, Vec3 at, int faction, const std::function<void(AI&)>& configure = {},
              float yaw = 0) {
    SceneObject& o = e.createObject(name);
    o.setActive(false);
    o.setLayer(kNpcLayer);
    o.transform().setPosition(at);
    o.transform().setRotation(Quat::euler(0, yaw, 0));
    auto& nav = o.addComponent<NavAgent>();
    nav.radius = 0.3f;
    auto& capsule = o.addComponent<CapsuleCollider>();
    capsule.radius = 0.3f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    o.addComponent<CharacterDamage>();
    auto& gun = o.addComponent<NPCAttack>();
    gun.spread = 0;
    auto& ai = o.addComponent<AI>();
    ai.factionNum = faction;
    ai.eyeHeight = 1.5f;
    if (configure) configure(ai);
    o.setActive(true);
    return ai;
  }

  /// Game time seconds of frames.
  void run(double seconds) { e.runFor(seconds); }
  bool runUntil(const std::function<bool()>& done, double seconds) { return test::runUntil(e, done, seconds); }
  /// The player fires its rifle now (the shot start time NPCs listen for).
  void playerFires() { player.rifle->shotStartTime = e.time(); }
  float yawOf(const AI& ai) const { return ai.transform().eulerAngles().y; }
};

}  // namespace vantor::test
