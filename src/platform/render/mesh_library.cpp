/*
 * Generates triangle meshes on the CPU and hands them out by id from a table of reusable slots.
 * The shape builders add vertices, pass corners through one function that settles the winding,
 * then have the bounds measured. The constructor makes the fixed shapes, while capsules and
 * collider meshes are made on first request and kept in two maps with the frame of their last use.
 * Advancing the frame is what ages those entries, so it has to happen once per frame for unused
 * ones to be dropped. A rising revision number marks every change of a slot's contents.
 */
#include "platform/render/mesh_library.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/math_functions.h"
#include "platform/physics/collider.h"

namespace vantor {

namespace {

constexpr std::uint64_t kKeepFrames = 600;  // ten seconds at 60 frames a second

std::uint32_t vertex(Mesh& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z});
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

Vec3 at(const Mesh& m, std::uint32_t i) {
  const MeshVertex& v = m.vertices[i];
  return {v.x, v.y, v.z};
}

// A triangle wound to face `outward`; degenerate ones (at the poles) are left out.
void triangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, Vec3 outward) {
  // The cross product's length is twice the area, so the cutoff leaves out triangles smaller than
  // about 5e-8. Callers may give the corners in either order as long as `outward` is on the right
  // side.
  Vec3 n = cross(at(m, b) - at(m, a), at(m, c) - at(m, a));
  if (n.lengthSquared() < 1e-14f) return;
  if (dot(n, outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

void bound(Mesh& m) {
  // An empty mesh keeps its zero bounds, as there is no vertex 0 to start from.
  if (m.vertices.empty()) return;
  m.lo = m.hi = at(m, 0);
  for (std::uint32_t i = 1; i < m.vertices.size(); ++i) {
    Vec3 p = at(m, i);
    m.lo = {std::min(m.lo.x, p.x), std::min(m.lo.y, p.y), std::min(m.lo.z, p.z)};
    m.hi = {std::max(m.hi.x, p.x), std::max(m.hi.y, p.y), std::max(m.hi.z, p.z)};
  }
}

// Each face gets four corners of its own, 24 in all, because a shared corner could hold only one
// face's normal. The bounds are left for the constructor to fill in.
Mesh boxMesh() {
  Mesh m;
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n{};
      (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = side;
      // Must not be parallel to n, or the cross product below would be zero: Y serves the X faces
      // and X serves the others.
      Vec3 u = axis == 0 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
      Vec3 v = cross(n, u);
      Vec3 c = n * 0.5f;
      std::uint32_t i0 = vertex(m, c - u * 0.5f - v * 0.5f, n), i1 = vertex(m, c + u * 0.5f - v * 0.5f, n);
      std::uint32_t i2 = vertex(m, c + u * 0.5f + v * 0.5f, n), i3 = vertex(m, c - u * 0.5f + v * 0.5f, n);
      triangle(m, i0, i1, i2, n);
      triangle(m, i0, i2, i3, n);
    }
  return m;
}

// Rings of a round solid along Y: each ring's height, radius and the Y part
// of its normal (the rest points outward from the axis).
struct Ring {
  float y, radius, ny, nr;
};

Mesh lathe(const std::vector<Ring>& rings, int segments) {
  Mesh m;
  // One column more than there are segments: the last repeats the first at a full turn, closing
  // the seam without wrapping indices.
  const auto cols = static_cast<std::uint32_t>(segments + 1);
  for (const Ring& r : rings)
    for (int j = 0; j <= segments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      float c = math::cos(a), s = math::sin(a);
      vertex(m, {r.radius * c, r.y, r.radius * s}, Vec3{r.nr * c, r.ny, r.nr * s}.normalized());
    }
  for (std::uint32_t i = 0; i + 1 < rings.size(); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      // Vertices lie ring by ring: with 12 segments there are 13 columns, so column 3 of ring 2 is
      // vertex 29.
      std::uint32_t a = i * cols + j, b = a + 1, c = a + cols, d = c + 1;
      Vec3 out{};
      // The sum of the four corner normals decides which way the quad faces, so rings may run up
      // or down. At a ring of radius 0 one of the two triangles collapses and is left out.
      for (std::uint32_t k : {a, b, c, d}) out += Vec3{m.vertices[k].nx, m.vertices[k].ny, m.vertices[k].nz};
      triangle(m, a, b, c, out);
      triangle(m, b, d, c, out);
    }
  bound(m);
  return m;
}

// Rings of a capsule (a sphere when halfCylinder is 0): a cap, the cylinder's two edges, the other cap.
std::vector<Ring> capsuleRings(float radius, float halfCylinder, int capRings) {
  std::vector<Ring> rings;
  for (int k = 0; k <= capRings; ++k) {
    // Phi runs from 0 at the top pole to a quarter turn at the equator; the second loop carries it
    // on to the bottom pole.
    float phi = 0.5f * kPi * static_cast<float>(k) / static_cast<float>(capRings);
    rings.push_back({halfCylinder + radius * math::cos(phi), radius * math::sin(phi), math::cos(phi), math::sin(phi)});
  }
  // A capsule repeats the equator at the cylinder's lower edge, while a sphere skips it because
  // both rings would coincide. With 4 cap rings that makes 10 rings for a capsule and 9 for a
  // sphere.
  for (int k = halfCylinder > 0 ? 0 : 1; k <= capRings; ++k) {
    float phi = 0.5f * kPi + 0.5f * kPi * static_cast<float>(k) / static_cast<float>(capRings);
    rings.push_back({-halfCylinder + radius * math::cos(phi), radius * math::sin(phi), math::cos(phi), math::sin(phi)});
  }
  return rings;
}

// A flat disc of `segments` at height y facing `ny` (+1 or -1).
void disc(Mesh& m, float y, float ny, int segments) {
  Vec3 n{0, ny, 0};
  // The disc has its own vertices even where it meets a side wall, so the rim keeps a hard edge in
  // the lighting.
  std::uint32_t centre = vertex(m, {0, y, 0}, n);
  std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
  for (int j = 0; j <= segments; ++j) {
    float a = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    vertex(m, {math::cos(a), y, math::sin(a)}, n);
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) triangle(m, centre, first + j, first + j + 1, n);
}

// With 12 segments the wall has 26 vertices and each cap 14, making 54.
Mesh cylinderMesh(int segments) {
  Mesh m = lathe({{0.5f, 1, 0, 1}, {-0.5f, 1, 0, 1}}, segments);
  disc(m, 0.5f, 1, segments);
  disc(m, -0.5f, -1, segments);
  bound(m);
  return m;
}

// The apex is a whole ring of coinciding vertices, each with the normal of its own direction, so
// the side shades smoothly around it.
Mesh coneMesh(int segments) {
  // The side's normals lean up by the slope (radius 1 over height 1).
  Mesh m = lathe({{1, 0, 1, 1}, {0, 1, 1, 1}}, segments);
  disc(m, 0, -1, segments);
  bound(m);
  return m;
}

// An icosahedron split once, its corners pushed in and out a little: flat-shaded facets.
Mesh rockMesh() {
  // The golden ratio: with it the twelve points below are the corners of a regular icosahedron.
  const float t = (1 + std::sqrt(5.0f)) / 2;
  std::vector<Vec3> p = {{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  std::vector<std::array<int, 3>> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                           {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                           {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                           {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (Vec3& v : p) v = v.normalized();
  std::map<std::pair<int, int>, int> mids;
  auto mid = [&](int a, int b) {
    // Ordering the pair lets both faces along an edge find the same midpoint. Separate copies
    // would be bumped by different amounts below and open cracks. The 30 edges add 30 points to
    // the 12 corners, and 20 faces become 80.
    auto key = std::minmax(a, b);
    auto [it, fresh] = mids.try_emplace(key, static_cast<int>(p.size()));
    if (fresh) p.push_back(((p[static_cast<std::size_t>(a)] + p[static_cast<std::size_t>(b)]) * 0.5f).normalized());
    return it->second;
  };
  std::vector<std::array<int, 3>> fine;
  for (auto f : faces) {
    int ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
    fine.push_back({f[0], ab, ca});
    fine.push_back({f[1], bc, ab});
    fine.push_back({f[2], ca, bc});
    fine.push_back({ab, bc, ca});
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    // A fixed lumpiness: the same rock every run.
    float k = math::sin(static_cast<float>(i) * 12.9898f) * 43758.5453f;
    // The fractional part is in 0 to 1, so a corner ends between 0.82 and 1.12 from the centre;
    // point 0 has a sine of 0 and gets 0.82.
    float bump = 0.82f + 0.3f * (k - std::floor(k));
    p[i] = p[i] * bump;
  }
  Mesh m;
  for (auto f : fine) {
    Vec3 a = p[static_cast<std::size_t>(f[0])], b = p[static_cast<std::size_t>(f[1])], c = p[static_cast<std::size_t>(f[2])];
    Vec3 n = cross(b - a, c - a).normalized();
    // The rock surrounds the origin, so a normal pointing against the sum of its corners points
    // inward and is turned round.
    if (dot(n, a + b + c) < 0) n = -n;
    // The three vertex calls may run in any order; each returns the index of its own vertex, so
    // the triangle comes out the same. Unshared vertices are what keep the facets flat.
    triangle(m, vertex(m, a, n), vertex(m, b, n), vertex(m, c, n), n);
  }
  bound(m);
  return m;
}

Mesh flashMesh() {
  Mesh m;
  m.twoSided = true;
  for (int k = 0; k < 3; ++k) {
    // Each blade extends to both sides of the axis, so steps of 60 degrees over half a turn give
    // six evenly spaced points.
    float a = kPi * static_cast<float>(k) / 3;
    Vec3 side{math::cos(a) * 0.22f, math::sin(a) * 0.22f, 0};
    Vec3 n = cross(side, Vec3::forward()).normalized();
    std::uint32_t base = vertex(m, {0, 0, 0}, n);
    // The blade is a kite: it starts at the origin, is widest at z = 0.3 with 0.22 to each side,
    // and closes at z = 1.
    std::uint32_t l = vertex(m, Vec3{0, 0, 0.3f} + side, n), tip = vertex(m, {0, 0, 1}, n);
    std::uint32_t r = vertex(m, Vec3{0, 0, 0.3f} - side, n);
    triangle(m, base, l, tip, n);
    triangle(m, base, tip, r, n);
  }
  bound(m);
  return m;
}

Mesh shadowMesh() {
  Mesh m;
  constexpr int kSegments = 16;
  std::uint32_t centre = vertex(m, {0, 0, 0}, {0, 1, 0});
  // Darkness falls from 1 at the centre to 0.85 at radius 0.55, then to 0 at the rim, giving a
  // dark core with a soft edge.
  for (auto [radius, dark] : {std::pair{0.55f, 0.85f}, std::pair{1.0f, 0.0f}})
    for (int j = 0; j < kSegments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / kSegments;
      vertex(m, {radius * math::cos(a), 0, radius * math::sin(a)}, {0, dark, 0});
    }
  // The winding needs a real direction, since the stored normals hold darkness and are zero at the
  // rim.
  const Vec3 up{0, 1, 0};
  for (std::uint32_t j = 0; j < kSegments; ++j) {
    // Indices wrap here instead of repeating a seam column: segment 15 joins back to 0. The centre
    // is vertex 0, the inner ring 1 to 16 and the outer ring 17 to 32.
    std::uint32_t next = (j + 1) % kSegments;
    std::uint32_t i0 = 1 + j, i1 = 1 + next, o0 = 1 + kSegments + j, o1 = 1 + kSegments + next;
    triangle(m, centre, i0, i1, up);
    triangle(m, i0, o0, o1, up);
    triangle(m, i0, o1, i1, up);
  }
  bound(m);
  return m;
}

Mesh capsuleMesh(float radius, float height, Detail d) {
  // A height of no more than twice the radius leaves no cylinder, and the result is a sphere of
  // that radius.
  float half = std::max(height * 0.5f - radius, 0.0f);
  Mesh m = lathe(capsuleRings(radius, half, d == Detail::Near ? 4 : 2), d == Detail::Near ? 14 : 7);
  return m;
}

Mesh colliderMesh(const MeshCollider& c) {
  Mesh m;
  m.twoSided = true;  // a mesh collider's winding is whatever its author made
  // The empty mesh is kept like any other, so it is not attempted again until the collider's mesh
  // version changes or the entry ages out.
  if (!c.meshValid()) return m;
  for (std::size_t i = 0; i + 2 < c.triangles.size(); i += 3) {
    Vec3 a = c.center + c.vertices[static_cast<std::size_t>(c.triangles[i])];
    Vec3 b = c.center + c.vertices[static_cast<std::size_t>(c.triangles[i + 1])];
    Vec3 cc = c.center + c.vertices[static_cast<std::size_t>(c.triangles[i + 2])];
    Vec3 n = cross(b - a, cc - a).normalized();
    triangle(m, vertex(m, a, n), vertex(m, b, n), vertex(m, cc, n), n);
  }
  bound(m);
  return m;
}

}  // namespace

// These ids are in neither map, so the sweep cannot drop them and they hold for the library's
// lifetime.
MeshLibrary::MeshLibrary() {
  box_ = add(boxMesh());
  bound(meshes_[box_]);
  sphere_ = add(lathe(capsuleRings(1, 0, 5), 12));
  sphereFar_ = add(lathe(capsuleRings(1, 0, 3), 8));
  cylinder_ = add(cylinderMesh(12));
  cone_ = add(coneMesh(12));
  rock_ = add(rockMesh());
  flash_ = add(flashMesh());
  shadow_ = add(shadowMesh());
}

// A reused slot also gets a new revision, which is how a holder of the old contents can tell them
// apart. Growing the table may move it, so a reference from operator[] must not be held across a
// call that can add a mesh.
MeshId MeshLibrary::add(Mesh m) {
  m.revision = nextRevision_++;
  if (!free_.empty()) {
    MeshId id = free_.back();
    free_.pop_back();
    meshes_[id] = std::move(m);
    return id;
  }
  meshes_.push_back(std::move(m));
  return static_cast<MeshId>(meshes_.size() - 1);
}

// The slot stays in the table, emptied, and its id goes up for reuse. The caller must remove its
// map entry too: dropping an id twice would hand one slot to two shapes.
void MeshLibrary::drop(MeshId id) {
  meshes_[id] = Mesh{};
  meshes_[id].revision = nextRevision_++;
  free_.push_back(id);
}

MeshId MeshLibrary::capsule(float radius, float height, Detail d) {
  auto mm = [](float v) { return static_cast<int>(std::lround(std::fabs(v) * 1000)); };
  auto key = std::make_tuple(mm(radius), mm(height), static_cast<int>(d));
  auto it = capsules_.find(key);
  if (it == capsules_.end()) {
    // Built from the rounded key rather than the arguments, so the mesh does not depend on which
    // of several near-equal sizes came first: 0.5004 and 0.4996 both give 0.5.
    float r = static_cast<float>(std::get<0>(key)) / 1000, h = static_cast<float>(std::get<1>(key)) / 1000;
    it = capsules_.emplace(key, Kept{add(capsuleMesh(r, h, d)), frame_, 0}).first;
  }
  it->second.usedFrame = frame_;
  return it->second.id;
}

MeshId MeshLibrary::meshOf(const MeshCollider& c) {
  const auto h = c.handleId();
  // The generation is part of the key, so a new collider in a reused handle slot does not get its
  // predecessor's mesh.
  const std::uint64_t key = (std::uint64_t{h.slot} << 32) | h.gen;
  auto it = colliderMeshes_.find(key);
  if (it != colliderMeshes_.end() && it->second.version != c.meshVersion()) {
    // The dropped id is the last on the free list, so the add below takes it straight back: the
    // collider keeps its id and only the revision changes.
    drop(it->second.id);
    colliderMeshes_.erase(it);
    it = colliderMeshes_.end();
  }
  if (it == colliderMeshes_.end()) it = colliderMeshes_.emplace(key, Kept{add(colliderMesh(c)), frame_, c.meshVersion()}).first;
  it->second.usedFrame = frame_;
  return it->second.id;
}

void MeshLibrary::beginFrame() {
  ++frame_;
  // Sweeping every 64th frame means an entry can outlive the limit a little: one last used in
  // frame 1 passes it in frame 602 and goes in frame 640. Ids of capsules and collider meshes
  // should therefore be asked for anew each frame.
  if (frame_ % 64 != 0) return;
  auto sweep = [&](auto& kept) {
    for (auto it = kept.begin(); it != kept.end();) {
      if (frame_ - it->second.usedFrame > kKeepFrames) {
        drop(it->second.id);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = kept.erase(it);
      } else {
        ++it;
      }
    }
  };
  sweep(capsules_);
  sweep(colliderMeshes_);
}

}  // namespace vantor
