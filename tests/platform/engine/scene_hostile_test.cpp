// Hostile scene files: each class of input that could crash, hang or eat the
// machine gets a clear error and leaves the running scene as it was.

#include <cstdint>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_loader.h"
#include "support/test_support.h"
#include "support/param_names.h"

using namespace vantor;
using ::testing::HasSubstr;
using vantor::test::repeat;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Holds an int, an 8-bit unsigned and a float field, so the number cases can overflow each kind in
// turn. The two ops differ only in their parameter type, which decides how a call's argument is
// checked.
class Knob : public Component {
 public:
  int number = 0;
  std::uint8_t small = 0;
  float level = 0;
  std::string text;
  // The argument is checked against the op it names: the same 1e300 is refused as "takes an
  // integer from ..." for SetLevel and as "takes a number" for SetGain.
  OpCall onPress;
  void SetLevel(int) {}
  void SetGain(float) {}
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Knob::number)).field(VANTOR_FIELD(Knob::small)).field(VANTOR_FIELD(Knob::level));
    c.field(VANTOR_FIELD(Knob::text)).field(VANTOR_FIELD(Knob::onPress));
    c.op(VANTOR_OP(Knob::SetLevel)).op(VANTOR_OP(Knob::SetGain));
  }
};

// One bad file and the message it must produce. The limits are told apart by the input: the
// "Children" case nests 100 objects, which is 2 + 100 * 2 = 202 JSON levels. That stays under the
// parser's 256, so it is the limit on nested objects that answers.
struct Hostile {
  // Becomes the last part of the test's name, so it has to be unique within its suite and made of
  // letters, digits or underscores.
  const char* name;
  std::string json;
  // Only a part of the message, matched as a substring. Some cases give just the tail, such as
  // "got the number 1e300".
  std::string error;
};

// Sixteen templates, each of three copies of the one before (1.4 KB of JSON).
std::string fanOut() {
  // T0 is a single object and each later template is 1 + 3 times the size of the one before: 1, 4,
  // 13, 40 and so on. T10 comes to 88,573 objects and T11 to 265,720, so T11 is the first above
  // 100,000 and the one the error names.
  std::string t = R"({"name": "T0", "components": [{"type": "Knob"}]})";
  for (int i = 1; i < 16; ++i) {
    std::string prev = "T" + std::to_string(i - 1);
    t += R"(, {"name": "T)" + std::to_string(i) + R"(", "children": [)";
    // Commas go before the second and third copy only; a trailing one would make the text a syntax
    // error and hide the size check.
    for (int k = 0; k < 3; ++k) t += std::string(k ? ", " : "") + R"({"name": "c", "template": ")" + prev + "\"}";
    t += "]}";
  }
  // The list has no brackets around it; the caller puts it inside "templates": [...].
  return t;
}

class HostileScenes : public ::testing::TestWithParam<Hostile> {
 protected:
  // The files name components by type, so Knob has to be registered before a scene with one is
  // loaded.
  void SetUp() override { e.registry().add<Knob>(); }
  test::TempDir dir;
  Engine e;
};

TEST_P(HostileScenes, FailWithAClearErrorAndLeaveTheRunningSceneAlone) {
  // Both files are written up front, but the bad one is meant to fail in loadSceneNow below, after
  // "Old" is running.
  e.setSceneList({{"Old", dir.write("old.json", R"({"objects": [{"name": "Old"}]})"), {}},
                  {"Bad", dir.write("bad.json", GetParam().json), {}}});
  ASSERT_TRUE(e.loadSceneNow("Old"));
  EXPECT_FALSE(e.loadSceneNow("Bad"));
  // The message has to name the file as well as the cause; the last logged error is the one that
  // belongs to the failed load.
  EXPECT_THAT(e.log().texts(LogLevel::Error).back(), HasSubstr("bad.json: "));
  EXPECT_THAT(e.log().texts(LogLevel::Error).back(), HasSubstr(GetParam().error));
  EXPECT_NE(e.find("Old"), nullptr);
  // A single root shows that no object of the bad file was left behind next to "Old", even when
  // the load failed late, as in the case with 100,001 objects where only the last, '#100000'
  // counting from 0, is refused.
  EXPECT_EQ(e.roots().size(), 1u);
}

