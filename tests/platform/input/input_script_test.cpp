// Hostile scripts: times, values and files that could hang a run, overflow a
// conversion or the stack get a clear error (or a warning) instead.

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/input/input_script.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::HasSubstr;
using vantor::test::repeat;

namespace {

class Dial : public Component {
 public:
  int level = 0;
  float gain = 0;
  std::string label;
  int calls = 0;
  void SetLevel(int n) { level = n, ++calls; }
  void SetGain(float g) { gain = g, ++calls; }
  void SetLabel(std::string s) { label = std::move(s), ++calls; }
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Dial::level)).field(VANTOR_FIELD(Dial::label));
    c.op(VANTOR_OP(Dial::SetLevel)).op(VANTOR_OP(Dial::SetGain)).op(VANTOR_OP(Dial::SetLabel));
  }
};

TEST(HostileScripts, LinesThatCouldNeverEndOrOverflowAreRefused) {
  Engine e;
  auto& script = e.system<InputScript>();
  const std::pair<std::string, std::string> cases[] = {
      // A time of nan or inf, or of centuries, would keep the run waiting for ever.
      {"nan quit", "s.txt:1: expected a time in seconds from 0 to 86400, got 'nan'"},
      {"inf quit", "got 'inf'"},
      {"-inf quit", "got '-inf'"},
      {"1e300 quit", "got '1e300'"},
      {"86400.5 quit", "got '86400.5'"},
      {"1e999 quit", "got '1e999'"},
      {"-0.1 quit", "got '-0.1'"},
      // Axis values a float cannot hold.
      {"1 axis Horizontal nan", "expected 'axis NAME VALUE'"},
      {"1 move Mouse_X inf", "expected 'move NAME VALUE'"},
      {"1 axis Horizontal 1e39", "expected 'axis NAME VALUE'"},
      // A value nested 18,000 deep used to overflow the stack.
      {"1 set A b " + repeat("[", 18000) + repeat("]", 18000),
       "got '" + repeat("[", 57) + "...': arrays and objects nested deeper than 256 levels"},
  };
  for (auto& [text, expected] : cases) {
    std::string err;
    EXPECT_FALSE(script.load(text, "s.txt", err)) << text.substr(0, 40);
    EXPECT_THAT(err, HasSubstr(expected));
    EXPECT_LT(err.size(), 200u);
  }
  std::string err;
  EXPECT_TRUE(script.load("86400 quit\n0 axis Horizontal -3.4e38\n", "s.txt", err)) << err;
}

TEST(HostileScripts, CallArgumentsOutOfTheirOperationsRangeAreWarnedAboutAndNotPassed) {
  Engine e;
  e.registry().add<Dial>();
  auto& dial = e.createObject("Dial").addComponent<Dial>();
  auto& script = e.system<InputScript>();
  std::string err;
  ASSERT_TRUE(script.load("0 call Dial SetLevel 1e300\n0 call Dial SetLevel -3000000000\n0 call Dial SetGain 1e300\n"
                          "0 call Dial SetLabel 1e300\n0 call Dial SetLevel 7\n",
                          "s.txt", err))
      << err;
  e.step();
  EXPECT_TRUE(e.log().contains("script line 1: operation 'SetLevel' cannot take '1e300', out of its range"));
  EXPECT_TRUE(e.log().contains("script line 2: operation 'SetLevel' cannot take '-3000000000'"));
  EXPECT_TRUE(e.log().contains("script line 3: operation 'SetGain' cannot take '1e300'"));
  EXPECT_EQ(dial.label, "1e300");  // a text is a text
  EXPECT_EQ(dial.level, 7);
  EXPECT_EQ(dial.calls, 2);
}

TEST(HostileScripts, OnlyRegularFilesAreRead) {
  test::TempDir dir;
  auto fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  Engine e;
  auto& script = e.system<InputScript>();
  for (const std::filesystem::path& p : {dir.path(), fifo, std::filesystem::path("/dev/zero")}) {
    std::string err;
    EXPECT_FALSE(script.loadFile(p, err)) << p;  // and returns at once: nothing blocks or streams
    EXPECT_EQ(err, p.string() + ": cannot open the script: not a regular file");
  }
  std::string err;
  EXPECT_FALSE(script.loadFile(dir.path() / "none.txt", err));
  EXPECT_THAT(err, HasSubstr("none.txt: cannot open the script: No such file"));
}

}  // namespace
