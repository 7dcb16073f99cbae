#include "platform/render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/anim/pose.h"
#include "platform/engine/camera.h"
#include "platform/physics/collider.h"

namespace vantor {

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

Vec3 Mat4::project(Vec3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  return {x / w, y / w, z / w};
}

namespace {

// A steady colour per object name, so a moving object keeps its colour.
Vec3 colourFor(const Collider& c) {
  if (c.walkable) return {0.36f, 0.48f, 0.30f};
  if (c.isStatic) return {0.58f, 0.58f, 0.62f};
  std::uint32_t h = 2166136261u;
  for (char ch : c.object().name()) h = (h ^ static_cast<std::uint8_t>(ch)) * 16777619u;
  auto part = [&](int shift) { return 0.35f + 0.6f * static_cast<float>((h >> shift) & 0xFFu) / 255.0f; };
  return {part(0), part(8), part(16)};
}

// A character's stance on its collider proxies: crouched ones squat, dead
// ones lie on the ground, and the colour tells walking, running and shooting.
void applyStance(TriangleSoup& soup, Vec3& colour, Pose& pose) {
  const Stance stance = pose.stance();
  const Transform& root = pose.transform();
  const Vec3 feet = root.position();
  switch (stance) {
    case Stance::Crouched:
      for (Vec3& v : soup.vertices) v.y = feet.y + (v.y - feet.y) * 0.6f;
      break;
    case Stance::Dead: {
      Quat fall = Quat::angleAxis(90, root.right());
      for (Vec3& v : soup.vertices) v = feet + fall * (v - feet) + Vec3{0, 0.3f, 0};
      colour = colour * 0.35f;
      break;
    }
    case Stance::Walking: colour = lerp(colour, {0.3f, 0.8f, 0.3f}, 0.35f); break;
    case Stance::Running: colour = lerp(colour, {1.0f, 0.6f, 0.1f}, 0.5f); break;
    case Stance::Shooting: colour = lerp(colour, {1.0f, 0.15f, 0.1f}, 0.6f); break;
    case Stance::Standing: break;
  }
}

}  // namespace

std::vector<SceneVertex> buildSceneMesh(const Engine& engine) {
  std::vector<SceneVertex> out;
  TriangleSoup soup;
  for (Collider* c : engine.findAll<Collider>()) {
    if (c->isTrigger || !c->enabled()) continue;
    soup.vertices.clear();
    soup.indices.clear();
    c->appendTriangles(soup);
    Vec3 col = colourFor(*c);
    if (Pose* pose = c->object().getComponentInParent<Pose>()) applyStance(soup, col, *pose);
    const auto count = static_cast<int>(soup.vertices.size());
    for (std::size_t i = 0; i + 2 < soup.indices.size(); i += 3) {
      int ia = soup.indices[i], ib = soup.indices[i + 1], ic = soup.indices[i + 2];
      if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
      Vec3 a = soup.vertices[static_cast<std::size_t>(ia)], b = soup.vertices[static_cast<std::size_t>(ib)],
           cc = soup.vertices[static_cast<std::size_t>(ic)];
      Vec3 n = cross(b - a, cc - a).normalized();
      for (Vec3 p : {a, b, cc}) out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, col.x, col.y, col.z});
    }
  }
  return out;
}

CameraView chooseCamera(const Engine& engine, const std::vector<SceneVertex>& mesh) {
  CameraView v;
  if (const Camera* cam = engine.mainCamera()) {
    v.position = cam->transform().position();
    v.rotation = cam->transform().rotation();
    v.fovY = cam->fieldOfView;
    v.nearPlane = cam->nearClipPlane;
    v.farPlane = cam->farClipPlane;
    v.fromScene = true;
    return v;
  }
  Vec3 lo{-5, 0, -5}, hi{5, 2, 5};
  if (!mesh.empty()) {
    lo = hi = {mesh[0].x, mesh[0].y, mesh[0].z};
    for (const auto& p : mesh) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  Vec3 centre = (lo + hi) * 0.5f;
  float extent = std::max((hi - lo).length() * 0.5f, 1.0f);
  // Above and behind (toward -Z), looking down at the middle.
  v.position = centre + Vec3{0, extent * 1.1f, -extent * 1.6f};
  v.rotation = Quat::lookRotation((centre - v.position).normalized());
  v.farPlane = std::max(1000.0f, extent * 8);
  return v;
}

Mat4 viewProjection(const CameraView& view, float aspect) {
  Vec3 r = view.rotation * Vec3::right(), u = view.rotation * Vec3::up(), f = view.rotation * Vec3::forward();
  Mat4 v;
  // Rows are the camera's axes: x right, y up, z forward (depth grows forward).
  const Vec3 axes[3] = {r, u, f};
  for (int row = 0; row < 3; ++row) {
    v.m[0 * 4 + row] = axes[row].x;
    v.m[1 * 4 + row] = axes[row].y;
    v.m[2 * 4 + row] = axes[row].z;
    v.m[3 * 4 + row] = -dot(axes[row], view.position);
  }
  float n = view.nearPlane, fa = view.farPlane;
  float t = 1.0f / std::tan(view.fovY * kDeg2Rad * 0.5f);
  Mat4 p;
  p.m[0] = t / (aspect > 0 ? aspect : 1.0f);
  p.m[5] = t;
  p.m[10] = (fa + n) / (fa - n);
  p.m[11] = 1;
  p.m[14] = -2 * fa * n / (fa - n);
  p.m[15] = 0;
  return p * v;
}

}  // namespace vantor