// Nesting: JSON 18,000 deep (36 KB) used to overflow the stack.
INSTANTIATE_TEST_SUITE_P(
    Depth, HostileScenes,
    ::testing::Values(
        Hostile{"Arrays", R"({"objects": )" + repeat("[", 18000) + repeat("]", 18000) + "}",
                "JSON syntax error: arrays and objects nested deeper than 256 levels"},
        Hostile{"Objects", R"({"settings": )" + repeat(R"({"a": )", 18000) + "1" + repeat("}", 18000) + "}",
                "JSON syntax error: arrays and objects nested deeper than 256 levels"},
        Hostile{"FieldValue",
                R"({"objects": [{"name": "A", "components": [{"type": "Knob", "text": )" + repeat("[", 300) +
                    repeat("]", 300) + "}]}]}",
                "JSON syntax error: arrays and objects nested deeper than 256 levels"},
        Hostile{"Children", R"({"objects": [)" + repeat(R"({"name": "a", "children": [)", 100) + repeat("]}", 100) + "]}",
                "objects nested too deep"}),
    [](const auto& p) { return p.param.name; });

// Fan-out: templates of copies of templates used to be built out at load
// (minutes and gigabytes for 1.4 KB).
INSTANTIATE_TEST_SUITE_P(
    FanOut, HostileScenes,
    ::testing::Values(
        Hostile{"Templates", R"({"templates": [)" + fanOut() + R"(], "objects": []})",
                "object 'template T11': would build more than 100000 objects"},
        Hostile{"Objects", R"({"templates": [{"name": "Crate"}], "objects": [)" +
                               repeat(R"({"name": "Crate", "template": "Crate"}, )", 100000) + R"({"name": "Last"}]})",
                "object '#100000': the load would build more than 100000 objects"}),
    [](const auto& p) { return p.param.name; });

// Numbers beyond the type they go into: converting them is undefined, so they
// are refused before, and the message shows the number as it was written.
INSTANTIATE_TEST_SUITE_P(
    NumberRange, HostileScenes,
    ::testing::Values(
        Hostile{"IntArgument",
                R"({"objects": [{"name": "A", "components": [{"type": "Knob", "onPress": {"object": "A", "op": "SetLevel", "arg": 1e300}}]}]})",
                "field 'onPress': operation 'SetLevel' takes an integer from -2147483648 to 2147483647, got the number 1e300"},
        Hostile{"NegativeIntArgument",
                R"({"objects": [{"name": "A", "components": [{"type": "Knob", "onPress": {"object": "A", "op": "SetLevel", "arg": -3000000000}}]}]})",
                "got the number -3000000000"},
        Hostile{"FloatArgument",
                R"({"objects": [{"name": "A", "components": [{"type": "Knob", "onPress": {"object": "A", "op": "SetGain", "arg": 1e300}}]}]})",
                "operation 'SetGain' takes a number, got the number 1e300"},
        Hostile{"IntField", R"({"objects": [{"name": "A", "components": [{"type": "Knob", "number": 3000000000}]}]})",
                "field 'number': expected an integer from -2147483648 to 2147483647, got the number 3000000000"},
        Hostile{"HugeIntField", R"({"objects": [{"name": "A", "components": [{"type": "Knob", "number": 1e300}]}]})",
                "got the number 1e300"},
        Hostile{"ByteField", R"({"objects": [{"name": "A", "components": [{"type": "Knob", "small": 256}]}]})",
                "field 'small': expected an integer from 0 to 255, got the number 256"},
        Hostile{"UnsignedBeyondInt64", R"({"objects": [{"name": "A", "layer": 18446744073709551615}]})",
                "field 'layer': expected a layer number 0 to 31, got the number 18446744073709551615"},
        Hostile{"FloatField", R"({"objects": [{"name": "A", "components": [{"type": "Knob", "level": 1e39}]}]})",
                "field 'level': number too large for this field: the number 1e39"}),
    [](const auto& p) { return p.param.name; });

}  // namespace
