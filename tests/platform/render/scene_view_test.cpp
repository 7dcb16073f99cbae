// What the desktop draws of a scene, as its draw list: shapes made once and
// drawn with transforms, colours from materials and the scene's look,
// soldiers in their stances, the held weapon, and what is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/anim/anim.h"
#include "platform/anim/pose.h"
#include "platform/engine/camera.h"
#include "platform/appearance/appearance.h"
#include "platform/appearance/light.h"
#include "platform/appearance/material.h"
#include "platform/physics/collider.h"
#include "platform/render/models.h"
#include "platform/render/scene_view.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/shooter.h"
#include "platform/shooter/weapons.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

struct Drawn {
  std::size_t instances = 0, batches = 0;
  Vec3 lo{}, hi{};
  std::vector<Vec3> colours;
  bool any = false;
};

Drawn draw(SceneView& view, Engine& e) {
  const DrawList& list = view.build(e, 1280, 720);
  Drawn d;
  d.batches = list.world.size();
  for (const Batch& b : list.world) {
    d.instances += b.count;
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) d.colours.push_back({list.instances[i].r, list.instances[i].g, list.instances[i].b});
  }
  d.any = list.bounds(view.meshes(), d.lo, d.hi);
  return d;
}

bool hasColour(const Drawn& d, Vec3 c, float tolerance = 0.01f) {
  return std::any_of(d.colours.begin(), d.colours.end(), [&](Vec3 x) { return distance(x, c) <= tolerance; });
}

SceneObject& mainCamera(Engine& e, Vec3 at, Quat facing = Quat::identity()) {
  auto& cam = e.createObject("Camera");
  cam.setTag(kMainCameraTag);
  cam.addComponent<Camera>();
  cam.transform().setPosition(at);
  cam.transform().setRotation(facing);
  return cam;
}

TEST(SceneView, DrawsSolidCollidersFromTheMainCameraOrAFixedView) {
  Engine e;
  SceneView view;
  auto& wall = e.createObject("Wall").addComponent<BoxCollider>();
  wall.size = {2, 2, 2};
  e.createObject("Zone").addComponent<SphereCollider>().isTrigger = true;  // an invisible volume
  auto& off = e.createObject("Off").addComponent<BoxCollider>();
  off.object().setActive(false);
  Drawn d = draw(view, e);
  EXPECT_EQ(d.instances, 1u);
  EXPECT_NEAR(d.lo.x, -1, 1e-4);
  EXPECT_NEAR(d.hi.y, 1, 1e-4);
  // The fixed view sees the scene.
  const DrawList& fixed = view.build(e, 1280, 720);
  EXPECT_FALSE(fixed.camera.fromScene);
  Vec3 centre = fixed.viewProjection.project({0, 0, 0});
  EXPECT_LT(std::abs(centre.x), 1);
  EXPECT_LT(std::abs(centre.y), 1);

  SceneObject& cam = mainCamera(e, {3, 4, -5});
  auto& lens = *cam.getComponent<Camera>();
  lens.fieldOfView = 45;
  lens.farClipPlane = 300;
  const DrawList& seen = view.build(e, 1280, 720);
  EXPECT_TRUE(seen.camera.fromScene);
  EXPECT_EQ(seen.camera.position, (Vec3{3, 4, -5}));
  EXPECT_EQ(seen.camera.fovY, 45);
  EXPECT_EQ(seen.camera.farPlane, 300);
}

