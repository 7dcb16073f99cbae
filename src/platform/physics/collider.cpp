/*
 * Ties colliders to the physics world as they are enabled, disabled and destroyed, and turns each
 * shape into world-space triangles appended to a shared soup. Boxes and round shapes are convex,
 * so their triangles go through addOutward, which fixes the winding from a point inside. Meshes
 * may be concave and keep their own winding, flipped under a mirroring scale.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics_world.h"

namespace vantor {

// Also takes itself out of the lists of the colliders it ignores, which would otherwise keep a
// dangling pointer.
Collider::~Collider() {
  if (world_) world_->remove(*this, true);
  for (Collider* other : ignored_) {
    auto& l = other->ignored_;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
}

void Collider::onEnable() { engine().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
  if (world_) world_->remove(*this, false);
}

namespace {

// Appends a triangle of a convex solid so that it faces away from `inside`;
// slivers are dropped.
void addOutward(TriangleSoup& out, Vec3 a, Vec3 b, Vec3 c, Vec3 inside) {
  Vec3 n = cross(b - a, c - a);
  // The cross product is twice the area long, so triangles under about 5e-7 square units are
  // dropped.
  if (n.lengthSquared() < 1e-12f) return;
  // Swapping two corners reverses the winding, so callers may pass corners in either order, even
  // under a mirroring transform.
  if (dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(b, c);
  int base = static_cast<int>(out.vertices.size());
  out.vertices.insert(out.vertices.end(), {a, b, c});
  out.indices.insert(out.indices.end(), {base, base + 1, base + 2});
}

Vec3 onAxis(int axis, float along, float u, float v) {
  switch (axis) {
    case 0: return {along, u, v};
    case 2: return {u, v, along};
    default: return {u, along, v};
  }
}

// A capsule (a sphere when halfCylinder is 0) as rings of a lat-long mesh, in world space.
void appendRoundSolid(const Transform& t, Vec3 centre, int axis, float radius, float halfCylinder, TriangleSoup& out) {
  constexpr int kSegments = 8, kCapRings = 3;
  std::vector<std::pair<float, float>> rings;  // axial offset, ring radius
  // Runs from the pole to the equator of one cap; the next loop goes from the equator to the other
  // pole. Radius 1 and half cylinder 1 give offsets 2, 1.87, 1.5, 1, then -1, -1.5, -1.87, -2.
  for (int k = 0; k <= kCapRings; ++k) {
    float phi = 0.5f * kPi * static_cast<float>(k) / kCapRings;
    rings.emplace_back(halfCylinder + radius * math::cos(phi), radius * math::sin(phi));
  }
  for (int k = 0; k <= kCapRings; ++k) {
    float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / kCapRings;
    rings.emplace_back(-halfCylinder + radius * math::cos(phi), radius * math::sin(phi));
  }
  auto point = [&](std::size_t ring, int seg) {
    float a = 2 * kPi * static_cast<float>(seg) / kSegments;
    auto [along, rr] = rings[ring];
    return t.transformPoint(centre + onAxis(axis, along, rr * math::cos(a), rr * math::sin(a)));
  };
  Vec3 inside = t.transformPoint(centre);
  // Joins neighbouring rings with two triangles per segment. Those that collapse at a pole, or
  // between a sphere's two coinciding equator rings, are dropped as slivers.
  for (std::size_t i = 0; i + 1 < rings.size(); ++i)
    for (int j = 0; j < kSegments; ++j) {
      Vec3 a = point(i, j), b = point(i, j + 1), c = point(i + 1, j), d = point(i + 1, j + 1);
      addOutward(out, a, b, c, inside);
      addOutward(out, b, d, c, inside);
    }
}

}  // namespace

void BoxCollider::appendTriangles(TriangleSoup& out) const {
  const Transform& t = transform();
  Vec3 h = size * 0.5f;
  Vec3 corner[8];
  for (int i = 0; i < 8; ++i)
    corner[i] = t.transformPoint(center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
  // Each face as two triangles of corner indices (bit 0: x, bit 1: y, bit 2: z).
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  Vec3 inside = t.transformPoint(center);
  // The four corners run around the face, so splitting along the first and third covers it without
  // overlap.
  for (auto& f : kFaces) {
    addOutward(out, corner[f[0]], corner[f[1]], corner[f[2]], inside);
    addOutward(out, corner[f[0]], corner[f[2]], corner[f[3]], inside);
  }
}

void SphereCollider::appendTriangles(TriangleSoup& out) const {
  appendRoundSolid(transform(), center, 1, std::fabs(radius), 0, out);
}

void CapsuleCollider::appendTriangles(TriangleSoup& out) const {
  float r = std::fabs(radius);
  // Height includes the caps: height 2 and radius 0.5 leave a half cylinder of 0.5, and a height
  // below the diameter gives a sphere.
  appendRoundSolid(transform(), center, axis(), r, std::max(std::fabs(height) * 0.5f - r, 0.0f), out);
}

// An empty triangle list passes.
bool MeshCollider::meshValid() const {
  if (triangles.size() % 3 != 0) return false;
  return std::all_of(triangles.begin(), triangles.end(),
                     [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < vertices.size(); });
}

void MeshCollider::appendTriangles(TriangleSoup& out) const {
  if (!meshValid()) return;
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  bool mirrored = s.x * s.y * s.z < 0;  // a mirroring scale turns the faces inside out
  // Taken before the vertices are added, since the mesh's indices start at 0: with 100 vertices
  // already in the soup, index 2 becomes 102.
  int base = static_cast<int>(out.vertices.size());
  for (Vec3 v : vertices) out.vertices.push_back(t.transformPoint(center + v));
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    int a = base + triangles[i], b = base + triangles[i + 1], c = base + triangles[i + 2];
    if (mirrored) std::swap(b, c);
    out.indices.insert(out.indices.end(), {a, b, c});
  }
}

// A new collider class needs its own line here for the registry to know it.
void registerPhysicsClasses(ClassRegistry& registry) {
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
  registry.add<CapsuleMover>();
}

}  // namespace vantor
