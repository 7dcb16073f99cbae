// The program as a person runs it: options, exit status, and the ad flow
// driven by a script against the simulated networks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/wav.h"

#include "support/test_support.h"

namespace {

using Outcome = vantor::test::ProgramRun;

Outcome run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

// Counts places where the text occurs, not whole lines. The search moves on by one character, so
// overlapping matches count too: "aa" occurs twice in "aaa".
std::size_t count(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

struct Program : ::testing::Test {
  vantor::test::TempDir dir;
  // The spaces at both ends let the tests join option strings with a plain +.
  std::string data() const { return " --headless --log --data-dir " + dir.path().string() + " "; }
  // The same s.txt is written again on each call, so a run must have ended before the next script
  // is made.
  std::string script(const std::string& text) const { return " --script " + dir.write("s.txt", text).string() + " "; }
};

TEST_F(Program, WrongOptionsPrintTheUsageAndExitWithStatusTwo) {
  // In turn: an unknown option, a missing value, a fill of 7, an unknown word for the rewarded
  // result, and a seed that is not a number.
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

// --audio-out writes what the speakers would get, read back by our own WAV
// reader: two seconds of the menu's music, the same on every run; a file it
// cannot write stops the run with a reason.
TEST_F(Program, AudioOutWritesTheMixTheSameOnEveryRun) {
  const auto a = dir.path() / "a.wav", b = dir.path() / "b.wav";
  Outcome first = run(data() + "--frames 120 --audio-out " + a.string());
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_THAT(first.output, ::testing::HasSubstr("2.000000 s of sound written to " + a.string()));
  vantor::ClipResult mix = vantor::loadWav(a, "mix");
  ASSERT_TRUE(mix) << mix.error;
  EXPECT_EQ(mix.clip->sampleRate, 48000);
  EXPECT_EQ(mix.clip->channels, 2);
  // 120 frames last 2 s, and 2 s at 48000 per second make 96000. A frame holds one sample for both
  // channels, so the clip has twice as many samples.
  EXPECT_EQ(mix.clip->frames(), 96000u);
  // A silent file of the right length would pass the checks above; the peak shows that there is
  // sound in it.
  float peak = 0;
  for (float v : mix.clip->samples) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.05f) << "the menu's music is heard";
  // The second run gets its own empty folder, so nothing saved by the first can change what it
  // plays.
  vantor::test::TempDir other;
  Outcome second = run(" --headless --log --data-dir " + other.path().string() + " --frames 120 --audio-out " + b.string());
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_EQ(vantor::test::readFile(a), vantor::test::readFile(b));

  // The folder "missing" does not exist, so the file cannot be created. The status is 1, where a
  // wrong option gives 2.
  Outcome nowhere = run(data() + "--frames 10 --audio-out " + (dir.path() / "missing" / "c.wav").string());
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_THAT(nowhere.output, ::testing::HasSubstr("--audio-out: "));
  EXPECT_THAT(nowhere.output, ::testing::HasSubstr("cannot write the file"));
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
  // Four calls less the skipped first one leave three turns, taken as AdMob, Kinema, AdMob: two of
  // one and one of the other.
  EXPECT_EQ(count(r.output, "ADMOBINTERSTITIAL"), 2u) << r.output;
  EXPECT_EQ(count(r.output, "KINEMAADS"), 1u) << r.output;
  EXPECT_THAT(r.output, ::testing::HasSubstr("stopped after 720 frames"));  // the script's quit at 12 s
}

TEST_F(Program, AdTurnsAtNoFillShowNothing) {
  Outcome r = run(data() + "--ads fill=0,latency=1,message=NoFill" + script(kThreeTurns));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count(r.output, "HandleInterstitialOpened event received"), 0u);
  // The text given as message= must reach the log. The number of failed loads is left open, with
  // one as the least.
  EXPECT_GE(count(r.output, "HandleInterstitialFailedToLoad event received with message: NoFill"), 1u) << r.output;
}

TEST_F(Program, HalfFillRepeatsExactlyForTheSameSeed) {
  Outcome a = run(data() + "--seed 5 --ads fill=0.5,latency=0.5,show=1" + script(kThreeTurns));
  vantor::test::TempDir other;
  Outcome b = run(" --headless --log --data-dir " + other.path().string() + " --seed 5 --ads fill=0.5,latency=0.5,show=1" +
              script(kThreeTurns));
  ASSERT_EQ(a.status, 0);
  // Compares what comes before the last stop message. If that message is missing, rfind gives npos
  // and the whole text is kept. The two runs use different folders, so a folder path logged
  // earlier would break the match.
  auto strip = [](std::string s) { return s.substr(0, s.rfind("vantor: stopped")); };
  EXPECT_EQ(strip(a.output), strip(b.output));
}

TEST_F(Program, AFinishedRewardedVideoGrantsFreeCoinsOnceAndSavesThem) {
  // Sequence 1 is the rewarded one (AdMob rewarded video, Kinema as fall-back).
  Outcome r = run(data() + "--ads fill=1,latency=1,show=1,rewarded=finished" +
              script("2.0 set RewardManager RewardType 6\n2.0 call AdManager ShowSequence 1\n6.0 quit\n"));
  ASSERT_EQ(r.status, 0) << r.output;
  // A second process reads the coins, so they must have reached the disk and not just the memory
  // of the game.
  Outcome shown = run("prefs show --data-dir " + dir.path().string());
  // The initial 100 coins and one reward of 500 make 600; a reward granted twice would give 1100.
  EXPECT_THAT(shown.output, ::testing::HasSubstr("\"Coins\": 600")) << r.output << shown.output;

  // A separate folder starts again from the initial coins. In the first one the 600 already saved
  // would make the check below fail whatever the skipped video did.
  Outcome skipped = run(" --headless --log --data-dir " + (dir.path() / "b").string() +
                    " --ads fill=1,latency=1,show=1,rewarded=skipped" +
                    script("2.0 set RewardManager RewardType 6\n2.0 call AdManager ShowSequence 1\n6.0 quit\n"));
  ASSERT_EQ(skipped.status, 0) << skipped.output;
  Outcome shownB = run("prefs show --data-dir " + (dir.path() / "b").string());
  EXPECT_THAT(shownB.output, ::testing::Not(::testing::HasSubstr("\"Coins\": 600"))) << skipped.output;
}

}  // namespace