// The point of the mesh library: a thousand capsules of one size are one
// mesh drawn a thousand times, and frames after the first make no new meshes.
TEST(SceneView, ShapesAreMadeOnceAndDrawnWithTransforms) {
  Engine e;
  SceneView view;
  for (int i = 0; i < 1000; ++i) {
    auto& body = e.createObject("Npc").addComponent<CapsuleCollider>();
    body.radius = 0.3f;
    body.height = 1.8f;
    body.center = {0, 0.9f, 0};
    body.transform().setPosition({static_cast<float>(i % 40), 0, static_cast<float>(i / 40)});
  }
  Drawn first = draw(view, e);
  const std::size_t meshes = view.meshes().size();
  EXPECT_EQ(first.instances, 1000u);
  EXPECT_LE(first.batches, 2u);  // near ones finer, far ones coarser
  for (SceneObject* o : e.roots()) o->transform().translate({0.5f, 0, 0});
  Drawn moved = draw(view, e);
  EXPECT_EQ(view.meshes().size(), meshes);
  EXPECT_NEAR(moved.lo.x - first.lo.x, 0.5f, 1e-4);
  EXPECT_NEAR(first.hi.y, 1.8f, 1e-3);
  // Boxes of any size share the unit box; a capsule of other proportions is a mesh of its own.
  for (float w : {1.0f, 2.0f, 4.0f}) e.createObject("Box").addComponent<BoxCollider>().size = {w, 1, 1};
  auto& short1 = e.createObject("Short").addComponent<CapsuleCollider>();
  short1.radius = 0.3f;
  short1.height = 1.2f;
  Drawn mixed = draw(view, e);
  EXPECT_EQ(mixed.instances, 1004u);
  EXPECT_LE(mixed.batches, 5u);
  EXPECT_GE(view.meshes().size(), meshes + 1);
  EXPECT_LE(view.meshes().size(), meshes + 2);
}

TEST(SceneView, LeavesOutWhatIsBehindTheCameraOrBeyondTheFog) {
  Engine e;
  SceneView view;
  auto box = [&](const char* name, Vec3 at) {
    auto& b = e.createObject(name).addComponent<BoxCollider>();
    b.transform().setPosition(at);
    return &b;
  };
  box("Ahead", {0, 0, 10});
  box("Behind", {0, 0, -10});
  box("Lost in the fog", {0, 0, 400});
  mainCamera(e, {0, 0, 0});
  Drawn d = draw(view, e);
  EXPECT_EQ(d.instances, 1u);
  EXPECT_NEAR(d.lo.z, 9.5f, 1e-4);
}

TEST(SceneView, ColoursComeFromMaterialsAndTheScenesLook) {
  test::TempDir dir;
  auto scene = [&](const char* name, const char* json) {
    std::ofstream(dir.path() / name) << json;
    return SceneEntry{name, dir.path() / name, {}};
  };
  Engine e;
  registerPhysicsClasses(e.registry());
  registerAppearanceClasses(e.registry());
  e.setSceneList({scene("look.json", R"({
    "settings": {"look": {"groundColour": {"r": 0.1, "g": 0.2, "b": 0.3}, "fogEnd": 90}},
    "objects": [
      {"name": "Floor", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
      {"name": "Crate", "position": [2, 1, 0],
       "components": [{"type": "BoxCollider"}, {"type": "Material", "colour": {"r": 0.9, "g": 0.1, "b": 0.1}}]},
      {"name": "Ghost", "components": [{"type": "BoxCollider"}, {"type": "Material", "model": "none"}]}
    ]})"),
                  scene("bad.json", R"({"settings": {"look": {"ambient": 3}}, "objects": []})")});
  ASSERT_TRUE(e.loadSceneNow(0));
  SceneView view;
  mainCamera(e, {0, 5, -15}, Quat::angleAxis(15, Vec3::right()));
  const DrawList& list = view.build(e, 1280, 720);
  EXPECT_FLOAT_EQ(list.look.fogEnd, 90);
  Drawn d = draw(view, e);
  EXPECT_EQ(d.instances, 2u);  // the ghost is not drawn
  EXPECT_TRUE(hasColour(d, {0.9f, 0.1f, 0.1f}));
  // The floor in the scene's ground colour, give or take the shade each object gets.
  bool ground = std::any_of(d.colours.begin(), d.colours.end(), [](Vec3 c) {
    return std::abs(c.x / c.z - 1.0f / 3) < 0.01f && c.z > 0.25f && c.z < 0.35f;
  });
  EXPECT_TRUE(ground);
  // A look out of its ranges fails the load, as any bad setting does.
  EXPECT_FALSE(e.loadSceneNow(1));
}

