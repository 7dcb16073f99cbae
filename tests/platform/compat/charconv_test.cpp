// Number text as both builds write and read it: the desktop's standard
// library and the browser build's compatibility header must agree exactly,
// since scene files, logs and the preferences file carry these strings.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace {

// Without a format or precision, to_chars writes the fewest digits that read back to the same
// value of type F, so float and double can differ. It adds no terminating zero, hence the string
// ends at r.ptr.
template <class F>
std::string shortest(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

TEST(Charconv, ShortestTextPicksFixedOrScientificByLength) {
  struct Case {
    double value;
    const char* asDouble;
    const char* asFloat;
  };
  // Fixed notation wins unless scientific is shorter: 1e5 would take six characters as "100000"
  // but five as "1e+05". 0.001 is another tie at five. The smallest double, 5e-324, becomes zero
  // when narrowed to float.
  const Case cases[] = {
      {0.0, "0", "0"},
      {-0.0, "-0", "-0"},
      {1.0, "1", "1"},
      {0.1, "0.1", "0.1"},
      {-2.5, "-2.5", "-2.5"},
      {100.0, "100", "100"},
      {123456.0, "123456", "123456"},
      {1e4, "10000", "10000"},  // a tie in length: fixed
      {1e5, "1e+05", "1e+05"},
      {12000.0, "12000", "12000"},
      {1e10, "1e+10", "1e+10"},
      {1e16, "1e+16", "1e+16"},
      {1.5e-7, "1.5e-07", "1.5e-07"},
      {0.001, "0.001", "0.001"},
      {1e-5, "1e-05", "1e-05"},
      {1.0 / 3.0, "0.3333333333333333", "0.33333334"},
      {3.4028234663852886e38, "3.4028234663852886e+38", "3.4028235e+38"},
      {5e-324, "5e-324", "0"},
      {std::numeric_limits<double>::infinity(), "inf", "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf", "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest(c.value), c.asDouble) << c.asDouble;
    EXPECT_EQ(shortest(static_cast<float>(c.value)), c.asFloat) << c.asFloat;
  }
  EXPECT_EQ(shortest(std::numeric_limits<double>::quiet_NaN()), "nan");
}

TEST(Charconv, ShortestTextReadsBackExactly) {
  std::uint32_t bits = 0x3c23d70a;  // walk a spread of floats, normal and subnormal
  // The unsigned arithmetic wraps, so each run walks the same sequence. The step also runs after a
  // skipped infinity or NaN.
  for (int i = 0; i < 2000; ++i, bits = bits * 1664525u + 1013904223u) {
    float f = std::bit_cast<float>(bits);
    if (!std::isfinite(f)) continue;
    std::string text = shortest(f);
    float back = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(r.ec, std::errc()) << text;
    // Comparing bits rather than values also tells -0 from 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
  }
}

TEST(Charconv, PrecisionFormsAreExact) {
  char buf[200];
  // The double nearest 0.1 is not exactly 0.1, and thirty digits show its true expansion; padding
  // the shortest text with zeros would fail.
  auto r = std::to_chars(buf, buf + sizeof buf, 0.1, std::chars_format::scientific, 30);
  EXPECT_EQ(std::string(buf, r.ptr), "1.000000000000000055511151231258e-01");
  r = std::to_chars(buf, buf + sizeof buf, 2.5, std::chars_format::fixed, 3);
  EXPECT_EQ(std::string(buf, r.ptr), "2.500");
  // "2.500" needs five characters and only three are offered.
  r = std::to_chars(buf, buf + 3, 2.5, std::chars_format::fixed, 3);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
}

TEST(Charconv, ReadingStopsWhereTheNumberStops) {
  struct Case {
    const char* text;
    std::errc ec;
    std::size_t used;
    double value;
  };
  // An exponent without digits is left unread, so "1e" uses one character. Hexadecimal is not
  // recognised: "0x10" reads 0 and stops at the x. A malformed number uses nothing, while one out
  // of range is still consumed whole.
  const Case cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-0.25x", std::errc(), 5, -0.25},
      {"1e", std::errc(), 1, 1.0},
      {"2e+3,", std::errc(), 4, 2000.0},
      {".5", std::errc(), 2, 0.5},
      {"7.", std::errc(), 2, 7.0},
      {"0x10", std::errc(), 1, 0.0},
      {"inf", std::errc(), 3, INFINITY},
      {"-Infinity", std::errc(), 9, -INFINITY},
      {"+1", std::errc::invalid_argument, 0, 9.0},
      {" 1", std::errc::invalid_argument, 0, 9.0},
      {"e5", std::errc::invalid_argument, 0, 9.0},
      {"", std::errc::invalid_argument, 0, 9.0},
      {"1e400", std::errc::result_out_of_range, 5, 9.0},
      {"1e-400", std::errc::result_out_of_range, 6, 9.0},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    // No case reads as 9, so finding it afterwards shows that a failed read left the variable
    // alone.
    double v = 9.0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_EQ(r.ec, c.ec) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(r.ptr - text.data()), c.used) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  // NaN never equals itself, so it cannot go through the table's comparison.
  float f = 0;
  std::string nan = "nan";
  std::from_chars(nan.data(), nan.data() + 3, f);
  EXPECT_TRUE(std::isnan(f));
}

}  // namespace
