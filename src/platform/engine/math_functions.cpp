#include "platform/engine/math_functions.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

// Every function works on the float argument in double precision, where the
// polynomials below are far more exact than a float needs, and rounds once at
// the end. Only IEEE operations are used (std::sqrt, std::fabs, std::signbit,
// std::isfinite and std::isnan are exact or mere bit tests), and the
// polynomials are written out in Horner form so no compiler may reorder them.

namespace vantor::math {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts, the first two of 25 bits, so that n times either of
// them is exact for every n below 2^27.
constexpr double kHalfPi1 = 0x1.921fb5p+0;
constexpr double kHalfPi2 = 0x1.110b46p-26;
constexpr double kHalfPi3 = 0x1.1a62633145c07p-54;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kThirtyTwoOverLn2 = 0x1.71547652b82fep+5;
// ln 2 / 32 in two parts, the first of 32 bits (k times it is exact for |k| < 2^21).
constexpr double kLn2By32Hi = 0x1.62e42feep-6;
constexpr double kLn2By32Lo = 0x1.a39ef35793c76p-38;
// 2^(j/32) for j = 0..31, each rounded to double.
constexpr double kExp2Thirtyseconds[] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0};

// The first 256 bits of 2/pi, for reducing huge arguments without loss.
constexpr std::uint32_t kTwoOverPiBits[] = {0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0,
                                             0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561};

// atan(k/8) for k = 0..8, each rounded to double.
constexpr double kAtanEighths[] = {0.0,
                                   0x1.fd5ba9aac2f6ep-4,
                                   0x1.f5b75f92c80ddp-3,
                                   0x1.6f61941e4def1p-2,
                                   0x1.dac670561bb4fp-2,
                                   0x1.1e00babdefeb4p-1,
                                   0x1.4978fa3269ee1p-1,
                                   0x1.700a7c5784634p-1,
                                   0x1.921fb54442d18p-1};

// The nearest integer to v (|v| < 2^51), by the rounding of an addition.
double nearestInteger(double v) {
  constexpr double kShift = 0x1.8p52;
  return (v + kShift) - kShift;
}

// sin and cos of r for |r| <= pi/4 (Taylor series: the first omitted term is
// below 2^-45 of the result), in pairs of terms so that fewer steps wait on
// one another.
double sinKernel(double r) {
  const double z = r * r, z2 = z * z;
  const double p = (-1.0 / 6 + z * (1.0 / 120)) +
                   z2 * ((-1.0 / 5040 + z * (1.0 / 362880)) + z2 * (-1.0 / 39916800 + z * (1.0 / 6227020800)));
  return r + (r * z) * p;
}

double cosKernel(double r) {
  const double z = r * r, z2 = z * z;
  const double p = (-0.5 + z * (1.0 / 24)) +
                   z2 * ((-1.0 / 720 + z * (1.0 / 40320)) +
                         z2 * ((-1.0 / 3628800 + z * (1.0 / 479001600)) + z2 * (-1.0 / 87178291200)));
  return 1.0 + z * p;
}

struct Reduced {
  double r;           // in [-pi/4, pi/4]
  unsigned quadrant;  // the argument is r + quadrant * pi/2, modulo 2 pi
};

