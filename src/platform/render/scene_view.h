#pragma once
// What the desktop draws of the running scene, as plain data (no GL here, so
// it is testable without a window): which shapes, where and in what colour,
// seen from the main camera (Engine::mainCamera) or, without one, from a
// fixed view above and behind the scene.
//
//   SceneView view;                                   // kept from frame to frame
//   const DrawList& list = view.build(engine, 1280, 720);
//
// Every solid collider is drawn as its shape (meshes made once per shape,
// each drawn with its own transform), in its Material's colour or the scene
// look's colour for its kind; an object whose Material names a model is
// drawn as that model instead; characters with a Pose are drawn as soldiers
// in their stance; triggers are invisible, except health kits (tagged
// "HeathKit"). In first person the player's own body is left out and the
// weapon it holds is drawn in the view, with its recoil and muzzle flash.
// Objects beyond the fog or outside the view are left out.

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/appearance/quality.h"
#include "platform/appearance/scene_appearance.h"
#include "platform/render/affine.h"
#include "platform/render/mesh_library.h"

namespace vantor {

class Collider;
class FPSPlayer;
class Material;
class Pose;

/// A 4x4 matrix, column-major (m[column * 4 + row]), as GL takes it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Mat4 operator*(const Mat4& o) const;
  /// The point through the matrix, divided by w (clip space to normalised coordinates).
  Vec3 project(Vec3 p) const;
};

struct CameraView {
  Vec3 position{};
  Quat rotation{};      // forward is +Z, up is +Y
  float fovY = 60;      // degrees
  float nearPlane = 0.1f, farPlane = 1000;
  bool fromScene = false;  // true: the main camera's view
};

/// World to clip space for a screen of the given width / height.
Mat4 viewProjection(const CameraView& view, float aspect);
/// World to clip space of a box looking along `rotation`'s forward: `halfWidth`
/// either side of `centre` across, `depth` either side along it.
Mat4 orthoViewProjection(Vec3 centre, Quat rotation, float halfWidth, float depth);

/// How an instance's surface is shaded.
enum class Surface : std::uint8_t {
  Plain,  // lit by the sun, the ambient light and the point lights
  Tiled,  // lit, with a faint pattern of tiles on the ground plane (walkable surfaces)
  Glow,   // its own colour, added to what lies behind (flashes, tracers)
  Shadow, // darkens what lies behind by its colour, less toward the mesh's rim (blob shadows)
  Panels, // lit, in metal panels with seams (a bunker's walls)
  Blocks, // lit, in courses of stone blocks with mortar between them
  Planks, // lit, in boards
  Lamp,   // its own colour, solid: a light's fixture
};
/// The surface a Material's or a look's pattern name stands for (Plain for an unknown one).
Surface surfaceNamed(std::string_view pattern);

/// A point light as drawn: where, how far it reaches, its colour times its intensity.
struct PointLight {
  Vec3 position{};
  float range = 1;
  Vec3 colour{};
};

/// One drawn copy of a mesh: rows of its 3x4 transform, its colour and surface.
struct Instance {
  float rows[3][4];
  float r, g, b, surface;
};

/// Copies of one mesh drawn together.
struct Batch {
  MeshId mesh = 0;
  Surface surface = Surface::Plain;
  bool twoSided = false;  // back faces drawn too
  std::uint32_t first = 0, count = 0;  // range in DrawList::instances
};

/// What the screen shows over the scene that the scene tells: the crosshair
/// and the flashes of hits and hurts.
struct HudState {
  bool crosshair = false;  // a player is aiming in first person
  float spread = 0;        // 0 to 1: how far the crosshair opens (right after a shot)
  float hitMarker = 0;     // 1 right after a hit, fading to 0
  float hurt = 0;          // 1 right after a hurt, fading to 0
  float lowHealth = 0;     // 0 to 1 as the health runs out
};

struct DrawList {
  CameraView camera;
  Mat4 viewProjection;     // world to clip
  Mat4 heldProjection;     // the view's space to clip, for the held weapon
  SceneAppearance look;          // sky, sun, fog and colours of the running scene
  Vec3 toSun{0, 1, 0};     // unit, toward the sun
  QualitySettings quality;  // from the engine store's "Quality"
  std::vector<PointLight> lights;  // the nearest in view, at most quality.pointLights, nearest first
  Vec3 lightAtEye{};       // what the point lights give at the eye (the held weapon's extra light)
  bool sunShadows = false; // outdoors, with a shadow map: sunViewProjection is set and blob shadows are left out
  Mat4 sunViewProjection;  // world to the shadow map's clip space
  std::vector<Instance> instances;
  std::vector<Batch> world;  // in world space
  std::vector<Batch> held;   // the held weapon, in the view's space (x right, y up, z forward)
  HudState hud;

  /// World-space bounds of the world batches (empty when there is nothing).
  bool bounds(const MeshLibrary& meshes, Vec3& lo, Vec3& hi) const;
};

class SceneView {
 public:
  SceneView();
  ~SceneView();
  SceneView(const SceneView&) = delete;
  SceneView& operator=(const SceneView&) = delete;

  /// This frame's draw list for a screen of `width` x `height` pixels.
  const DrawList& build(Engine& engine, int width, int height);
  const MeshLibrary& meshes() const { return meshes_; }

 private:
  struct Impl;
  MeshLibrary meshes_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantor
