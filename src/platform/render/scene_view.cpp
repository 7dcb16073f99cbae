#include "platform/render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/anim/pose.h"
#include "platform/engine/camera.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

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

}  // namespace

namespace {

// An affine map: world = axes[0] * x + axes[1] * y + axes[2] * z + origin.
struct Affine {
  Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  Vec3 origin{};
  Vec3 apply(Vec3 p) const { return axes[0] * p.x + axes[1] * p.y + axes[2] * p.z + origin; }
  Vec3 turn(Vec3 d) const { return axes[0] * d.x + axes[1] * d.y + axes[2] * d.z; }
  Affine operator*(const Affine& o) const {
    return {{turn(o.axes[0]), turn(o.axes[1]), turn(o.axes[2])}, apply(o.origin)};
  }
  static Affine of(const Transform& t) {
    Vec3 o = t.transformPoint({});
    return {{t.transformPoint(Vec3::right()) - o, t.transformPoint(Vec3::up()) - o, t.transformPoint(Vec3::forward()) - o},
            o};
  }
  static Affine scaled(Vec3 s, Vec3 at) { return {{{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}}, at}; }
  static Affine turned(Quat q, Vec3 at) { return {{q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()}, at}; }
};

// The stance as a change of the drawn shape in world space, about the feet.
Affine stanceChange(Stance stance, const Transform& root) {
  const Vec3 feet = root.position();
  switch (stance) {
    case Stance::Crouched: return Affine::scaled({1, 0.6f, 1}, {0, feet.y * 0.4f, 0});
    case Stance::Dead: {
      Affine fall = Affine::turned(Quat::angleAxis(90, root.right()), {});
      fall.origin = feet - fall.turn(feet) + Vec3{0, 0.3f, 0};
      return fall;
    }
    default: return {};
  }
}

Vec3 stanceColour(Stance stance, Vec3 colour) {
  switch (stance) {
    case Stance::Dead: return colour * 0.35f;
    case Stance::Walking: return lerp(colour, {0.3f, 0.8f, 0.3f}, 0.35f);
    case Stance::Running: return lerp(colour, {1.0f, 0.6f, 0.1f}, 0.5f);
    case Stance::Shooting: return lerp(colour, {1.0f, 0.15f, 0.1f}, 0.6f);
    default: return colour;
  }
}

// Round shapes are drawn with this many sides, and rings on each end cap.
constexpr int kSides = 8, kCapRings = 2;

void bound(ShapeMesh& m) {
  if (m.vertices.empty()) return;
  m.lo = m.hi = {m.vertices[0].x, m.vertices[0].y, m.vertices[0].z};
  for (const ShapeVertex& v : m.vertices) {
    m.lo = {std::min(m.lo.x, v.x), std::min(m.lo.y, v.y), std::min(m.lo.z, v.z)};
    m.hi = {std::max(m.hi.x, v.x), std::max(m.hi.y, v.y), std::max(m.hi.z, v.z)};
  }
}

// Triangles of their own (each with its face normal), from a soup.
void fill(ShapeMesh& out, const TriangleSoup& soup) {
  const auto count = static_cast<int>(soup.vertices.size());
  for (std::size_t i = 0; i + 2 < soup.indices.size() && out.vertices.size() + 3 <= 65535; i += 3) {
    int ia = soup.indices[i], ib = soup.indices[i + 1], ic = soup.indices[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || ia >= count || ib >= count || ic >= count) continue;
    Vec3 a = soup.vertices[static_cast<std::size_t>(ia)], b = soup.vertices[static_cast<std::size_t>(ib)],
         c = soup.vertices[static_cast<std::size_t>(ic)];
    Vec3 n = cross(b - a, c - a).normalized();
    for (Vec3 p : {a, b, c}) {
      out.indices.push_back(static_cast<std::uint16_t>(out.vertices.size()));
      out.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
    }
  }
  bound(out);
}

// A unit cube centred on the origin: four corners and a normal per face.
void makeBox(ShapeMesh& out) {
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      auto base = static_cast<std::uint16_t>(out.vertices.size());
      for (int k = 0; k < 4; ++k) {
        float c[3];
        c[axis] = 0.5f * side;
        c[(axis + 1) % 3] = (k == 1 || k == 2) ? 0.5f : -0.5f;
        c[(axis + 2) % 3] = k >= 2 ? 0.5f : -0.5f;
        float n[3] = {0, 0, 0};
        n[axis] = side;
        out.vertices.push_back({c[0], c[1], c[2], n[0], n[1], n[2]});
      }
      for (int k : {0, 1, 2, 0, 2, 3}) out.indices.push_back(static_cast<std::uint16_t>(base + k));
    }
  bound(out);
}

// A capsule of radius 1 along `axis` (a sphere when halfCylinder is 0), with
// smooth normals: rings of kSides from one pole to the other.
void makeRound(ShapeMesh& out, int axis, float halfCylinder) {
  auto place = [&](float along, float across, float angle, Vec3 normal) {
    float u = across * std::cos(angle), w = across * std::sin(angle);
    Vec3 p = axis == 0 ? Vec3{along, u, w} : axis == 2 ? Vec3{u, w, along} : Vec3{u, along, w};
    Vec3 n = axis == 0 ? Vec3{normal.y, normal.x, normal.z} : axis == 2 ? Vec3{normal.x, normal.z, normal.y} : normal;
    out.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  };
  // Poles first, then the rings: the top cap down to its rim, the bottom cap from its rim down.
  place(halfCylinder + 1, 0, 0, {0, 1, 0});
  place(-halfCylinder - 1, 0, 0, {0, -1, 0});
  int rings = 0;
  for (int end = 0; end < 2; ++end)
    for (int k = 1; k <= kCapRings; ++k, ++rings) {
      float phi = 0.5f * kPi * static_cast<float>(end ? kCapRings - k + 1 : k) / kCapRings;
      if (end && k == 1 && halfCylinder <= 0) {
        --rings;  // a sphere shares its rim
        continue;
      }
      float y = std::cos(phi) * (end ? -1.0f : 1.0f), r = std::sin(phi);
      for (int j = 0; j < kSides; ++j) {
        float a = 2 * kPi * static_cast<float>(j) / kSides;
        place(y + (end ? -halfCylinder : halfCylinder), r, a, Vec3{r * std::cos(a), y, r * std::sin(a)});
      }
    }
  auto at = [](int ring, int j) { return static_cast<std::uint16_t>(2 + ring * kSides + (j % kSides)); };
  auto tri = [&](std::uint16_t a, std::uint16_t b, std::uint16_t c) { out.indices.insert(out.indices.end(), {a, b, c}); };
  for (int j = 0; j < kSides; ++j) {
    tri(0, at(0, j), at(0, j + 1));
    tri(1, at(rings - 1, j + 1), at(rings - 1, j));
    for (int ring = 0; ring + 1 < rings; ++ring) {
      tri(at(ring, j), at(ring + 1, j), at(ring + 1, j + 1));
      tri(at(ring, j), at(ring + 1, j + 1), at(ring, j + 1));
    }
  }
  bound(out);
}

}  // namespace

const ShapeMesh& SceneDrawList::shape(const Key& key, const std::function<void(ShapeMesh&)>& make) {
  auto& slot = shapes_[key];
  if (!slot) {
    slot = std::make_unique<ShapeMesh>();
    slot->id = nextId_++;
    make(*slot);
  }
  slot->usedIn = collects_;
  return *slot;
}

void SceneDrawList::collect(const Engine& engine) {
  drawn_.clear();
  any_ = false;
  ++collects_;
  auto add = [&](const ShapeMesh& mesh, const Affine& w, Vec3 colour) {
    ShapeInstance in{};
    for (int r = 0; r < 3; ++r) {
      auto get = [r](Vec3 v) { return r == 0 ? v.x : r == 1 ? v.y : v.z; };
      in.row[r][0] = get(w.axes[0]);
      in.row[r][1] = get(w.axes[1]);
      in.row[r][2] = get(w.axes[2]);
      in.row[r][3] = get(w.origin);
    }
    in.r = colour.x, in.g = colour.y, in.b = colour.z;
    drawn_.emplace_back(&mesh, in);
    // The bounds: the corners of the shape's own box through the transform.
    for (int k = 0; k < 8; ++k) {
      Vec3 p = w.apply({k & 1 ? mesh.hi.x : mesh.lo.x, k & 2 ? mesh.hi.y : mesh.lo.y, k & 4 ? mesh.hi.z : mesh.lo.z});
      if (!any_) lo_ = hi_ = p, any_ = true;
      lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)};
      hi_ = {std::max(hi_.x, p.x), std::max(hi_.y, p.y), std::max(hi_.z, p.z)};
    }
  };
  std::vector<Collider*> found;
  const std::vector<Collider*>* colliders = nullptr;
  if (auto* physics = engine.findSystem<PhysicsWorld>())
    colliders = &physics->colliders();
  else
    colliders = &(found = engine.findAll<Collider>());
  for (Collider* c : *colliders) {
    if (c->isTrigger || !c->enabled()) continue;
    Affine object = Affine::of(c->transform());
    const ShapeMesh* mesh = nullptr;
    Affine local;
    switch (c->shape()) {
      case ColliderShape::Box: {
        auto& b = static_cast<BoxCollider&>(*c);
        mesh = &shape({0, 0, 0, nullptr, 0}, makeBox);
        local = Affine::scaled(b.size, b.center);
        break;
      }
      case ColliderShape::Sphere: {
        auto& sp = static_cast<SphereCollider&>(*c);
        float r = std::fabs(sp.radius);
        mesh = &shape({1, 0, 0, nullptr, 0}, [](ShapeMesh& m) { makeRound(m, 1, 0); });
        local = Affine::scaled({r, r, r}, sp.center);
        break;
      }
      case ColliderShape::Capsule: {
        auto& cap = static_cast<CapsuleCollider&>(*c);
        float r = std::fabs(cap.radius);
        if (r < 1e-6f) continue;
        // Capsules of one proportion (to a 64th of the radius) share a shape.
        float cylinder = std::max(std::fabs(cap.height) * 0.5f - r, 0.0f) / r;
        int steps = static_cast<int>(std::lround(std::min(cylinder, 1e4f) * 64));
        int axis = cap.axis();
        mesh = &shape({2, axis, steps, nullptr, 0},
                      [&](ShapeMesh& m) { makeRound(m, axis, static_cast<float>(steps) / 64); });
        local = Affine::scaled({r, r, r}, cap.center);
        break;
      }
      case ColliderShape::Mesh: {
        auto& mc = static_cast<MeshCollider&>(*c);
        HandleTable::Id id = mc.handleId();
        std::uint64_t who = (std::uint64_t{id.slot} << 32) | id.gen;
        mesh = &shape({3, 0, 0, reinterpret_cast<const void*>(who), mc.meshVersion()}, [&](ShapeMesh& m) {
          if (!mc.meshValid()) return;
          TriangleSoup soup;
          soup.vertices = mc.vertices;
          soup.indices = mc.triangles;
          fill(m, soup);
        });
        local = Affine::scaled(Vec3::one(), mc.center);
        break;
      }
    }
    if (!mesh || mesh->vertices.empty()) continue;
    Affine world = object * local;
    Vec3 colour = colourFor(*c);
    if (Pose* pose = c->object().getComponentInParent<Pose>()) {
      Stance stance = pose->stance();
      world = stanceChange(stance, pose->transform()) * world;
      colour = stanceColour(stance, colour);
    }
    add(*mesh, world, colour);
  }
  // A mesh collider's shape goes with it (the primitives' stay: there are three of them and a few capsules).
  std::erase_if(shapes_, [&](const auto& kv) { return std::get<0>(kv.first) == 3 && kv.second->usedIn != collects_; });
  // One batch per shape, in the order the shapes were made.
  std::stable_sort(drawn_.begin(), drawn_.end(), [](auto& a, auto& b) { return a.first->id < b.first->id; });
  batches_.clear();
  instances_.clear();
  for (auto& [mesh, in] : drawn_) {
    if (batches_.empty() || batches_.back().shape != mesh) batches_.push_back({mesh, instances_.size(), 0});
    instances_.push_back(in);
    ++batches_.back().count;
  }
}

bool SceneDrawList::bounds(Vec3& lo, Vec3& hi) const {
  lo = lo_;
  hi = hi_;
  return any_;
}

std::vector<SceneVertex> SceneDrawList::triangles() const {
  std::vector<SceneVertex> out;
  for (const SceneBatch& b : batches_) {
    const auto& verts = b.shape->vertices;
    for (std::size_t i = b.first; i < b.first + b.count; ++i) {
      const ShapeInstance& in = instances_[i];
      auto world = [&](const ShapeVertex& v) {
        auto row = [&](int r) { return in.row[r][0] * v.x + in.row[r][1] * v.y + in.row[r][2] * v.z + in.row[r][3]; };
        return Vec3{row(0), row(1), row(2)};
      };
      const auto& index = b.shape->indices;
      for (std::size_t k = 0; k + 2 < index.size(); k += 3) {
        Vec3 a = world(verts[index[k]]), bb = world(verts[index[k + 1]]), c = world(verts[index[k + 2]]);
        Vec3 n = cross(bb - a, c - a).normalized();
        for (Vec3 p : {a, bb, c}) out.push_back({p.x, p.y, p.z, n.x, n.y, n.z, in.r, in.g, in.b});
      }
    }
  }
  return out;
}

std::vector<SceneVertex> buildSceneMesh(const Engine& engine) {
  SceneDrawList list;
  list.collect(engine);
  return list.triangles();
}

namespace {

// A view from above and behind (toward -Z), looking down at the middle of the bounds.
CameraView overview(Vec3 lo, Vec3 hi) {
  CameraView v;
  Vec3 centre = (lo + hi) * 0.5f;
  float extent = std::max((hi - lo).length() * 0.5f, 1.0f);
  v.position = centre + Vec3{0, extent * 1.1f, -extent * 1.6f};
  v.rotation = Quat::lookRotation((centre - v.position).normalized());
  v.farPlane = std::max(1000.0f, extent * 8);
  return v;
}

bool sceneCamera(const Engine& engine, CameraView& v) {
  const Camera* cam = engine.mainCamera();
  if (!cam) return false;
  v.position = cam->transform().position();
  v.rotation = cam->transform().rotation();
  v.fovY = cam->fieldOfView;
  v.nearPlane = cam->nearClipPlane;
  v.farPlane = cam->farClipPlane;
  v.fromScene = true;
  return true;
}

}  // namespace

CameraView chooseCamera(const Engine& engine, const std::vector<SceneVertex>& mesh) {
  CameraView v;
  if (sceneCamera(engine, v)) return v;
  Vec3 lo{-5, 0, -5}, hi{5, 2, 5};
  if (!mesh.empty()) {
    lo = hi = {mesh[0].x, mesh[0].y, mesh[0].z};
    for (const auto& p : mesh) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  }
  return overview(lo, hi);
}

CameraView chooseCamera(const Engine& engine, const SceneDrawList& list) {
  CameraView v;
  if (sceneCamera(engine, v)) return v;
  Vec3 lo{-5, 0, -5}, hi{5, 2, 5};
  list.bounds(lo, hi);
  return overview(lo, hi);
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
