/*
 * Implements the longer rotation, angle and smoothing routines. Rotations are built from
 * directions, read back as Euler angles, and compared or blended; rotateTowards joins the last two
 * by turning a measured angle into a slerp fraction. Nothing is stored here between calls: the
 * spring's velocity belongs to the caller, who passes the same variable each step.
 */
#include "platform/engine/math.h"

namespace vantor {

// Builds an orthonormal basis and converts it to a quaternion. A zero forward gives the identity.
Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return identity();
  Vec3 r = cross(up, f);
  // When up is parallel to forward the cross product vanishes, so another reference axis is taken:
  // world up, or world right if forward itself is nearly vertical.
  if (r.lengthSquared() < 1e-12f) r = cross(std::fabs(f.y) < 0.99f ? Vec3::up() : Vec3::right(), f);
  r = r.normalized();
  Vec3 u = cross(f, r);
  // Rotation matrix with columns r, u, f converted to a quaternion.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quat q;
  // Each branch solves first for a component that is well away from zero, because s is four times
  // that component and divides the others. A half turn about y has trace -1 and m11 = 1, so s = 4
  // and q = (0, 1, 0, 0).
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.normalized();
}

Quat Quat::fromTo(Vec3 from, Vec3 to) {
  Vec3 a = from.normalized(), b = to.normalized();
  float d = dot(a, b);
  if (d > 0.999999f) return identity();
  // Opposite directions leave no unique axis, and 1 + d would be near zero below. Any axis
  // perpendicular to a serves for the half turn; the second cross product covers a lying along x.
  if (d < -0.999999f) {
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.lengthSquared() < 1e-6f) axis = cross(Vec3::up(), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = cross(a, b);
  // The cross product has length sin(angle) and 1 + d is 1 + cos(angle), which stand in the ratio
  // of sin to cos of the half angle. Normalizing therefore gives the rotation without
  // trigonometry.
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

static float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Adding 360 to a tiny negative angle can round to exactly 360, which must become 0 to keep the
  // range half-open.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): q = Ry * Rx * Rz.
  float sinX = 2.0f * (w * x - y * z);
  float ex, ey, ez;
  // With x near +-90 degrees, the y and z turns share one axis and cannot be told apart, so z is
  // set to 0 and y carries the whole turn.
  if (std::fabs(sinX) >= 0.9999f) {
    ex = std::copysign(90.0f, sinX);
    ey = math::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * kRad2Deg;
    ez = 0.0f;
  } else {
    ex = math::asin(sinX) * kRad2Deg;
    ey = math::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * kRad2Deg;
    ez = math::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * kRad2Deg;
  }
  return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

float angleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps rounding from
  // pushing acos out of its domain.
  float d = std::min(std::fabs(dot(a, b)), 1.0f);
  return d > 1.0f - 1e-6f ? 0.0f : math::acos(d) * 2.0f * kRad2Deg;
}

Quat slerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  float d = dot(a, b);
  // Negating b keeps its rotation but makes the blend take the shorter arc.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(th) approaches zero and would spoil the division below, so a
  // normalized linear blend is used.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
  }
  float th = math::acos(d);
  float s = math::sin(th);
  float wa = math::sin((1 - t) * th) / s, wb = math::sin(t * th) / s;
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  float angle = angleBetween(from, to);
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  // With 90 degrees between them and maxDegrees 30, t is 1/3. A negative maxDegrees is clamped to
  // 0 by slerp, so it does not turn away.
  return slerp(from, to, maxDegrees / angle);
}

float deltaAngle(float a, float b) {
  // fmod leaves a value between -360 and 360, so one correction is enough: from 350 to 10 gives
  // -340, then 20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d < -180.0f) d += 360.0f;
  return d;
}

// The critically damped spring x'' = -2w x' - w^2 (x - target), w = 2 / smoothTime,
// has the solution x(t) = target + (c + (v + w c) t) e^(-w t) with c = x(0) - target.
namespace {
constexpr float kMinSmoothTime = 1e-4f;
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt, float maxSpeed) {
  if (!(dt > 0)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  float omega = 2.0f / smoothTime;
  float decay = math::exp(-omega * dt);
  float change = current - target;
  float maxChange = maxSpeed * smoothTime;
  // With maxSpeed 10 and smoothTime 0.5 the spring sees a gap of at most 5, however far the target
  // is.
  change = std::clamp(change, -maxChange, maxChange);
  float goal = current - change;  // the target, brought within reach of the speed cap
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = goal + (change + temp) * decay;
  if ((target - current) * (target - out) < 0) {  // swung past: stop on the target
    out = target;
    velocity = 0;
  }
  return out;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt, float maxSpeed) {
  if (!(dt > 0)) return current;
  smoothTime = std::max(kMinSmoothTime, smoothTime);
  float omega = 2.0f / smoothTime;
  float decay = math::exp(-omega * dt);
  Vec3 change = current - target;
  float maxChange = maxSpeed * smoothTime;
  // Shortening the whole vector, not each component, keeps the direction towards the target.
  if (float l = change.length(); l > maxChange) change = change * (maxChange / l);
  Vec3 goal = current - change;
  Vec3 temp = (velocity + change * omega) * dt;
  velocity = (velocity - temp * omega) * decay;
  Vec3 out = goal + (change + temp) * decay;
  if (dot(target - current, out - target) > 0) {  // swung past: stop on the target
    out = target;
    velocity = {};
  }
  return out;
}

}  // namespace vantor
