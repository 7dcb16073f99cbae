// The damped spring that the camera and others smooth with.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/math.h"
#include "support/param_names.h"

namespace vantor {
namespace {

using vantor::test::PrintTo;  // cases print as their names

// The critically damped spring's exact position and velocity after `t` seconds.
struct SpringState {
  double x, v;
};
SpringState closedForm(double x0, double v0, double target, double smoothTime, double t) {
  double w = 2.0 / smoothTime, c = x0 - target, b = v0 + w * c, e = std::exp(-w * t);
  return {target + (c + b * t) * e, (b - w * (c + b * t)) * e};
}

struct SpringCase {
  const char* name;
  float from, to, velocity, smoothTime;
  std::vector<float> frames;  // frame times
};

class SmoothDampCases : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SmoothDampCases, FollowsTheClosedFormWhateverTheFrames) {
  const SpringCase& c = GetParam();
  float x = c.from, v = c.velocity;
  Vec3 p{c.from, -c.from, 2 * c.from}, pv{c.velocity, -c.velocity, 2 * c.velocity};
  Vec3 target{c.to, -c.to, 2 * c.to};
  double t = 0;
  for (float dt : c.frames) {
    x = smoothDamp(x, c.to, v, c.smoothTime, dt);
    p = smoothDamp(p, target, pv, c.smoothTime, dt);
    t += dt;
    SpringState exact = closedForm(c.from, c.velocity, c.to, c.smoothTime, t);
    double scale = std::fabs(c.from - c.to) + std::fabs(c.velocity) * c.smoothTime + 1;
    ASSERT_NEAR(x, exact.x, 1e-5 * scale) << "at t = " << t;
    ASSERT_NEAR(v, exact.v, 1e-4 * scale / c.smoothTime) << "at t = " << t;
    ASSERT_NEAR(p.y, -exact.x, 1e-5 * scale);
    ASSERT_NEAR(p.z, 2 * exact.x, 2e-5 * scale);
  }
}

std::vector<float> frames(int n, float dt) { return std::vector<float>(static_cast<std::size_t>(n), dt); }

INSTANTIATE_TEST_SUITE_P(
    Math, SmoothDampCases,
    ::testing::Values(SpringCase{"FromRestAt60fps", 0, 10, 0, 0.075f, frames(60, 1.0f / 60)},
                      SpringCase{"FromRestAt20fps", 3, -2, 0, 0.15f, frames(20, 0.05f)},
                      SpringCase{"UnevenFrames", 1, 0, 0, 0.3f, {0.01f, 0.1f, 0.004f, 0.033f, 0.2f, 0.016f, 0.05f}},
                      SpringCase{"MovingAway", 0, 5, -4, 0.5f, frames(90, 1.0f / 60)},
                      SpringCase{"OneLongFrame", 2, 4, 0, 0.1f, {0.6f}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Math, SmoothDampEdges) {
  // No smoothing time: the target at once (within the spring's 0.1 ms).
  float v = 0;
  EXPECT_NEAR(smoothDamp(0.0f, 7.0f, v, 0, 1.0f / 60), 7.0f, 1e-4f);
  // No time: nothing moves, the velocity is kept.
  v = 3;
  EXPECT_EQ(smoothDamp(1.0f, 7.0f, v, 0.2f, 0), 1.0f);
  EXPECT_EQ(v, 3);
  // A fast approach stops on the target instead of swinging past.
  v = 500;
  EXPECT_EQ(smoothDamp(0.0f, 1.0f, v, 0.2f, 0.1f), 1.0f);
  EXPECT_EQ(v, 0);
  Vec3 pv{500, 0, 0};
  Vec3 p = smoothDamp(Vec3{}, Vec3{1, 0, 0}, pv, 0.2f, 0.1f);
  EXPECT_EQ(p, (Vec3{1, 0, 0}));
  EXPECT_EQ(pv, Vec3{});
  // The speed cap holds the pace down.
  float x = 0;
  v = 0;
  for (int i = 0; i < 60; ++i) x = smoothDamp(x, 100.0f, v, 0.1f, 1.0f / 60, 2.0f);
  EXPECT_LT(x, 2.05f);
  EXPECT_GT(x, 1.5f);
  Vec3 q{}, qv{};
  for (int i = 0; i < 60; ++i) q = smoothDamp(q, Vec3{0, 100, 100}, qv, 0.1f, 1.0f / 60, 2.0f);
  EXPECT_LT(q.length(), 2.05f);
}

}  // namespace
}  // namespace vantor
