// The program as a person runs it: options, exit status, and the ad flow
// driven by a script against the simulated networks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

using Outcome = vantor::test::ProgramRun;

Outcome run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

// The search goes on one character after each hit, so it counts occurrences rather than lines,
// overlapping ones included.
std::size_t count(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

struct Program : ::testing::Test {
  vantor::test::TempDir dir;
  // The spaces at both ends let the option pieces be joined in any order.
  std::string data() const { return " --headless --log --data-dir " + dir.path().string() + " "; }
  std::string script(const std::string& text) const { return " --script " + dir.write("s.txt", text).string() + " "; }
};

TEST_F(Program, WrongOptionsPrintTheUsageAndExitWithStatusTwo) {
  // One kind of mistake each: an unknown option, a missing value, a fill of 7 where the other
  // tests stay within 0 to 1, an unknown word, and a seed that is no number.
  for (const char* args : {"--bogus", "--frames", "--ads fill=7", "--ads rewarded=sometimes", "--seed -x"}) {
    Outcome r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_THAT(r.output, ::testing::HasSubstr("usage: vantor")) << args;
  }
}

TEST_F(Program, RunsHeadlessToItsLimitAndExitsCleanly) {
  Outcome r = run(data() + "--frames 30");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_THAT(r.output, ::testing::HasSubstr("stopped after 30 frames"));
}

// Three interstitial turns of ad sequence 0 (AdMob interstitial, then Kinema,
// with Kinema as the fall-back); the first request of a run is skipped.
constexpr const char* kThreeTurns =
    "0.5 call AdManager ShowSequence 0\n"
    "3.0 call AdManager ShowSequence 0\n"
    "6.0 call AdManager ShowSequence 0\n"
    "9.0 call AdManager ShowSequence 0\n"
    "12.0 quit\n";

TEST_F(Program, AdTurnsAtFullFillShowEveryNetwork) {
  Outcome r = run(data() + "--ads fill=1,latency=1,show=1" + script(kThreeTurns));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count(r.output, "HandleInterstitialOpened event received"), 1u) << r.output;
  // Two of these and one Kinema line make three, as many as the calls left once the first of the
  // four is skipped.
  EXPECT_EQ(count(r.output, "ADMOBINTERSTITIAL"), 2u) << r.output;
  EXPECT_EQ(count(r.output, "KINEMAADS"), 1u) << r.output;
  // 720 frames for 12 s of script time are 60 steps a second.
  EXPECT_THAT(r.output, ::testing::HasSubstr("stopped after 720 frames"));  // the script's quit at 12 s
}

TEST_F(Program, AdTurnsAtNoFillShowNothing) {
  Outcome r = run(data() + "--ads fill=0,latency=1,message=NoFill" + script(kThreeTurns));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count(r.output, "HandleInterstitialOpened event received"), 0u);
  // The text given as message= comes back in the failure event. One such event is enough; their
  // number is left open.
  EXPECT_GE(count(r.output, "HandleInterstitialFailedToLoad event received with message: NoFill"), 1u) << r.output;
}

TEST_F(Program, HalfFillRepeatsExactlyForTheSameSeed) {
  Outcome a = run(data() + "--seed 5 --ads fill=0.5,latency=0.5,show=1" + script(kThreeTurns));
  // The second run gets its own empty folder, so nothing the first one saved can change its
  // course.
  vantor::test::TempDir other;
  Outcome b = run(" --headless --log --data-dir " + other.path().string() + " --seed 5 --ads fill=0.5,latency=0.5,show=1" +
              script(kThreeTurns));
  ASSERT_EQ(a.status, 0);
  // Drops the closing line, so that what it reports cannot make the two runs differ; only the
  // output before it must match.
  auto strip = [](std::string s) { return s.substr(0, s.rfind("vantor: stopped")); };
  EXPECT_EQ(strip(a.output), strip(b.output));
}

TEST_F(Program, AFinishedRewardedVideoGrantsFreeCoinsOnceAndSavesThem) {
  // Sequence 1 is the rewarded one (AdMob rewarded video, Kinema as fall-back).
  Outcome r = run(data() + "--ads fill=1,latency=1,show=1,rewarded=finished" +
              script("2.0 set RewardManager RewardType 6\n2.0 call AdManager ShowSequence 1\n6.0 quit\n"));
  ASSERT_EQ(r.status, 0) << r.output;
  // A separate process reads the coins, so they must have reached the file. A new folder starts
  // with 100 and the reward adds 500; a second grant would give 1100.
  Outcome shown = run("prefs show --data-dir " + dir.path().string());
  EXPECT_THAT(shown.output, ::testing::HasSubstr("\"Coins\": 600")) << r.output << shown.output;

  // The same script in a fresh folder, with only the video's result changed, so the 600 coins
  // saved above cannot show up here.
  Outcome skipped = run(" --headless --log --data-dir " + (dir.path() / "b").string() +
                    " --ads fill=1,latency=1,show=1,rewarded=skipped" +
                    script("2.0 set RewardManager RewardType 6\n2.0 call AdManager ShowSequence 1\n6.0 quit\n"));
  ASSERT_EQ(skipped.status, 0) << skipped.output;
  Outcome shownB = run("prefs show --data-dir " + (dir.path() / "b").string());
  EXPECT_THAT(shownB.output, ::testing::Not(::testing::HasSubstr("\"Coins\": 600"))) << skipped.output;
}

}  // namespace
