/*
 * Checks the text format of the preferences file in both directions: single values through the
 * parsePref functions and formatPrefFloat, then whole files through parsePrefsFile and
 * formatPrefsFile. The first two tests take their cases from prefs_vectors, which loads what
 * another program wrote and reread; the others carry their cases inline. Apart from that loading,
 * the tests work on strings in memory and share no state, so their order does not matter.
 */
#include "progress/prefs_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "prefs_vectors.h"

namespace vantor {
namespace {

// Floats are compared as bit patterns where == is too weak or too strict: it calls 0 and -0 equal
// and never matches a NaN with itself.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

TEST(PrefsFloatVectors, WriterAndReaderAgreeWithTheOtherProgram) {
  std::vector<test::FloatRow> rows = test::loadFloatRows();
  // loadFloatRows skips short rows and gives no rows for a missing table, so without this guard
  // the loop could pass having checked nothing.
  ASSERT_GT(rows.size(), 90u);
  for (const test::FloatRow& r : rows) {
    SCOPED_TRACE(r.name);
    float value = std::bit_cast<float>(r.bits);
    EXPECT_EQ(formatPrefFloat(value, NumberFormat::point()), r.pointText);
    EXPECT_EQ(formatPrefFloat(value, NumberFormat::comma()), r.commaText);
    // Our reader takes either separator, so both texts give the value meant,
    // never the other program's cross readings (0.3 read as 3).
    std::optional<float> fromPoint = parsePrefFloat(r.pointText);
    std::optional<float> fromComma = parsePrefFloat(r.commaText);
    ASSERT_TRUE(fromPoint && fromComma);
    // The reread bits have columns of their own, so a text that rounds the value may come back as
    // a float other than r.bits.
    EXPECT_EQ(bitsOf(*fromPoint), r.pointReread);
    EXPECT_EQ(bitsOf(*fromComma), r.commaReread);
  }
}

TEST(PrefsFileVectors, ReadExactlyAndWrittenByteForByte) {
  std::vector<test::FileVector> files = test::loadFileVectors();
  ASSERT_GE(files.size(), 3u);
  for (const test::FileVector& v : files) {
    SCOPED_TRACE(v.name);
    PrefsReadResult read = parsePrefsFile(v.bytes);
    // Entries are compared by index, so their order counts too. The sizes must agree first, or the
    // loop would run past a shorter result.
    ASSERT_EQ(read.entries.size(), v.expected.size());
    for (std::size_t i = 0; i < v.expected.size(); ++i) {
      SCOPED_TRACE(v.expected[i].first);
      EXPECT_EQ(read.entries[i].first, v.expected[i].first);
      const PrefValue& want = v.expected[i].second;
      const PrefValue& got = read.entries[i].second;
      // Ends the test when the kinds differ, because std::get<float> below throws on a value that
      // holds something else.
      ASSERT_EQ(got.index(), want.index());
      if (kindOf(want) == PrefKind::Float) {
        EXPECT_EQ(bitsOf(std::get<float>(got)), bitsOf(std::get<float>(want)));
      } else {
        EXPECT_EQ(got, want);
      }
    }
    for (const std::string& key : v.notStored)
      for (const PrefEntry& e : read.entries) EXPECT_NE(e.first, key);
    for (const std::string& line : v.log) {
      bool found = false;
      for (const LogLine& m : read.messages) found = found || m.text == line;
      // Only the quoted error has a fixed text; others just have to be there.
      if (line.starts_with("Unsupported type: ")) {
        EXPECT_TRUE(found) << line;
      }
    }
    // The other recorded lines count by number alone: a vector with two log lines needs at least
    // two messages, whatever their wording.
    EXPECT_GE(read.messages.size(), v.log.size());
    // The writer gets writerInput and not the entries just read, since a float that was rounded in
    // the file no longer has the bits it was written from.
    if (v.byteExact) {
      EXPECT_EQ(formatPrefsFile(v.writerInput, v.format), v.bytes);
    }
  }
}

TEST(PrefsEscaping, EveryTextRoundTripsAsKeyAndAsValue) {
  // Separators, backslashes and blanks stand at the edges on purpose. A text that ends in a
  // backslash comes right before the blank and colon that close its field, where a careless reader
  // would take that colon as escaped.
  const std::vector<std::string> texts = {
      "a:b", "a;b", " : ", " ; ", "\\", "a\\:b", "a\\;b", "\\\\:", "ends\\", ":;:;", "", " lead", "trail ",
      "x : 1 : System.Int32 ; y", "ünï ☃", std::string("nul\0in", 6)};
  // A key that starts with a byte-order mark, in the first place.
  const std::vector<PrefEntry> bomFirst = {{"\xEF\xBB\xBFkey", PrefValue{true}}};
  // The reader drops a byte-order mark that opens a file, so such a key is at risk only as the
  // first one and gets a file of its own.
  EXPECT_EQ(parsePrefsFile(formatPrefsFile(bomFirst, {})).entries, bomFirst);
  std::vector<PrefEntry> entries;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    entries.emplace_back(texts[i], PrefValue{texts[i]});
    // The index in the prefix keeps the keys distinct: "a:b" at index 0 gives the keys "a:b" and
    // "k0a:b". A repeated key would be merged on reading and the lists would differ.
    entries.emplace_back("k" + std::to_string(i) + texts[i], PrefValue{std::int32_t(i)});
  }
  std::string file = formatPrefsFile(entries, {});
  PrefsReadResult read = parsePrefsFile(file);
  // The streamed front() is evaluated only when the expectation fails, and then there is a first
  // message.
  EXPECT_TRUE(read.messages.empty()) << read.messages.front().text;
  EXPECT_EQ(read.entries, entries);
}

TEST(PrefsEscaping, ABackslashBeforeASeparatorInForeignTextIsDropped) {
  PrefsReadResult read = parsePrefsFile("a\\:b : c\\;d\\:e : System.String\n");
  ASSERT_EQ(read.entries.size(), 1u);
  EXPECT_EQ(read.entries[0].first, "a:b");
  EXPECT_EQ(read.entries[0].second, PrefValue{std::string("c;d:e")});
  EXPECT_EQ(escapePrefText("a:b;c"), "a\\:b\\;c");
}

// A double holds every int32 and every float exactly, so one case type serves both number tests.
struct TextCase {
  std::string text;
  std::optional<double> value;  // nullopt: refused
};

TEST(PrefsValueText, IntAcceptsAndRefuses) {
  // Both ends of the int32 range are accepted and one step past either is refused, not wrapped or
  // clamped. Blanks may surround the number but not split it.
  const std::vector<TextCase> cases = {
      {"0", 0},           {"-250", -250},         {"+7", 7},          {"  42 ", 42},          {"\t-1\r", -1},
      {"007", 7},         {"2147483647", 2147483647}, {"-2147483648", -2147483648.0},
      {"", {}},           {"  ", {}},             {"2147483648", {}}, {"-2147483649", {}},    {"1.0", {}},
      {"1e3", {}},        {"0x10", {}},           {"12a", {}},        {"- 1", {}},            {"--1", {}},
      {"99999999999999999999", {}}, {"1 000", {}}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    std::optional<std::int32_t> got = parsePrefInt(c.text);
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.value);
    }
  }
}

