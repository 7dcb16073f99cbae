// The exact shape tests against a slow reference: the first point of a cast
// where the (swept) sphere's distance to the shape drops to its radius.

#include <gtest/gtest.h>

#include <random>

#include "platform/physics/primitives.h"

namespace vantor::physics_detail {
namespace {

// Distance from c to the shape (0 inside), from the overlap test's nearest point.
float distanceTo(const Primitive& p, Vec3 c) {
  Vec3 q;
  if (!overlapPrimitive(p, c, 1e6f, q)) return 1e6f;
  return distance(c, q);
}

// The distance along the cast is convex in t: find its minimum, then the
// first t where it reaches r. Negative when the cast never comes that close.
float referenceHit(const Primitive& p, Vec3 o, Vec3 d, float r, float maxT) {
  r += 1e-5f;  // inside a box the nearest point comes back through a rotation, not exactly 0 away
  auto f = [&](float t) { return distanceTo(p, o + d * t); };
  if (f(0) <= r) return 0;
  float lo = 0, hi = maxT;
  for (int i = 0; i < 200; ++i) {
    float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (f(m1) < f(m2)) hi = m2; else lo = m1;
  }
  float tmin = (lo + hi) / 2;
  if (f(tmin) > r) return -1;
  lo = 0;
  hi = tmin;
  for (int i = 0; i < 60; ++i) {
    float m = (lo + hi) / 2;
    (f(m) > r ? lo : hi) = m;
  }
  return hi;
}

TEST(Primitives, CastsMatchTheReferenceOnEveryShape) {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> u(-1, 1), size(0.2f, 2), turn(0, 360);
  Primitive shapes[3];
  shapes[0].kind = Primitive::Kind::Box;
  shapes[0].centre = {0.3f, -0.2f, 0.1f};
  shapes[0].rotation = Quat::euler(25, 40, -10);
  shapes[0].half = {1.2f, 0.4f, 0.8f};
  shapes[1].kind = Primitive::Kind::Capsule;
  shapes[1].a = {-1, -0.5f, 0.2f};
  shapes[1].b = {0.8f, 1, -0.3f};
  shapes[1].radius = 0.6f;
  shapes[2].kind = Primitive::Kind::Sphere;
  shapes[2].centre = {0.2f, 0.1f, -0.4f};
  shapes[2].radius = 1.1f;
  int hits = 0, misses = 0;
  for (const Primitive& p : shapes)
    for (int i = 0; i < 400; ++i) {
      // From a point around the shape toward a point near it, so that edges
      // and corners are grazed as often as faces are struck.
      Vec3 o = Vec3{u(rng), u(rng), u(rng)}.normalized() * 6.0f;
      Vec3 aim = Vec3{u(rng), u(rng), u(rng)} * 1.8f;
      Vec3 d = (aim - o).normalized();
      float r = i % 4 == 0 ? 0.0f : size(rng) * 0.5f;
      float ref = referenceHit(p, o, d, r, 12);
      PrimitiveHit h;
      bool got = r == 0 ? rayPrimitive(p, o, d, 12, h) : sweepSpherePrimitive(p, o, d, r, 12, h);
      SCOPED_TRACE(testing::Message() << "shape " << int(p.kind) << " cast " << i << " r " << r);
      ASSERT_EQ(got, ref >= 0) << "reference " << ref << " got " << h.t;
      if (!got) {
        ++misses;
        continue;
      }
      ++hits;
      EXPECT_NEAR(h.t, ref, 2e-3f);
      // The point is on the surface, and the normal points from it to the sphere's centre.
      Vec3 c = o + d * h.t;
      EXPECT_NEAR(distanceTo(p, h.point), 0, 2e-3f);
      EXPECT_NEAR(distance(c, h.point), r, 2e-3f);
      if (r > 0) {
        EXPECT_GT(dot(h.normal, (c - h.point).normalized()), 0.99f);
      }
      EXPECT_NEAR(h.normal.length(), 1, 1e-4f);
    }
  EXPECT_GT(hits, 300);
  EXPECT_GT(misses, 100);
}

TEST(Primitives, StartingInsideAndLimits) {
  Primitive box;
  box.kind = Primitive::Kind::Box;
  box.half = {1, 1, 1};
  PrimitiveHit h;
  EXPECT_FALSE(rayPrimitive(box, {0, 0, 0}, {1, 0, 0}, 10, h));          // inside
  EXPECT_FALSE(rayPrimitive(box, {3, 0, 0}, {1, 0, 0}, 10, h));          // behind
  EXPECT_FALSE(rayPrimitive(box, {-3, 0, 0}, {1, 0, 0}, 1.5f, h));       // too short
  EXPECT_TRUE(rayPrimitive(box, {-3, 0, 0}, {1, 0, 0}, 2.0f, h));        // just long enough
  EXPECT_FALSE(sweepSpherePrimitive(box, {-1.5f, 0, 0}, {1, 0, 0}, 1, 10, h));  // overlapping: no sweep hit
  Vec3 q;
  EXPECT_TRUE(overlapPrimitive(box, {-1.5f, 0, 0}, 1, q));
  EXPECT_EQ(q, (Vec3{-1, 0, 0}));
  EXPECT_FALSE(overlapPrimitive(box, {-2.5f, 0, 0}, 1, q));
}

}  // namespace
}  // namespace vantor::physics_detail