TEST(SceneView, AHealthKitLooksLikeOne) {
  Engine e;
  SceneView view;
  auto& kit = e.createObject("HealthKit");
  kit.setTag("HeathKit");
  auto& zone = kit.addComponent<SphereCollider>();
  zone.isTrigger = true;
  zone.radius = 0.7f;
  zone.center = {0, 0.5f, 0};
  Drawn d = draw(view, e);
  EXPECT_GT(d.instances, 5u);  // a box with a red cross, a handle ...
  EXPECT_TRUE(std::any_of(d.colours.begin(), d.colours.end(), [](Vec3 c) { return c.x > 0.8f && c.y < 0.2f; }));
  EXPECT_LT(d.hi.y, 0.7f);  // near the ground
  EXPECT_GT(d.lo.y, 0);
}

// Lights: the nearest ones in view light the scene, as many as the quality
// setting allows; those near the cut are dimmed so that none goes out at once.
TEST(SceneView, TheNearestLightsInViewLightTheSceneAsTheQualityAllows) {
  Engine e;
  SceneView view;
  mainCamera(e, {0, 1, 0});
  for (int i = 0; i < 20; ++i) {
    auto& lamp = e.createObject("Lamp").addComponent<Light>();
    lamp.range = 4;
    lamp.colour = {1, 1, 1, 1};
    lamp.intensity = 1;
    lamp.transform().setPosition({0, 2, 3.0f + 2.0f * static_cast<float>(i)});
  }
  e.createObject("Behind").addComponent<Light>().transform().setPosition({0, 2, -30});
  struct Case {
    const char* stored;
    std::size_t lights;
  };
  for (Case c : {Case{"Low", 3}, Case{"Medium", 8}, Case{"High", 12}, Case{"Ultra", 8}, Case{"", 8}}) {
    e.store().setString(kQualityKey, c.stored);
    const DrawList& list = view.build(e, 1280, 720);
    ASSERT_EQ(list.lights.size(), c.lights) << c.stored;
    EXPECT_NEAR(list.lights.front().position.z, 3, 1e-4) << c.stored;  // the nearest first
    for (std::size_t i = 1; i < list.lights.size(); ++i) {
      EXPECT_GT(list.lights[i].position.z, list.lights[i - 1].position.z);
      EXPECT_LE(list.lights[i].colour.x, list.lights[i - 1].colour.x + 1e-5f);
    }
    EXPECT_LT(list.lights.back().colour.x, 0.5f) << c.stored;  // fading at the cut
    EXPECT_NEAR(list.lights.front().colour.x, 1, 0.05f) << c.stored;
  }
  EXPECT_EQ(qualityNamed("High"), Quality::High);
  EXPECT_EQ(qualityNamed("low"), Quality::Medium);  // the names are written as the settings screen writes them
}

// Outdoors the sun casts shadows through a shadow map (and the models' soft
// patches are left out); indoors, and at low quality, it does not.
TEST(SceneView, TheSunCastsShadowsOutdoorsAboveLowQuality) {
  Engine e;
  SceneView view;
  mainCamera(e, {0, 2, -10});
  auto& rock = e.createObject("Rock");
  rock.addComponent<BoxCollider>();
  rock.addComponent<Material>().model = "rock";
  auto blobs = [](const DrawList& l) {
    return std::any_of(l.world.begin(), l.world.end(), [](const Batch& b) { return b.surface == Surface::Shadow; });
  };
  const DrawList& outdoors = view.build(e, 1280, 720);
  EXPECT_TRUE(outdoors.sunShadows);
  EXPECT_FALSE(blobs(outdoors));
  // The rock lies inside the shadow map's box, as seen from the sun.
  Vec3 inMap = outdoors.sunViewProjection.project({0, 0, 0});
  EXPECT_LT(std::abs(inMap.x), 1);
  EXPECT_LT(std::abs(inMap.y), 1);
  EXPECT_LT(std::abs(inMap.z), 1);
  e.store().setString(kQualityKey, "Low");
  const DrawList& low = view.build(e, 1280, 720);
  EXPECT_FALSE(low.sunShadows);
  EXPECT_TRUE(blobs(low));
}

