/*
 * Tests rays, swept spheres and resting spheres against spheres, boxes and capsules with closed
 * formulas. A sphere swept against a round shape becomes a ray against that shape grown by the
 * sphere's radius; boxes are solved in their own frame and the result is turned back to world
 * space. Directions must be unit length, because the sphere formula relies on it and t is read as
 * a distance. The output argument is written only when a function returns true.
 */
#include "platform/physics/primitives.h"

#include <cmath>
#include <limits>

namespace vantor::physics_detail {

namespace {

// Compared with squared lengths as well as plain ones, so the tolerance varies: closestOnSegment
// treats a segment shorter than about 0.0003 as a point.
constexpr float kEps = 1e-7f;

float comp(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void setComp(Vec3& v, int i, float x) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = x; }
Vec3 axisVec(int i, float s) {
  Vec3 v{};
  setComp(v, i, s);
  return v;
}

// Solves t² + 2bt + cc = 0 for the nearer root. With radius 1 at the origin and a ray from (-3, 0,
// 0) along +x, b = -3, cc = 8 and disc = 1, so t = 2. A start exactly on the surface counts as
// inside.
bool raySphere(Vec3 c, float r, Vec3 o, Vec3 d, float maxT, PrimitiveHit& hit) {
  Vec3 m = o - c;
  float b = dot(m, d), cc = dot(m, m) - r * r;
  if (cc <= 0) return false;  // starts inside
  if (b > 0) return false;    // points away
  float disc = b * b - cc;
  if (disc < 0) return false;
  float t = -b - std::sqrt(disc);
  if (t < 0 || t > maxT) return false;
  hit.t = t;
  hit.normal = (m + d * t).normalized();
  hit.point = c + hit.normal * r;
  return true;
}

Vec3 closestOnSegment(Vec3 a, Vec3 b, Vec3 p) {
  Vec3 ab = b - a;
  float l2 = ab.lengthSquared();
  if (l2 < kEps) return a;
  float s = std::clamp(dot(p - a, ab) / l2, 0.0f, 1.0f);
  return a + ab * s;
}

bool rayCapsule(Vec3 a, Vec3 b, float r, Vec3 o, Vec3 d, float maxT, PrimitiveHit& hit) {
  // The whole capsule is checked first: a start in its middle part lies outside both end spheres
  // and would otherwise hit one of them from within.
  if ((o - closestOnSegment(a, b, o)).lengthSquared() <= r * r) return false;  // starts inside
  bool found = false;
  PrimitiveHit best;
  best.t = std::numeric_limits<float>::infinity();
  Vec3 ab = b - a;
  float len = ab.length();
  if (len > kEps) {
    Vec3 u = ab / len;
    Vec3 m = o - a;
    // With the part along the axis removed, the cylinder becomes a circle and the quadratic gives
    // its entry.
    Vec3 dp = d - u * dot(d, u), mp = m - u * dot(m, u);
    float A = dot(dp, dp), B = 2 * dot(mp, dp), C = dot(mp, mp) - r * r;
    float disc = B * B - 4 * A * C;
    // A ray parallel to the axis makes A nearly 0; it can enter only through an end sphere.
    if (A > kEps && disc >= 0) {
      float t = (-B - std::sqrt(disc)) / (2 * A);
      float s = dot(m + d * t, u);
      // Past either end of the segment the endless cylinder is not part of the capsule, and the
      // end spheres decide.
      if (t >= 0 && t <= maxT && s >= 0 && s <= len) {
        found = true;
        best.t = t;
        best.normal = (mp + dp * t) / r;
        best.point = a + u * s + best.normal * r;
      }
    }
  }
  for (Vec3 c : {a, b}) {
    PrimitiveHit h;
    if (raySphere(c, r, o, d, maxT, h) && h.t < best.t) {
      best = h;
      found = true;
    }
  }
  if (found) hit = best;
  return found;
}

// Slab test in the box's frame; `axis` and `sign` name the face entered.
bool raySlabs(Vec3 o, Vec3 d, Vec3 h, float& tmin, float& tmax, int& axis, float& sign) {
  tmin = -std::numeric_limits<float>::infinity();
  tmax = std::numeric_limits<float>::infinity();
  axis = 0;
  sign = 1;
  for (int i = 0; i < 3; ++i) {
    float oi = comp(o, i), di = comp(d, i), hi = comp(h, i);
    // A ray parallel to this slab stays within it or outside it for its whole length, so there is
    // nothing to divide.
    if (std::fabs(di) < kEps) {
      if (std::fabs(oi) > hi) return false;
      continue;
    }
    float t1 = (-hi - oi) / di, t2 = (hi - oi) / di;
    // Moving up the axis enters through the negative face, so the normal is -1; swapped distances
    // mean the opposite direction and face.
    float s = -1;
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  return true;
}

bool rayBox(const Primitive& p, Vec3 o, Vec3 d, float maxT, PrimitiveHit& hit) {
  Quat inv = p.rotation.inverse();
  // Rotation keeps lengths, so t found in the box's frame also holds in world space.
  Vec3 lo = inv * (o - p.centre), ld = inv * d;
  float tmin, tmax, sign;
  int axis;
  if (!raySlabs(lo, ld, p.half, tmin, tmax, axis, sign)) return false;
  if (tmin < 0 || tmin > maxT) return false;  // behind, or starts inside
  hit.t = tmin;
  hit.normal = p.rotation * axisVec(axis, sign);
  hit.point = o + d * tmin;
  return true;
}

// A sphere swept against a box: the box grown by r, then the edges and
// corners of that rounded box as capsules.
bool sweepBox(const Primitive& p, Vec3 o, Vec3 d, float r, float maxT, PrimitiveHit& hit) {
  Quat inv = p.rotation.inverse();
  Vec3 lo = inv * (o - p.centre), ld = inv * d;
  Vec3 h = p.half;
  float tmin, tmax, sign;
  int axis;
  if (!raySlabs(lo, ld, h + Vec3{r, r, r}, tmin, tmax, axis, sign)) return false;
  if (tmax < 0 || tmin > maxT) return false;
  float t0 = std::max(tmin, 0.0f);
  Vec3 q = lo + ld * t0;
  // Counts the axes on which the centre at entry lies beyond the real box: one is a face, two an
  // edge, three a corner. With half extents 1 and r 0.5, (1.5, 0.2, 0) is a face and (1.5, 1.3, 0)
  // the edge along z.
  int outside[3], n = 0;
  for (int i = 0; i < 3; ++i)
    if (std::fabs(comp(q, i)) > comp(h, i)) outside[n++] = i;
  if (n <= 1 && tmin >= 0) {
    hit.t = tmin;
    Vec3 ln = axisVec(axis, sign);
    hit.normal = p.rotation * ln;
    hit.point = p.centre + p.rotation * (q - ln * r);
    return true;
  }
  if (n <= 1) return false;  // starts inside the rounded box: an overlap, not a sweep hit
  Vec3 corner{};
  for (int i = 0; i < 3; ++i) setComp(corner, i, comp(q, i) < 0 ? -comp(h, i) : comp(h, i));
  bool found = false;
  PrimitiveHit best;
  best.t = std::numeric_limits<float>::infinity();
  for (int k = 0; k < 3; ++k) {
    bool isOutside = false;
    for (int j = 0; j < n; ++j) isOutside = isOutside || outside[j] == k;
    // In a corner region the three edges that meet there are tried and the nearest hit wins.
    if (n == 2 && isOutside) continue;  // an edge region: only the edge along the inside axis
    Vec3 e0 = corner, e1 = corner;
    setComp(e0, k, -comp(h, k));
    setComp(e1, k, comp(h, k));
    PrimitiveHit c;
    if (rayCapsule(e0, e1, r, lo, ld, maxT, c) && c.t < best.t) {
      best = c;
      found = true;
    }
  }
  // The grown box has sharp corners: with r 0.5 its edge lies about 0.71 from the real one, so a
  // sphere can cross it without touching.
  if (!found) return false;
  hit.t = best.t;
  hit.normal = p.rotation * best.normal;
  hit.point = p.centre + p.rotation * (best.point - best.normal * r);
  return true;
}

}  // namespace

bool rayPrimitive(const Primitive& p, Vec3 o, Vec3 d, float maxT, PrimitiveHit& hit) {
  switch (p.kind) {
    case Primitive::Kind::Sphere: return raySphere(p.centre, p.radius, o, d, maxT, hit);
    case Primitive::Kind::Box: return rayBox(p, o, d, maxT, hit);
    case Primitive::Kind::Capsule: return rayCapsule(p.a, p.b, p.radius, o, d, maxT, hit);
  }
  return false;
}

// Only the round shapes need the shift at the end, since sweepBox already returns a surface point.
// Radius 1 swept by 0.5 from (-5, 0, 0) along +x hits at t = 3.5, and the point moves from x =
// -1.5 to -1.
bool sweepSpherePrimitive(const Primitive& p, Vec3 o, Vec3 d, float r, float maxT, PrimitiveHit& hit) {
  bool ok = false;
  switch (p.kind) {
    case Primitive::Kind::Sphere: ok = raySphere(p.centre, p.radius + r, o, d, maxT, hit); break;
    case Primitive::Kind::Capsule: ok = rayCapsule(p.a, p.b, p.radius + r, o, d, maxT, hit); break;
    case Primitive::Kind::Box: return sweepBox(p, o, d, r, maxT, hit);
  }
  if (ok) hit.point = hit.point - hit.normal * r;  // from the grown shape back to its surface
  return ok;
}

bool overlapPrimitive(const Primitive& p, Vec3 c, float r, Vec3& point) {
  switch (p.kind) {
    case Primitive::Kind::Sphere: {
      Vec3 m = c - p.centre;
      if (m.lengthSquared() > (p.radius + r) * (p.radius + r)) return false;
      // A centre inside the shape is its own nearest point, which also keeps a zero vector from
      // being normalized.
      point = m.lengthSquared() <= p.radius * p.radius ? c : p.centre + m.normalized() * p.radius;
      return true;
    }
    case Primitive::Kind::Capsule: {
      Vec3 q = closestOnSegment(p.a, p.b, c);
      Vec3 m = c - q;
      if (m.lengthSquared() > (p.radius + r) * (p.radius + r)) return false;
      point = m.lengthSquared() <= p.radius * p.radius ? c : q + m.normalized() * p.radius;
      return true;
    }
    case Primitive::Kind::Box: {
      Quat inv = p.rotation.inverse();
      Vec3 l = inv * (c - p.centre);
      Vec3 q{std::clamp(l.x, -p.half.x, p.half.x), std::clamp(l.y, -p.half.y, p.half.y),
             std::clamp(l.z, -p.half.z, p.half.z)};
      if ((l - q).lengthSquared() > r * r) return false;
      point = p.centre + p.rotation * q;
      return true;
    }
  }
  return false;
}

}  // namespace vantor::physics_detail