// a = |x| (finite) as r + n pi/2.
Reduced reduce(float a) {
  const double d = a;
  if (d <= kQuarterPi) return {d, 0};
  if (a < 0x1p27f) {
    const double n = nearestInteger(d * kTwoOverPi);
    // The first two steps are exact (see kHalfPi1); only the last rounds.
    const double r = ((d - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
    return {r, static_cast<unsigned>(static_cast<std::uint64_t>(n) & 3u)};
  }
  // a = m 2^e with m an integer of 24 bits and e >= 4. The bits of 2/pi worth
  // 4 or more after the product are whole turns and are skipped: the product
  // of m with the next 96 bits holds the quadrant at its bits 94 and 95 and
  // the fraction of a quarter turn below them.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(a);
  const int e = static_cast<int>(bits >> 23) - 150;
  const std::uint64_t m = (bits & 0x7fffffu) | 0x800000u;
  const int skip = e - 2;
  const int word = skip / 32, shift = skip % 32;
  auto window = [&](int i) {
    const std::uint32_t hi = kTwoOverPiBits[word + i];
    const std::uint32_t lo = kTwoOverPiBits[word + i + 1];
    return static_cast<std::uint64_t>(shift == 0 ? hi : (hi << shift) | (lo >> (32 - shift)));
  };
  const std::uint64_t p2 = m * window(2), p1 = m * window(1), p0 = m * window(0);
  const std::uint64_t mid = p1 + (p2 >> 32);
  const std::uint64_t high = p0 + (mid >> 32);
  unsigned quadrant = static_cast<unsigned>((high >> 30) & 3u);
  const std::uint64_t fraction = ((high & 0x3fffffffu) << 34) | ((mid & 0xffffffffu) << 2) | ((p2 & 0xffffffffu) >> 30);
  // A fraction of a half or more is the next quadrant less the rest.
  quadrant = (quadrant + static_cast<unsigned>(fraction >> 63)) & 3u;
  const double f = static_cast<double>(static_cast<std::int64_t>(fraction)) * 0x1p-64;
  return {f * kHalfPi, quadrant};
}

// atan(y / x) for 0 <= y <= x, x > 0 and finite: from the nearest k/8 to
// t = y / x (found by comparisons, not a division), atan t = atan(k/8) +
// atan u with u = (t - k/8) / (1 + t k/8) = (y - x k/8) / (x + y k/8),
// |u| <= 1/16 (series below 2^-43 of u).
double atanOfRatio(double y, double x) {
  const double y16 = 16 * y;
  int k = 0;
  for (int j = 1; j < 16; j += 2) k += y16 >= j * x;
  const double c = k * 0.125;
  const double u = (y - c * x) / (x + c * y);
  const double z = u * u, z2 = z * z;
  return kAtanEighths[k] + (u + (u * z) * ((-1.0 / 3 + z * (1.0 / 5)) + z2 * (-1.0 / 7 + z * (1.0 / 9))));
}

// The angle of (x, y) for x, y >= 0, not both zero, either may be infinite.
double angleOfPositive(double y, double x) {
  if (x == y) return kQuarterPi;
  if (y < x) return std::isinf(x) ? 0.0 : atanOfRatio(y, x);
  return std::isinf(y) ? kHalfPi : kHalfPi - atanOfRatio(x, y);
}

double powerOfTwo(int k) { return std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52); }

// e^y as 2^(k/32) (1 + q) for |y| <= 200: y = k ln2/32 + r with |r| <= ln2/64,
// and e^r - 1 by its series (the first omitted term below 2^-39 of it).
struct Exponential {
  int k;
  double q;
  double scale() const { return powerOfTwo(k >> 5) * kExp2Thirtyseconds[k & 31]; }
};

Exponential splitExp(double y) {
  const double k = nearestInteger(y * kThirtyTwoOverLn2);
  const double r = (y - k * kLn2By32Hi) - k * kLn2By32Lo;
  const double r2 = r * r;
  return {static_cast<int>(k), r + r2 * ((0.5 + r * (1.0 / 6)) + r2 * (1.0 / 24))};
}

double expDouble(double y) {
  if (y > 200) y = 200;
  if (y < -200) y = -200;
  const Exponential e = splitExp(y);
  const double s = e.scale();
  return s + s * e.q;
}

// ln v for a positive, finite v: v = 2^e m with sqrt(1/2) <= m < sqrt 2, and
// ln m = 2 atanh s with s = (m - 1) / (m + 1), |s| < 0.172.
double logPositive(double v) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  int e = static_cast<int>(bits >> 52) - 1023;
  double m = std::bit_cast<double>((bits & 0x000fffffffffffffu) | 0x3ff0000000000000u);
  if (m > 0x1.6a09e667f3bcdp+0) {
    m *= 0.5;
    ++e;
  }
  const double s = (m - 1) / (m + 1);
  const double z = s * s;
  const double series =
      1 + z * (1.0 / 3 +
               z * (1.0 / 5 +
                    z * (1.0 / 7 + z * (1.0 / 9 + z * (1.0 / 11 + z * (1.0 / 13 + z * (1.0 / 15 + z * (1.0 / 17))))))));
  return e * kLn2 + 2 * s * series;
}

bool isOddInteger(float v) {
  if (!(std::fabs(v) < 0x1p24f)) return false;  // every float this large is even
  const auto i = static_cast<std::int32_t>(v);
  return static_cast<float>(i) == v && (i & 1) != 0;
}