struct SoldierScene {
  Engine e;
  SceneView view;
  SceneObject& npc = e.createObject("Soldier");
  ClipPlayer& clips = npc.addComponent<ClipPlayer>();
  Pose& pose = npc.addComponent<Pose>();
  SoldierScene() {
    auto& body = npc.addComponent<CapsuleCollider>();
    body.center = {0, 0.9f, 0};
    body.height = 1.8f;
    body.radius = 0.3f;
    auto& head = e.createObject("Head", &npc.transform()).addComponent<SphereCollider>();
    head.transform().setLocalPosition({0, 1.65f, 0});
    head.radius = 0.15f;
    for (const char* n : {"idle", "walk", "run", "crouch_idle"}) clips.addClip(n, 1);
  }
  Drawn shown() { return draw(view, e); }
  /// Where every part is.
  std::vector<float> placed() {
    const DrawList& list = view.build(e, 1280, 720);
    std::vector<float> out;
    for (const Instance& in : list.instances)
      for (const auto& row : in.rows) out.insert(out.end(), std::begin(row), std::end(row));
    return out;
  }
};

TEST(SceneView, ASoldierIsDrawnInItsStance) {
  SoldierScene s;
  s.clips.Play("idle");
  Drawn standing = s.shown();
  EXPECT_GT(standing.instances, 10u);  // body, head, helmet, limbs, rifle ... once, not per collider
  EXPECT_NEAR(standing.hi.y, 1.8f, 0.06f);
  EXPECT_GT(standing.lo.y, -0.05f);
  // Kneeling comes in over a few frames, never in one jump, and then holds.
  s.clips.Play("crouch_idle");
  float top = standing.hi.y;
  for (int i = 0; i < 60; ++i) {
    s.e.step();
    const float now = s.shown().hi.y;
    EXPECT_LT(std::abs(now - top), 0.06f) << "frame " << i;
    top = now;
  }
  EXPECT_LT(top, 1.45f);
  // Standing still it stays as it is; running, its legs move from frame to frame.
  auto moves = [&](const char* clip) {
    s.clips.Play(clip);
    for (int i = 0; i < 60; ++i) {  // the blend into the stance is over
      s.e.step();
      (void)s.placed();
    }
    std::vector<float> before = s.placed();
    s.e.runFrames(10);
    return before != s.placed();
  };
  EXPECT_FALSE(moves("idle"));
  EXPECT_TRUE(moves("run"));
  EXPECT_TRUE(moves("walk"));
  s.pose.dead = true;
  EXPECT_GT(s.shown().hi.y, 1.5f);  // it falls from where the view last saw it standing ...
  s.e.runFor(1);                     // ... and then lies still
  Drawn dead = s.shown();
  EXPECT_LT(dead.hi.y, 0.7f);
  EXPECT_GT(dead.lo.y, -0.05f);
}

