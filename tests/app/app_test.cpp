/*
 * Checks how command-line words become an Options value and how a headless game run starts and
 * ends. The option tests go through parse, which yields either the options or an empty result with
 * a reason in err. The game tests feed parsed options to makeGameEngine or runGame, each with a
 * temporary data folder of its own, and judge the run by its status and printed text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "app/game.h"
#include "platform/engine/file_io.h"
#include "app/options.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

std::optional<Options> parse(std::vector<std::string> args, std::string& err) {
  // The pointers refer to the strings in args, which is taken by value so that they stay writable
  // and alive until parseOptions returns. Slot 0 holds the program name, so one word gives a count
  // of 2.
  std::vector<char*> argv{const_cast<char*>("vantor")};
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), err);
}

TEST(Options, AcceptsTheDocumentedOptions) {
  std::string err;
  auto o = parse({"--headless", "--data-dir", "/tmp/x", "--seed", "7", "--frames", "12", "--fixed-dt", "0.02", "--log",
                  "--screen", "1560x720"}, err);
  // Parsed on its own because --bench-frames together with --headless is refused.
  auto timed = parse({"--bench-frames", "300"}, err);
  ASSERT_TRUE(timed) << err;
  EXPECT_EQ(*timed->benchFrames, 300);
  ASSERT_TRUE(o) << err;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_EQ(o->seed, 7u);
  EXPECT_EQ(*o->frames, 12);
  EXPECT_DOUBLE_EQ(o->fixedDt, 0.02);
  EXPECT_TRUE(o->log);
  EXPECT_EQ(o->screenWidth, 1560);
  EXPECT_EQ(o->screenHeight, 720);
}

TEST(Options, RefusesWrongOptionsWithAReason) {
  for (auto args : std::vector<std::vector<std::string>>{
           {"--bogus"}, {"--seed"}, {"--seed", "x"}, {"--frames", "-1"}, {"--fixed-dt", "0"}, {"--seconds", "nan"},
           {"--data-dir", ""}, {"--ads", "fill=2"}, {"--ads", "rewarded=maybe"}, {"--script"},
           {"--screen", "1560"}, {"--screen", "0x720"}, {"--screen", "1560x"}, {"--screen", "99999x720"},
           {"--bench-frames", "0"}, {"--bench-frames", "x"}, {"--bench-frames", "10", "--headless"}}) {
    // A fresh string for each case, so a reason left by an earlier refusal cannot satisfy the
    // check below.
    std::string err;
    EXPECT_FALSE(parse(args, err)) << args[0];
    EXPECT_FALSE(err.empty());
  }
}

TEST(Options, NumbersOutOfRangeSayWhatRangeTheyTake) {
  // Each message is searched for as a substring, so a row may give just the range. The second seed
  // is 2^64, one more than 64 bits hold.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--seed", "-1"}, "--seed needs a whole number from 0 to 18446744073709551615, got '-1'"},
      {{"--seed", "18446744073709551616"}, "from 0 to 18446744073709551615"},
      // Without a bound a headless run of 1e308 s would never end.
      {{"--seconds", "1e308"}, "--seconds needs a number of seconds from 0 to 1000000, got '1e308'"},
      {{"--seconds", "1000000.5"}, "from 0 to 1000000"},
  };
  for (const auto& [args, message] : cases) {
    std::string err;
    EXPECT_FALSE(parse(args, err)) << args[1];
    EXPECT_NE(err.find(message), std::string::npos) << err;
  }
  std::string err;
  // Both upper bounds are themselves accepted.
  auto o = parse({"--seconds", "1000000", "--seed", "18446744073709551615"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(*o->seconds, 1e6);
  EXPECT_EQ(o->seed, UINT64_MAX);
}

TEST(Options, AdsSettingsTakeTheSeedWhereverItStands) {
  std::string err;
  // The seed comes after --ads here, so it must still reach ad settings that were already read.
  auto o = parse({"--ads", "fill=0.5,rewarded=skipped", "--seed", "9"}, err);
  ASSERT_TRUE(o) << err;
  EXPECT_EQ(o->adSettings.seed, 9u);
}

TEST(Game, BootsTheStartupSceneAndRunsToItsLimit) {
  test::TempDir dir;
  std::string err;
  auto o = parse({"--headless", "--data-dir", dir.path().string(), "--frames", "5"}, err);
  auto engine = makeGameEngine(*o);
  ASSERT_TRUE(engine->loadSceneNow(0));
  EXPECT_EQ(engine->activeSceneIndex(), 0);
  // The frame limit of 5 ends this run; runGame gets only the options, not the engine above.
  EXPECT_EQ(runGame(*o), 0);
}

TEST(Game, ARunWhoseSavesAllFailedEndsSayingSoWithStatusOne) {
  test::TempDir dir;
  // A folder where the save's temporary file goes: every write fails, root or not.
  std::filesystem::create_directories(temporaryFileFor(dir.path() / "a.bin") / "in the way");
  std::string err;
  auto o = parse({"--headless", "--data-dir", dir.path().string(), "--autoplay=1"}, err);
  ASSERT_TRUE(o) << err;
  std::ostringstream lines;
  ::testing::internal::CaptureStderr();
  const int status = runGame(*o, lines, nullptr);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1) << lines.str();
  EXPECT_THAT(lines.str(), ::testing::HasSubstr(" won "));  // the level itself went well
  // Cuts from the last "vantor: " prefix onward, so earlier messages on stderr don't matter.
  const std::string last = printed.substr(printed.rfind("vantor: "));
  EXPECT_THAT(last, ::testing::StartsWith("vantor: no progress was saved: all "));
  EXPECT_THAT(last, ::testing::HasSubstr("saves failed (cannot write "));
  // The first newline being the final character proves that nothing was printed after this
  // message.
  EXPECT_EQ(last.find('\n'), last.size() - 1);  // the last line
}

}  // namespace
