#pragma once
// The shapes the desktop draws, each tessellated once in its own unit space
// and then drawn many times, each time with a transform of its own: a box, a
// sphere, a cylinder, a cone, a rock, a muzzle flash, a capsule per size and
// a triangle mesh per mesh collider. Plain data, no GL: the renderer uploads
// a mesh the first time it sees it, and again when its revision changes.
//
// Every mesh's triangles face outward (a triangle (a, b, c) faces the side
// that cross(b - a, c - a) points to), so closed meshes can have their back
// faces culled.

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/engine/math.h"

namespace vantor {

class MeshCollider;

struct MeshVertex {
  float x, y, z;
  float nx, ny, nz;
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle
  Vec3 lo{}, hi{};                     // bounds in the mesh's own space
  bool twoSided = false;               // no back faces to cull (open or of unknown winding)
  std::uint32_t revision = 0;          // changes whenever the mesh is replaced
};

using MeshId = std::uint32_t;

/// How finely a round shape is tessellated: near ones finer, far ones coarser.
enum class Detail : std::uint8_t { Near, Far };

class MeshLibrary {
 public:
  MeshLibrary();

  // Unit shapes, centred on the origin unless said otherwise.
  MeshId box() const { return box_; }  // 1 x 1 x 1
  MeshId sphere(Detail d) const { return d == Detail::Near ? sphere_ : sphereFar_; }  // radius 1
  MeshId cylinder() const { return cylinder_; }  // radius 1, height 1 along Y
  MeshId cone() const { return cone_; }          // radius 1 at y = 0, apex at y = 1
  MeshId rock() const { return rock_; }          // a lumpy ball of radius about 1
  MeshId flash() const { return flash_; }        // a star of crossed blades along +Z, length 1
  /// A disc of radius 1 facing up on y = 0 for blob shadows: each vertex's
  /// normal y is how dark it is (1 at the middle, 0 at the rim).
  MeshId shadow() const { return shadow_; }
  /// A capsule of that radius and total height along Y, centred (sizes kept to the millimetre).
  MeshId capsule(float radius, float height, Detail d);
  /// The triangles of a mesh collider in its object's space (its centre
  /// applied), made again when the collider's mesh changed.
  MeshId meshOf(const MeshCollider& collider);

  const Mesh& operator[](MeshId id) const { return meshes_[id]; }
  std::size_t size() const { return meshes_.size(); }

  /// Marks the start of a frame; shapes of sizes and colliders not asked for
  /// in the last few hundred frames are dropped (their slots are reused).
  void beginFrame();

 private:
  MeshId add(Mesh m);
  void drop(MeshId id);
  struct Kept {
    MeshId id;
    std::uint64_t usedFrame;
    std::uint64_t version;
  };
  std::vector<Mesh> meshes_;
  std::vector<MeshId> free_;
  std::map<std::tuple<int, int, int>, Kept> capsules_;
  std::map<std::uint64_t, Kept> colliderMeshes_;  // by the collider's handle
  std::uint64_t frame_ = 0;
  std::uint32_t nextRevision_ = 1;
  MeshId box_, sphere_, sphereFar_, cylinder_, cone_, rock_, flash_, shadow_;
};

}  // namespace vantor