TEST(SceneView, TheFirstPersonViewHidesThePlayersBodyAndHoldsItsWeapon) {
  Engine e;
  registerShooterClasses(e.registry());
  SceneView view;
  auto& player = e.createObject("Player");
  auto& body = player.addComponent<CapsuleCollider>();
  body.center = {0, 0.9f, 0};
  auto& fps = player.addComponent<FPSPlayer>();
  player.addComponent<Material>().model = "soldier";  // as the player rig has it
  SceneObject& cam = e.createObject("Camera", &player.transform());
  cam.setTag(kMainCameraTag);
  cam.addComponent<Camera>();
  cam.transform().setLocalPosition({0, 1.65f, 0});
  auto& weapons = e.createObject("Weapons", &cam.transform()).addComponent<PlayerWeapons>();
  fps.weaponObj = &weapons.object();
  auto& rifle = e.createObject("AK47", &weapons.transform()).addComponent<WeaponBehavior>();
  rifle.carried = true;
  weapons.weaponOrder[2] = &rifle.object();
  weapons.currentWeapon = 2;
  e.step();

  const DrawList& list = view.build(e, 1280, 720);
  EXPECT_TRUE(list.world.empty());  // the body is the camera's own
  ASSERT_FALSE(list.held.empty());
  EXPECT_TRUE(list.hud.crosshair);
  auto glows = [&](const DrawList& l) {
    return std::any_of(l.held.begin(), l.held.end(), [](const Batch& b) { return b.surface == Surface::Glow; });
  };
  EXPECT_FALSE(glows(list));
  ASSERT_TRUE(rifle.Fire());
  const DrawList& fired = view.build(e, 1280, 720);
  EXPECT_TRUE(glows(fired));  // the muzzle flash
  EXPECT_GT(fired.hud.spread, 0.9f);
  e.runFor(0.5);
  EXPECT_FALSE(glows(view.build(e, 1280, 720)));

  // Hurt: the flash comes at once and fades; a hit marker likewise.
  fps.ApplyDamage(10);
  fps.PlayHitMarker();
  const DrawList& hurt = view.build(e, 1280, 720);
  EXPECT_GT(hurt.hud.hurt, 0.9f);
  EXPECT_GT(hurt.hud.hitMarker, 0.9f);
  e.runFor(1);
  const DrawList& later = view.build(e, 1280, 720);
  EXPECT_EQ(later.hud.hurt, 0);
  EXPECT_EQ(later.hud.hitMarker, 0);

  // Lying prone the eye sits a metre lower, and is still the player's own.
  auto& walker = player.addComponent<PlayerWalker>();
  walker.viewDrop = 1;
  cam.transform().setLocalPosition({0, 0.6f, 0});
  const DrawList& prone = view.build(e, 1280, 720);
  EXPECT_TRUE(prone.world.empty());
  EXPECT_FALSE(prone.held.empty());
  walker.viewDrop = 0;

  // Pulled back behind the player (third person), the body shows and the weapon is not in the view.
  cam.transform().setLocalPosition({0, 2.2f, -4});
  const DrawList& third = view.build(e, 1280, 720);
  EXPECT_FALSE(third.world.empty());
  EXPECT_TRUE(third.held.empty());
  EXPECT_FALSE(third.hud.crosshair);
  // ... as a soldier of the friends' side, never in the foe's olive.
  Drawn soldier = draw(view, e);
  EXPECT_GT(soldier.instances, 10u);
  EXPECT_TRUE(hasColour(soldier, uniformForFaction(1)));
  EXPECT_FALSE(hasColour(soldier, uniformForFaction(2)));
}

