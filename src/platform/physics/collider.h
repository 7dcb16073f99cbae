#pragma once
// Colliders: the shapes that casts hit, that trigger volumes are made of, and
// that the navigation mesh is built from. A collider is a component; it takes
// part in the physics world while it is enabled on an active object, follows
// its object's world pose (parents included) and leaves with it. Its layer is
// the object's layer (0 to 31).
//
//   auto& wall = o.addComponent<BoxCollider>();
//   wall.size = {10, 3, 0.5f};
//   wall.isStatic = true;          // never moves; a navigation obstacle
//
// A move of its object is seen by the next query. The fields are read once
// per frame (at every query of the frame the collider was added in, so it can
// be set up after adding): call PhysicsWorld::syncTransforms() after changing
// one later within a frame. Its layer and trigger flag count at once.

#include <cstdint>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

class ClassRegistry;
class PhysicsWorld;
namespace physics_detail {
struct Body;
}

/// A set of layers, bit i for layer i.
using LayerMask = std::uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask layerBit(int layer) { return LayerMask{1} << layer; }

/// Triangles in world space. A triangle (a, b, c) faces the side that
/// cross(b - a, c - a) points to.
struct TriangleSoup {
  std::vector<Vec3> vertices;
  std::vector<int> indices;  // three per triangle
  std::size_t triangleCount() const { return indices.size() / 3; }
};

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule, Mesh };

/// Base of the collider components. Subclasses that override onEnable or
/// onDisable must call these.
class Collider : public Component {
 public:
  Vec3 center{};           // shape centre in the object's local space
  bool isTrigger = false;  // a volume: enter/exit events, no blocking, skipped by casts unless asked
  bool isStatic = false;   // never moves; an obstacle for the navigation build
  bool walkable = false;   // a navigation surface (counts as static too)

  Collider() = default;
  ~Collider() override;

  virtual ColliderShape shape() const = 0;
  /// Appends the surface in world space (used by the navigation build).
  virtual void appendTriangles(TriangleSoup& out) const = 0;

  /// Static or walkable.
  bool countsAsStatic() const { return isStatic || walkable; }
  /// Registered in the physics world (enabled on an active object).
  bool inWorld() const { return body_ != nullptr; }
  /// The world it is registered in, or nullptr.
  PhysicsWorld* world() const { return world_; }
  int layer() const { return object().layer(); }

  void onEnable() override;
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Collider::center))
        .field(VANTOR_FIELD(Collider::isTrigger))
        .field(VANTOR_FIELD(Collider::isStatic))
        .field(VANTOR_FIELD(Collider::walkable));
  }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  physics_detail::Body* body_ = nullptr;
  std::vector<Collider*> ignored_;  // contacts switched off with these (both sides keep the pair)
};

/// A box of `size` around `center`, turned and scaled with its object.
class BoxCollider : public Collider {
 public:
  Vec3 size = Vec3::one();

  ColliderShape shape() const override { return ColliderShape::Box; }
  void appendTriangles(TriangleSoup& out) const override;

  static void describe(auto& c) {
    Collider::describe(c);
    c.field(VANTOR_FIELD(BoxCollider::size));
  }
};

/// A sphere; a non-uniform scale takes its largest component.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape shape() const override { return ColliderShape::Sphere; }
  void appendTriangles(TriangleSoup& out) const override;

  static void describe(auto& c) {
    Collider::describe(c);
    c.field(VANTOR_FIELD(SphereCollider::radius));
  }
};

/// A capsule of total `height` (end caps included) along a local axis.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0: X, 1: Y, 2: Z

  ColliderShape shape() const override { return ColliderShape::Capsule; }
  void appendTriangles(TriangleSoup& out) const override;

  /// Axis index clamped to 0..2.
  int axis() const { return direction < 0 ? 0 : direction > 2 ? 2 : direction; }

  static void describe(auto& c) {
    Collider::describe(c);
    c.field(VANTOR_FIELD(CapsuleCollider::radius))
        .field(VANTOR_FIELD(CapsuleCollider::height))
        .field(VANTOR_FIELD(CapsuleCollider::direction));
  }
};

/// A static triangle mesh in the object's local space. An index out of range
/// or a count that is not a multiple of 3 leaves the collider without a shape
/// (and logs the object's path).
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;  // three indices per triangle

  /// Replaces the mesh.
  void setMesh(std::vector<Vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    meshChanged();
  }
  /// Call after editing `vertices` or `triangles` in place.
  void meshChanged() { ++meshVersion_; }
  std::uint64_t meshVersion() const { return meshVersion_; }
  /// The mesh is usable (indices in range, whole triangles).
  bool meshValid() const;

  ColliderShape shape() const override { return ColliderShape::Mesh; }
  void appendTriangles(TriangleSoup& out) const override;

  static void describe(auto& c) {
    Collider::describe(c);
    c.field(VANTOR_FIELD(MeshCollider::vertices)).field(VANTOR_FIELD(MeshCollider::triangles));
  }

 private:
  std::uint64_t meshVersion_ = 0;
};

/// Registers the collider classes and CapsuleMover under their C++ names.
void registerPhysicsClasses(ClassRegistry& registry);

}  // namespace vantor
