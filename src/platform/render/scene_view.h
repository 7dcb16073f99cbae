#pragma once
// What the desktop draws of the running scene: every collider as a flat-shaded
// proxy of its shape, seen from the main camera (Engine::mainCamera) or,
// without one, from a fixed view above and behind the scene. Plain data, no drawing here,
// so it is testable without a window.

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

/// Triangles of every enabled, solid collider on an active object (triggers are
/// invisible volumes and left out). Each object keeps one colour.
std::vector<SceneVertex> buildSceneMesh(const Engine& engine);

/// The main camera's view (its pose, field of view and planes) if there is one, else a view from above and
/// behind that frames `mesh`.
CameraView chooseCamera(const Engine& engine, const std::vector<SceneVertex>& mesh);

/// World to clip space for a screen of the given width / height.
Mat4 viewProjection(const CameraView& view, float aspect);

}  // namespace vantor