// A soldier who shoots raises his rifle to the shoulder toward his target,
// with a flash (and its light) at the muzzle, a tracer to where the shot
// stopped and a puff there; a hit jolts him, and he recovers.
TEST(SceneView, AShootingSoldierAimsFlashesAndTracesAndAHitJoltsHim) {
  SoldierScene s;
  registerShooterClasses(s.e.registry());
  auto& damage = s.npc.addComponent<CharacterDamage>();
  auto& gun = s.npc.addComponent<NPCAttack>();
  auto& wall = s.e.createObject("Wall").addComponent<BoxCollider>();
  wall.size = {10, 10, 1};
  wall.transform().setPosition({0, 1, 12});
  mainCamera(s.e, {6, 1.6f, 4}, Quat::angleAxis(-90, Vec3::up()));
  s.clips.Play("idle");
  s.e.step();
  auto glowing = [&](const DrawList& l) {
    std::vector<Vec3> at;
    for (const Batch& b : l.world)
      if (b.surface == Surface::Glow)
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) at.push_back({l.instances[i].rows[0][3], l.instances[i].rows[1][3], l.instances[i].rows[2][3]});
    return at;
  };
  const float lowTop = s.shown().hi.y;
  EXPECT_TRUE(glowing(s.view.build(s.e, 1280, 720)).empty());

  ASSERT_TRUE(gun.FireAt({0, 1.5f, 12}));
  const DrawList& fired = s.view.build(s.e, 1280, 720);
  EXPECT_FALSE(glowing(fired).empty());  // the flash
  ASSERT_FALSE(fired.lights.empty());
  EXPECT_GT(fired.lights.front().colour.x, 1);  // its light, first
  EXPECT_NEAR(gun.lastShotEnd.z, 11.5f, 0.05f);
  // Mid-flight the tracer is between the muzzle and the wall; then the puff at the wall.
  bool traced = false, struck = false;
  for (int i = 0; i < 8; ++i) {
    s.e.step();
    for (Vec3 g : glowing(s.view.build(s.e, 1280, 720))) {
      traced |= g.z > 1.5f && g.z < 11;
      struck |= g.z > 11.2f;
    }
  }
  EXPECT_TRUE(traced);
  EXPECT_TRUE(struck);
  // Aiming: the rifle comes up to the shoulder over a few frames.
  EXPECT_GT(s.shown().hi.y, lowTop - 0.05f);
  float rifleHigh = -1;
  for (Vec3 g : glowing(s.view.build(s.e, 1280, 720))) rifleHigh = std::max(rifleHigh, g.y);
  s.e.runFor(0.5);
  EXPECT_TRUE(glowing(s.view.build(s.e, 1280, 720)).empty());

  // A hit: the body jolts, then stands as before.
  s.e.runFor(2);
  std::vector<float> before = s.placed();
  damage.hitPoints -= 10;
  (void)s.placed();  // seen at the next frame drawn
  s.e.runFor(0.1);
  EXPECT_NE(s.placed(), before);
  s.e.runFor(1);
  std::vector<float> after = s.placed();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i], before[i], 1e-3f);
}

// The pose's weights, straight through the model: the aimed rifle is at the
// shoulder and follows the target up, down and to the side.
TEST(SoldierModel, TheAimedRifleFollowsTheTarget) {
  MeshLibrary meshes;
  struct Null : PartSink {
    void part(MeshId, const Affine&, Vec3, Surface) override {}
  } sink;
  auto muzzle = [&](float aim, float pitchUp, float turn) {
    SoldierLook look;
    look.aim = aim, look.aimPitch = pitchUp, look.aimTurn = turn;
    return addSoldier(sink, meshes, look);
  };
  const Vec3 low = muzzle(0, 0, 0), aimed = muzzle(1, 0, 0);
  EXPECT_LT(low.y, 1.25f);
  EXPECT_NEAR(aimed.y, 1.42f, 0.06f);  // at the shoulder, level
  EXPECT_GT(aimed.z, 0.7f);
  EXPECT_GT(muzzle(1, 25, 0).y, aimed.y + 0.25f);
  EXPECT_LT(muzzle(1, -25, 0).y, aimed.y - 0.25f);
  EXPECT_GT(muzzle(1, 0, 40).x, 0.4f);  // turned to his right
  EXPECT_NEAR(muzzle(0, 0, 40).x, low.x, 1e-4f);  // not aiming: the target is not followed
}

TEST(StanceView, StanceNamesAndTheAnimatorsParameters) {
  EXPECT_EQ(stanceForName("Walk_Forward"), Stance::Walking);
  EXPECT_EQ(stanceForName("sprint"), Stance::Running);
  EXPECT_EQ(stanceForName("Attacking"), Stance::Shooting);
  EXPECT_EQ(stanceForName("Death"), Stance::Dead);
  EXPECT_EQ(stanceForName("idle"), Stance::Standing);
  Engine e;
  SceneObject& npc = e.createObject("Soldier");
  auto& animator = npc.addComponent<Animator>();
  auto& pose = npc.addComponent<Pose>();
  animator.SetBool("Run", true);
  EXPECT_EQ(pose.stance(), Stance::Running);
  animator.SetBool("Attacking", true);
  EXPECT_EQ(pose.stance(), Stance::Shooting);
}

}  // namespace
