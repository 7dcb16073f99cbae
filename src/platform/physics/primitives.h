#pragma once
// Exact ray, swept-sphere and overlap tests against the primitive collider
// shapes in world space. The physics world uses the library's broad phase to
// find candidates and these for the shapes themselves: they are exact, and
// several times faster than the general convex cast.

#include <cstdint>

#include "platform/engine/math.h"

namespace vantor::physics_detail {

struct Primitive {
  enum class Kind : std::uint8_t { Sphere, Box, Capsule };
  Kind kind = Kind::Sphere;
  Vec3 centre{};  // sphere and box
  Quat rotation{};  // box
  Vec3 half{};      // box half extents
  Vec3 a{}, b{};    // capsule segment ends
  float radius = 0;  // sphere and capsule
};

struct PrimitiveHit {
  float t = 0;   // distance along the unit direction
  Vec3 normal{};  // surface normal at the hit, unit
  Vec3 point{};   // point on the primitive's surface
};

/// A ray from `o` along unit `d`, at most `maxT`; a ray that starts inside misses.
bool rayPrimitive(const Primitive& p, Vec3 o, Vec3 d, float maxT, PrimitiveHit& hit);
/// A sphere of radius `r` swept from `o` along unit `d`; one that starts
/// touching or inside is not reported here (see overlapPrimitive).
bool sweepSpherePrimitive(const Primitive& p, Vec3 o, Vec3 d, float r, float maxT, PrimitiveHit& hit);
/// The sphere (c, r) touches or overlaps the primitive; `point` is the
/// primitive's point nearest to c.
bool overlapPrimitive(const Primitive& p, Vec3 c, float r, Vec3& point);

}  // namespace vantor::physics_detail