TEST(PrefsValueText, FloatAcceptsAndRefuses) {
  // One separator of either kind is allowed, so "1,234.5" is refused rather than read as a grouped
  // number. A value too large for a float is refused ("1e+39"), while one too small becomes 0
  // ("1e-50").
  const std::vector<TextCase> cases = {
      {"0.5", 0.5},       {"0,5", 0.5},           {"3e-1", 0.3f},      {"3E-01", 0.3f},   {".5", 0.5},
      {"5.", 5},          {"1,000001E+07", 10000010}, {"  -2,5 ", -2.5}, {"+1", 1},       {"1e-50", 0},
      {"-1e-400", 0},     {"0.30000001192092896", 0.3f}, {"3.4028235E+38", 3.4028234663852886e38},
      {"", {}},           {".", {}},              {",", {}},           {"e5", {}},        {"1e", {}},
      {"1.2.3", {}},      {"1,234.5", {}},        {"1e+39", {}},       {"-1e400", {}},    {"0x1p3", {}},
      {"1 000", {}},      {"inf", {}},            {"5f", {}},          {"+-1", {}},       {"1e+-5", {}}};
  for (const TextCase& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    std::optional<float> got = parsePrefFloat(c.text);
    ASSERT_EQ(got.has_value(), c.value.has_value());
    if (got) {
      // == accepts 0 for -0, so "-1e-400" passes with either sign; the sign of a zero is checked
      // by bits for "-0" below.
      EXPECT_EQ(*got, static_cast<float>(*c.value));
    }
  }
  // The words for the special values, in either format and any case; "-0" is 0.
  EXPECT_EQ(bitsOf(*parsePrefFloat("nan")), 0xffc00000u);
  EXPECT_EQ(*parsePrefFloat(" Infinity "), INFINITY);
  EXPECT_EQ(*parsePrefFloat("-unendlich"), -INFINITY);
  EXPECT_EQ(*parsePrefFloat("+unendlich"), INFINITY);
  EXPECT_EQ(*parsePrefFloat("-\xE2\x88\x9E"), -INFINITY);
  EXPECT_EQ(bitsOf(*parsePrefFloat("-0")), 0u);
}