bool isInteger(float v) {
  if (!(std::fabs(v) < 0x1p23f)) return std::isfinite(v);
  return static_cast<float>(static_cast<std::int32_t>(v)) == v;
}

}  // namespace

float sin(float x) {
  if (!std::isfinite(x)) return std::isnan(x) ? x : kNaN;
  const Reduced red = reduce(std::fabs(x));
  double v = (red.quadrant & 1) ? cosKernel(red.r) : sinKernel(red.r);
  if (red.quadrant & 2) v = -v;
  return static_cast<float>(std::signbit(x) ? -v : v);
}

float cos(float x) {
  if (!std::isfinite(x)) return std::isnan(x) ? x : kNaN;
  const Reduced red = reduce(std::fabs(x));
  double v = (red.quadrant & 1) ? -sinKernel(red.r) : cosKernel(red.r);
  if (red.quadrant & 2) v = -v;
  return static_cast<float>(v);
}

float tan(float x) {
  if (!std::isfinite(x)) return std::isnan(x) ? x : kNaN;
  const Reduced red = reduce(std::fabs(x));
  const double s = sinKernel(red.r), c = cosKernel(red.r);
  const double v = (red.quadrant & 1) ? -c / s : s / c;
  return static_cast<float>(std::signbit(x) ? -v : v);
}

float asin(float x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(static_cast<double>(x));
  if (a > 1) return kNaN;
  const double v = angleOfPositive(a, std::sqrt((1 - a) * (1 + a)));
  return static_cast<float>(std::signbit(x) ? -v : v);
}

float acos(float x) {
  if (std::isnan(x)) return x;
  const double d = x, a = std::fabs(d);
  if (a > 1) return kNaN;
  const double v = angleOfPositive(std::sqrt((1 - a) * (1 + a)), a);
  return static_cast<float>(d < 0 ? kPi - v : v);
}

float atan(float x) {
  if (std::isnan(x)) return x;
  const double v = angleOfPositive(std::fabs(static_cast<double>(x)), 1.0);
  return static_cast<float>(std::signbit(x) ? -v : v);
}

float atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
  double v = ay == 0 && ax == 0 ? 0.0 : angleOfPositive(ay, ax);
  if (std::signbit(x)) v = kPi - v;
  return static_cast<float>(std::signbit(y) ? -v : v);
}

float exp(float x) {
  if (std::isnan(x)) return x;
  // Past +-200 the float result is infinite or zero all the same.
  return static_cast<float>(expDouble(x));
}

float pow(float base, float exponent) {
  if (exponent == 0 || base == 1) return 1.0f;
  if (std::isnan(base) || std::isnan(exponent)) return base + exponent;
  const bool oddPower = isOddInteger(exponent);
  const double b = std::fabs(static_cast<double>(base)), p = exponent;
  if (std::isinf(exponent)) {
    if (b == 1) return 1.0f;
    return (b > 1) == (exponent > 0) ? std::numeric_limits<float>::infinity() : 0.0f;
  }
  double v;
  if (b == 0 || std::isinf(base)) {
    v = (b == 0) == (exponent < 0) ? std::numeric_limits<double>::infinity() : 0.0;
  } else {
    if (base < 0 && !isInteger(exponent)) return kNaN;
    v = expDouble(p * logPositive(b));
  }
  return static_cast<float>(std::signbit(base) && oddPower ? -v : v);
}

float tanh(float x) {
  if (std::isnan(x)) return x;
  const double a = std::fabs(static_cast<double>(x));
  double v = 1.0;
  if (a < 20) {
    // tanh a = (e^2a - 1) / (e^2a + 1), with e^2a - 1 kept exact for small a.
    const Exponential e = splitExp(2 * a);
    const double s = e.scale();
    const double m1 = e.k == 0 ? e.q : (s - 1) + s * e.q;
    v = m1 / (m1 + 2);
  }
  return static_cast<float>(std::signbit(x) ? -v : v);
}

float hypot(float x, float y) {
  if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
  const double a = x, b = y;
  // A float's square is exact in double and cannot overflow there.
  return static_cast<float>(std::sqrt(a * a + b * b));
}

}  // namespace vantor::math
