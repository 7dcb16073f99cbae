#pragma once
// What the desktop draws of the running scene: every collider as a flat-shaded
// proxy of its shape, seen from the main camera (Engine::mainCamera) or,
// without one, from a fixed view above and behind the scene. Plain data, no drawing here,
// so it is testable without a window.
//
// Each kind of shape is made into triangles once (a box, a sphere, a capsule
// of given proportions, a mesh collider's mesh) and drawn for every collider
// of that kind with the collider's own transform:
//
//   SceneDrawList list;
//   list.collect(engine);      // every frame: the transforms and colours only
//   for (const SceneBatch& b : list.batches()) draw(*b.shape, b.first, b.count);

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "platform/engine/engine.h"

namespace vantor {

/// A 4x4 matrix, column-major (m[column * 4 + row]), as GL takes it.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Mat4 operator*(const Mat4& o) const;
  /// The point through the matrix, divided by w (clip space to normalised coordinates).
  Vec3 project(Vec3 p) const;
};

/// One vertex of the scene's triangles: position, face normal, colour.
struct SceneVertex {
  float x, y, z;
  float nx, ny, nz;
  float r, g, b;
};

struct CameraView {
  Vec3 position{};
  Quat rotation{};      // forward is +Z, up is +Y
  float fovY = 60;      // degrees
  float nearPlane = 0.1f, farPlane = 1000;
  bool fromScene = false;  // true: the main camera's view
};

/// A vertex of a shape in its own space: position and normal.
struct ShapeVertex {
  float x, y, z;
  float nx, ny, nz;
};

/// The triangles of one kind of shape, made once. `id` tells a drawing
/// back end which one it is (a new id for every new shape).
struct ShapeMesh {
  std::uint64_t id = 0;
  std::vector<ShapeVertex> vertices;
  std::vector<std::uint16_t> indices;  // three per triangle
  Vec3 lo{}, hi{};                    // bounds in its own space
  std::uint64_t usedIn = 0;           // the last collect() that drew it
};

/// One collider drawn: its shape's space to world space (the rows of a 3x4
/// matrix, so that world = row · (x, y, z, 1)), and its colour.
struct ShapeInstance {
  float row[3][4];
  float r, g, b;
};

/// The instances of one shape, consecutive in SceneDrawList::instances().
struct SceneBatch {
  const ShapeMesh* shape = nullptr;
  std::size_t first = 0, count = 0;
};

class SceneDrawList {
 public:
  /// Every enabled, solid collider on an active object (triggers are
  /// invisible volumes and left out), by shape. Each object keeps one colour.
  void collect(const Engine& engine);

  const std::vector<SceneBatch>& batches() const { return batches_; }
  const std::vector<ShapeInstance>& instances() const { return instances_; }
  /// Bounds of what is drawn (false when nothing is).
  bool bounds(Vec3& lo, Vec3& hi) const;
  /// Every triangle in world space (three vertices each), as drawn.
  std::vector<SceneVertex> triangles() const;
  /// Shapes made so far.
  std::size_t shapeCount() const { return shapes_.size(); }

 private:
  using Key = std::tuple<int, int, int, const void*, std::uint64_t>;  // kind, axis, proportion, mesh, version
  const ShapeMesh& shape(const Key& key, const std::function<void(ShapeMesh&)>& make);

  std::map<Key, std::unique_ptr<ShapeMesh>> shapes_;
  std::vector<std::pair<const ShapeMesh*, ShapeInstance>> drawn_;  // this frame's, before sorting
  std::vector<SceneBatch> batches_;
  std::vector<ShapeInstance> instances_;
  Vec3 lo_{}, hi_{};
  bool any_ = false;
  std::uint64_t nextId_ = 1;
  std::uint64_t collects_ = 0;
};

/// Triangles of every enabled, solid collider on an active object, in world
/// space (SceneDrawList's, expanded).
std::vector<SceneVertex> buildSceneMesh(const Engine& engine);

/// The main camera's view (its pose, field of view and planes) if there is one, else a view from above and
/// behind that frames `mesh` (or `list`).
CameraView chooseCamera(const Engine& engine, const std::vector<SceneVertex>& mesh);
CameraView chooseCamera(const Engine& engine, const SceneDrawList& list);

/// World to clip space for a screen of the given width / height.
Mat4 viewProjection(const CameraView& view, float aspect);

}  // namespace vantor