TEST(PrefsValueText, BoolAcceptsAndRefuses) {
  EXPECT_EQ(parsePrefBool("True"), true);
  EXPECT_EQ(parsePrefBool(" fALSE\t"), false);
  EXPECT_EQ(parsePrefBool("TRUE"), true);
  for (const char* bad : {"", "yes", "1", "0", "tru", "True!", "T rue"}) EXPECT_FALSE(parsePrefBool(bad)) << bad;
}

struct FileCase {
  const char* what;
  std::string bytes;
  std::vector<PrefEntry> entries;
  // True when the first line is empty or not taken over in full. A dropped second line does not
  // count.
  bool damaged;
  std::string message;  // a part of some logged line, or "" for none at all
};

TEST(PrefsReading, OddFilesGiveTheDocumentedResult) {
  using S = std::string;
  auto i = [](std::int32_t v) { return PrefValue{v}; };
  // A bad entry costs only itself: in "a : 1 ; b : 2 : System.Int32" a is dropped and b is kept.
  // The literal after the byte-order mark is split because its "a" would be read as one more hex
  // digit, and the explicit lengths 22 and 3 carry the NUL, at which a plain literal would end.
  const std::vector<FileCase> cases = {
      {"byte-order mark and CRLF", "\xEF\xBB\xBF" "a : 1 : System.Int32\r\n", {{"a", i(1)}}, false, ""},
      {"second line ignored", "a : 1 : System.Int32\nb : 2 : System.Int32\n", {{"a", i(1)}}, false, ""},
      {"no line feed at all", "a : 1 : System.Int32", {{"a", i(1)}}, false, ""},
      {"empty file", "", {}, true, "first line is empty"},
      {"empty first line", "\r\n \n", {}, true, "first line is empty"},
      {"empty first line, more after it", "\nCoins : 5 : System.Int32\n", {}, true, "first line is empty"},
      {"fewer than three fields", "a : 1 ; b : 2 : System.Int32", {{"b", i(2)}}, true, "\"a\" has 2 fields"},
      {"more than three fields", "a : 1 : System.Int32 : x", {{"a", i(1)}}, true, "\"a\" has 4 fields"},
      {"unknown tag", "a : 1 : System.Int64 ; b : 2 : System.Int32", {{"b", i(2)}}, true,
       "Unsupported type: System.Int64"},
      {"value that does not convert", "Coins : lots : System.Int32", {}, true, "\"Coins\""},
      {"key twice: the later wins in the first place",
       "a : 1 : System.Int32 ; b : x : System.String ; a : 2 : System.Int32",
       {{"a", i(2)}, {"b", PrefValue{S("x")}}}, true, "\"a\" occurs more than once"},
      {"key not UTF-8", "\xff\xfe : 1 : System.Int32 ; c : 3 : System.Int32", {{"c", i(3)}}, true, "UTF-8"},
      {"NUL inside a key is just a byte", S("a\0b : 1 : System.Int32", 22), {{S("a\0b", 3), i(1)}}, false, ""},
      {"first line too long", S(kMaxLineBytes + 1, 'x') + "\n", {}, true, "set aside"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    PrefsReadResult read = parsePrefsFile(c.bytes);
    EXPECT_EQ(read.entries, c.entries);
    EXPECT_EQ(read.damaged, c.damaged);
    if (c.message.empty()) {
      EXPECT_TRUE(read.messages.empty());
    } else {
      bool found = false;
      for (const LogLine& m : read.messages) found = found || m.text.find(c.message) != std::string::npos;
      EXPECT_TRUE(found) << c.message;
    }
  }
}

TEST(PrefsWriting, LineBreaksCannotBeWrittenAndAreLeftOut) {
  std::vector<std::string> skipped;
  // A line feed inside a value would split the one-line file, so the entry is left out whole and
  // its key goes to skipped, while the entry after it is still written.
  std::string file = formatPrefsFile({{"a", PrefValue{std::string("x\ny")}}, {"b", PrefValue{true}}}, {}, &skipped);
  EXPECT_EQ(file, "b : True : System.Boolean\n");
  EXPECT_EQ(skipped, std::vector<std::string>{"a"});
  EXPECT_EQ(formatPrefsFile({}, {}), "\n");
}

TEST(PrefsWriting, ShortestFloatReadsBack) {
  for (float f : {0.3f, 1.0f / 3, 1e-5f, 3.4028235e38f, 1.401298e-45f, -2.5f})
    EXPECT_EQ(std::strtof(shortestFloat(f).c_str(), nullptr), f) << shortestFloat(f);
  // The exact value of 0.3f is near 0.3000000119; the digits after the 3 are not needed to read
  // the same float back.
  EXPECT_EQ(shortestFloat(0.3f), "0.3");
}

}  // namespace
}  // namespace vantor
