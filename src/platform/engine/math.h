#pragma once
// Small vector and rotation types for game code. Y is up, Z is forward,
// angles are in degrees where the game speaks of angles.

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/math_functions.h"

namespace vantor {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vec3&) const = default;

  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float lengthSquared() const { return x * x + y * y + z * z; }
  /// Unit vector in the same direction; zero stays zero.
  Vec3 normalized() const {
    float l = length();
    return l > 1e-8f ? *this / l : Vec3{};
  }

  static constexpr Vec3 zero() { return {0, 0, 0}; }
  static constexpr Vec3 one() { return {1, 1, 1}; }
  static constexpr Vec3 up() { return {0, 1, 0}; }
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
/// Moves `from` toward `to` by at most `maxStep`, never overshooting.
inline Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
  Vec3 d = to - from;
  float l = d.length();
  if (l <= maxStep || l < 1e-8f) return to;
  return from + d / l * maxStep;
}
/// Unsigned angle between two directions, in degrees.
inline float angleBetween(Vec3 a, Vec3 b) {
  float d = std::sqrt(a.lengthSquared() * b.lengthSquared());
  if (d < 1e-12f) return 0.0f;
  return math::acos(std::clamp(dot(a, b) / d, -1.0f, 1.0f)) * kRad2Deg;
}

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  /// Rotation of `degrees` about `axis`.
  static Quat angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = math::sin(h);
    return {n.x * s, n.y * s, n.z * s, math::cos(h)};
  }
  /// Rotation by Euler angles in degrees: z first, then x, then y.
  static Quat euler(float ex, float ey, float ez) {
    return angleAxis(ey, Vec3::up()) * angleAxis(ex, Vec3::right()) * angleAxis(ez, Vec3::forward());
  }
  static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }
  /// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  /// Rotation that turns direction `from` onto direction `to`.
  static Quat fromTo(Vec3 from, Vec3 to);

  constexpr Quat operator*(Quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  Vec3 operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }
  constexpr bool operator==(const Quat&) const = default;
  Quat normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 1e-8f ? Quat{x / l, y / l, z / l, w / l} : identity();
  }
  /// Euler angles in degrees (each in [0, 360)), the inverse of euler().
  Vec3 eulerAngles() const;
};

constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
/// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);
Quat slerp(Quat a, Quat b, float t);
/// Turns `from` toward `to` by at most `maxDegrees`.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline float moveTowardsf(float from, float to, float maxStep) {
  if (std::fabs(to - from) <= maxStep) return to;
  return from + (to > from ? maxStep : -maxStep);
}
/// Shortest signed difference from angle a to angle b, in degrees within [-180, 180].
float deltaAngle(float a, float b);

/// Critically damped smoothing toward `target`: the spring that settles
/// fastest without swinging past, stepped exactly over `dt` seconds (so the
/// result does not depend on how the time is cut into frames). `smoothTime`
/// is roughly the time to reach the target (0 or less: 0.0001 s, no
/// smoothing to speak of); `velocity` is the spring's state, kept by the
/// caller between calls; `maxSpeed` caps the speed. The result never passes
/// the target. A `dt` of 0 or less changes nothing.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                 float maxSpeed = std::numeric_limits<float>::infinity());
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                float maxSpeed = std::numeric_limits<float>::infinity());

}  // namespace vantor
