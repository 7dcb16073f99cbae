// The game's own math functions: as exact as the C library's (within one unit
// in the last place of the double-precision result, rounded), C's answers at
// the edges, and the same bits in every build (this suite also runs in the
// browser build under node, against the same recorded digest).
#include "platform/engine/math_functions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace vantor {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kMax = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// Distance in units in the last place (0 for equal, also for two NaNs).
std::int64_t ulps(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : 1 << 30;
  auto ordered = [](float v) {
    const auto i = static_cast<std::int64_t>(std::bit_cast<std::int32_t>(v));
    return i < 0 ? -(i & 0x7fffffff) : i;
  };
  const std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

struct Unary {
  const char* name;
  float (*own)(float);
  double (*reference)(double);
};

const Unary kUnary[] = {
    {"sin", math::sin, [](double v) { return std::sin(v); }},
    {"cos", math::cos, [](double v) { return std::cos(v); }},
    {"tan", math::tan, [](double v) { return std::tan(v); }},
    {"asin", math::asin, [](double v) { return std::asin(v); }},
    {"acos", math::acos, [](double v) { return std::acos(v); }},
    {"atan", math::atan, [](double v) { return std::atan(v); }},
    {"exp", math::exp, [](double v) { return std::exp(v); }},
    {"tanh", math::tanh, [](double v) { return std::tanh(v); }},
};

struct Binary {
  const char* name;
  float (*own)(float, float);
  double (*reference)(double, double);
};

const Binary kBinary[] = {
    {"atan2", math::atan2, [](double y, double x) { return std::atan2(y, x); }},
    {"pow", math::pow, [](double b, double e) { return std::pow(b, e); }},
    {"hypot", math::hypot, [](double x, double y) { return std::hypot(x, y); }},
};

// A reproducible spread of floats: every magnitude from 2^-30 to 2^40 in both
// signs, denser where the game's arguments live (|x| < 100).
std::vector<float> sweep(std::size_t n) {
  std::vector<float> out;
  out.reserve(n);
  std::uint32_t s = 12345;
  auto next = [&] {
    s = s * 1664525u + 1013904223u;
    return static_cast<double>(s >> 8) / 16777216.0;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const double u = next();
    const double magnitude = i % 4 == 0 ? std::exp2(-30 + 70 * u) : 100 * u;
    out.push_back(static_cast<float>(next() < 0.5 ? -magnitude : magnitude));
  }
  return out;
}

// Arguments where a function is easy to get wrong: zeros, the smallest and
// largest floats, the edges of the reduction (pi/4, 2^27), the floats nearest
// to multiples of pi/2 and to 1, infinities and NaN.
const std::vector<float> kEdges = {0.0f, -0.0f, kTiny, -kTiny, 1e-30f, -1e-20f, 1e-7f, 0.5f, -0.5f,
                                   0.785398f, 0.7853982f, 0.7853981f, 1.5707963f, 1.5707964f, 3.1415927f,
                                   -3.1415925f, 4.712389f, 6.2831855f, 1.0f, -1.0f, 0.99999994f, -0.99999994f,
                                   1.0000001f, 2.0f, 88.72283f, 88.72284f, 89.0f, -87.33654f, -103.97208f,
                                   -104.0f, 10.0f, 100.0f, 1e4f, 22.0f, 355.0f, 103993.0f, 1e6f,
                                   0x1p27f, 0x1.fffffep26f, 0x1.000002p27f, 1e10f, 1e20f, 1e30f, -1e35f,
                                   kMax, -kMax, kInf, -kInf, kNaN};

TEST(MathFunctions, UnaryWithinOneUlpOfTheDoublePrecisionResultOverEdgesAndASweep) {
  std::vector<float> inputs = sweep(100000);
  inputs.insert(inputs.end(), kEdges.begin(), kEdges.end());
  for (float& v : sweep(20000)) inputs.push_back(v / 100);  // |x| < 1 for asin and acos
  for (const Unary& f : kUnary) {
    std::size_t exact = 0;
    for (float x : inputs) {
      const float want = static_cast<float>(f.reference(x));
      const float got = f.own(x);
      ASSERT_LE(ulps(got, want), 1) << f.name << "(" << x << ") = " << got << ", want " << want;
      if (!std::isnan(want)) {
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << f.name << "(" << x << ")";
      }
      exact += got == want || (std::isnan(got) && std::isnan(want));
    }
    // Rounded once from a far more exact value: nearly always the nearest float.
    EXPECT_GT(static_cast<double>(exact), 0.999 * static_cast<double>(inputs.size())) << f.name;
  }
}

TEST(MathFunctions, BinaryWithinOneUlpOfTheDoublePrecisionResult) {
  std::vector<float> a = sweep(40000), b = sweep(40001);
  b.erase(b.begin());
  std::vector<std::pair<float, float>> pairs;
  for (std::size_t i = 0; i < a.size(); ++i) pairs.emplace_back(a[i], b[i]);
  for (float x : kEdges)
    for (float y : kEdges) pairs.emplace_back(x, y);
  for (const Binary& f : kBinary) {
    for (auto [x, y] : pairs) {
      // pow over the sweep: bases up to 4 and exponents up to 25, as the
      // sound code calls it (and the whole table of edges as they are).
      if (f.name == std::string_view("pow") && std::fabs(x) <= 100 && std::fabs(y) <= 100) x = std::fabs(x) / 25, y /= 4;
      const float want = static_cast<float>(f.reference(x, y));
      const float got = f.own(x, y);
      ASSERT_LE(ulps(got, want), 1) << f.name << "(" << x << ", " << y << ") = " << got << ", want " << want;
      if (!std::isnan(want)) {
        ASSERT_EQ(std::signbit(got), std::signbit(want)) << f.name << "(" << x << ", " << y << ")";
      }
    }
  }
}

TEST(MathFunctions, CAnswersAtTheEdges) {
  struct Case {
    const char* what;
    float got, want;
  };
  const float pi = 3.14159265f, halfPi = 1.57079633f;
  const Case cases[] = {
      {"sin(-0)", math::sin(-0.0f), -0.0f},        {"tan(-0)", math::tan(-0.0f), -0.0f},
      {"cos(0)", math::cos(0.0f), 1.0f},           {"sin(inf)", math::sin(kInf), kNaN},
      {"cos(-inf)", math::cos(-kInf), kNaN},       {"tan(nan)", math::tan(kNaN), kNaN},
      {"asin(-0)", math::asin(-0.0f), -0.0f},      {"asin(1)", math::asin(1.0f), halfPi},
      {"asin(1.0000001)", math::asin(1.0000001f), kNaN}, {"acos(1)", math::acos(1.0f), 0.0f},
      {"acos(-1)", math::acos(-1.0f), pi},         {"acos(-2)", math::acos(-2.0f), kNaN},
      {"atan(-inf)", math::atan(-kInf), -halfPi},  {"atan(-0)", math::atan(-0.0f), -0.0f},
      {"atan2(0, -0)", math::atan2(0.0f, -0.0f), pi}, {"atan2(-0, 0)", math::atan2(-0.0f, 0.0f), -0.0f},
      {"atan2(-0, -1)", math::atan2(-0.0f, -1.0f), -pi}, {"atan2(inf, -inf)", math::atan2(kInf, -kInf), 3 * pi / 4},
      {"atan2(1, nan)", math::atan2(1.0f, kNaN), kNaN}, {"exp(-inf)", math::exp(-kInf), 0.0f},
      {"exp(inf)", math::exp(kInf), kInf},         {"exp(89)", math::exp(89.0f), kInf},
      {"exp(-0)", math::exp(-0.0f), 1.0f},         {"tanh(-inf)", math::tanh(-kInf), -1.0f},
      {"tanh(-0)", math::tanh(-0.0f), -0.0f},      {"pow(nan, 0)", math::pow(kNaN, 0.0f), 1.0f},
      {"pow(1, nan)", math::pow(1.0f, kNaN), 1.0f}, {"pow(-2, 3)", math::pow(-2.0f, 3.0f), -8.0f},
      {"pow(-2, 0.5)", math::pow(-2.0f, 0.5f), kNaN}, {"pow(-0, -1)", math::pow(-0.0f, -1.0f), -kInf},
      {"pow(0, -2)", math::pow(0.0f, -2.0f), kInf}, {"pow(-1, inf)", math::pow(-1.0f, kInf), 1.0f},
      {"pow(0.5, -inf)", math::pow(0.5f, -kInf), kInf}, {"pow(2, 10)", math::pow(2.0f, 10.0f), 1024.0f},
      {"hypot(inf, nan)", math::hypot(kInf, kNaN), kInf}, {"hypot(nan, 1)", math::hypot(kNaN, 1.0f), kNaN},
      {"hypot(3, 4)", math::hypot(3.0f, 4.0f), 5.0f}, {"hypot(max, max)", math::hypot(kMax, kMax), kInf},
  };
  for (const Case& c : cases) {
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
    } else {
      EXPECT_EQ(c.got, c.want) << c.what;
      EXPECT_EQ(std::signbit(c.got), std::signbit(c.want)) << c.what;
    }
  }
}

