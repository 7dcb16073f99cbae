#pragma once
// An affine transform for drawing: where the unit axes and the origin of a
// part's own space land. Parts of a model are placed with these, one on top
// of another (the soldier's shin in its thigh in its body in the world).

#include <algorithm>
#include <cmath>

#include "platform/engine/math.h"

namespace vantor {

struct Affine {
  Vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};  // images of the unit axes
  Vec3 p{};                                   // image of the origin

  static Affine translate(Vec3 t) {
    Affine a;
    a.p = t;
    return a;
  }
  static Affine scale(Vec3 s) {
    Affine a;
    a.x = {s.x, 0, 0};
    a.y = {0, s.y, 0};
    a.z = {0, 0, s.z};
    return a;
  }
  static Affine rotate(Quat q) {
    Affine a;
    a.x = q * Vec3::right();
    a.y = q * Vec3::up();
    a.z = q * Vec3::forward();
    return a;
  }
  /// Translation, then rotation, then scale (applied to a point in that order from the right).
  static Affine trs(Vec3 t, Quat q, Vec3 s) {
    Affine a;
    a.x = q * Vec3{s.x, 0, 0};
    a.y = q * Vec3{0, s.y, 0};
    a.z = q * Vec3{0, 0, s.z};
    a.p = t;
    return a;
  }
  /// A box of `thickness` (x and y) reaching from `from` to `to` along its z
  /// (for a unit box centred on the origin), its y turned toward `up`.
  static Affine between(Vec3 from, Vec3 to, Vec3 thickness, Vec3 up = Vec3::up()) {
    Vec3 along = to - from;
    float length = along.length();
    Vec3 f = length > 1e-6f ? along / length : Vec3::forward();
    Vec3 side = cross(up, f);
    if (side.lengthSquared() < 1e-8f) side = cross(Vec3::forward(), f);
    side = side.normalized();
    Vec3 u = cross(f, side);
    Affine a;
    a.x = side * thickness.x;
    a.y = u * thickness.y;
    a.z = f * length;
    a.p = (from + to) * 0.5f;
    return a;
  }

  /// Unit axes with the origin at `from` and z toward `to` (y as near `up` as it can be).
  static Affine frame(Vec3 from, Vec3 to, Vec3 up = Vec3::up()) {
    Affine a = between(from, to, Vec3::one(), up);
    float length = a.z.length();
    a.z = length > 1e-6f ? a.z / length : cross(a.x, a.y);
    a.p = from;
    return a;
  }

  Vec3 point(Vec3 v) const { return x * v.x + y * v.y + z * v.z + p; }
  Vec3 vector(Vec3 v) const { return x * v.x + y * v.y + z * v.z; }
  /// This after `o`: points go through `o` first.
  Affine operator*(const Affine& o) const {
    Affine r;
    r.x = vector(o.x);
    r.y = vector(o.y);
    r.z = vector(o.z);
    r.p = point(o.p);
    return r;
  }
  float maxScale() const { return std::sqrt(std::max({x.lengthSquared(), y.lengthSquared(), z.lengthSquared()})); }
  float determinant() const { return dot(x, cross(y, z)); }
};

}  // namespace vantor