// The digest of every function over the sweep and the edges, bit for bit.
// The browser build runs this too, so both builds compute the very same bits;
// the C library's fmod and sqrt are in it because the game calls them
// directly (they are exact, so every library must agree). A change to one of
// the functions changes this number on purpose: record the new one.
TEST(MathFunctions, TheSameBitsInEveryBuild) {
  std::uint64_t h = 14695981039346656037ull;
  auto mix = [&](float v) {
    if (std::isnan(v)) v = kNaN;  // a NaN's sign and payload are the hardware's
    h = (h ^ std::bit_cast<std::uint32_t>(v)) * 1099511628211ull;
  };
  std::vector<float> inputs = sweep(50000);
  inputs.insert(inputs.end(), kEdges.begin(), kEdges.end());
  for (float x : inputs) {
    for (const Unary& f : kUnary) mix(f.own(x));
    mix(std::sqrt(std::fabs(x)));
  }
  for (std::size_t i = 0; i + 1 < inputs.size(); ++i) {
    const float x = inputs[i], y = inputs[i + 1];
    mix(math::atan2(x, y));
    mix(math::pow(std::fabs(x) / 25, y / 4));
    mix(math::hypot(x, y));
    mix(std::fmod(x, y));
    mix(std::fmod(x * 1e6f, y));
  }
  EXPECT_EQ(h, 0x4682554b00907c88u) << "record " << std::hex << h;
}

}  // namespace
}  // namespace vantor
