// The --ads and --date options of the program.

#include <gtest/gtest.h>

#include <functional>

#include "app/ads_option.h"

namespace vantor {
namespace {

using R = RewardedResult;

// Each row is parsed into fresh settings and then judged by its own predicate. The text is a
// comma-separated list of key=value parts applied from left to right, so a repeated key ends with
// its last value: "failedshow=silent,failedshow=events" leaves failedShowRaises true.
TEST(AdsOption, ReadsEveryKey) {
  struct Case {
    const char* text;
    // The rows pass generic lambdas; called through this signature, their auto& becomes a const
    // reference, so a predicate can read the settings but not alter them.
    std::function<bool(const AdSdkSettings&)> holds;
  };
  const Case cases[] = {
      {"fill=0.5", [](auto& s) { return s.fill == std::array{0.5, 0.5, 0.5, 0.5}; }},
      {"fill=1,fill.banner=0,fill.interstitial=0.25,fill.rewarded=0.75,fill.kinema=0",
       [](auto& s) { return s.fill == std::array{0.0, 0.25, 0.75, 0.0}; }},
      {"latency=2", [](auto& s) { return s.latencyFor(AdKind::Banner) == 2 && s.latencyFor(AdKind::KinemaVideo) == 2; }},
      {"latency=2,latency.banner=0,latency.interstitial=1,latency.rewarded=3,latency.kinema=4",
       [](auto& s) {
         // Four different values, so a kind that read another kind's latency, or fell back to the
         // plain 2, would show.
         return s.latencyFor(AdKind::Banner) == 0 && s.latencyFor(AdKind::Interstitial) == 1 &&
                s.latencyFor(AdKind::RewardedVideo) == 3 && s.latencyFor(AdKind::KinemaVideo) == 4;
       }},
      // A later plain latency wins over an earlier one of a kind.
      {"latency.banner=9,latency=1", [](auto& s) { return s.latencyFor(AdKind::Banner) == 1; }},
      {"show=4", [](auto& s) { return s.showDuration == 4; }},
      {"rewarded=skipped", [](auto& s) { return s.rewarded == std::vector{R::Skipped}; }},
      {"rewarded=skipped/finished/failed", [](auto& s) { return s.rewarded == std::vector{R::Skipped, R::Finished, R::Failed}; }},
      {"reward=before,rewardgap=2", [](auto& s) { return s.rewardTiming == RewardTiming::BeforeClose && s.rewardGap == 2; }},
      {"reward=same", [](auto& s) { return s.rewardTiming == RewardTiming::SameFrame; }},
      {"reward=after", [](auto& s) { return s.rewardTiming == RewardTiming::AfterClose; }},
      {"failedshow=silent", [](auto& s) { return !s.failedShowRaises; }},
      {"failedshow=silent,failedshow=events", [](auto& s) { return s.failedShowRaises; }},
      {"suspend=off", [](auto& s) { return !s.suspendGame; }},
      {"message=no ads", [](auto& s) { return s.failureMessage == "no ads"; }},
      {"seed=9", [](auto& s) { return s.seed == 9u; }},
      {"kinema=off", [](auto& s) { return !s.kinemaSupported; }},
  };
  for (const Case& c : cases) {
    AdSdkSettings s;
    std::string error;
    // Stops at the first refused row, because the predicate would otherwise judge settings that
    // were not filled in.
    ASSERT_TRUE(parseAdsOption(c.text, s, error)) << c.text << ": " << error;
    EXPECT_TRUE(c.holds(s)) << c.text;
  }

  // One settings object goes through two calls: the second names only rewarded, so the latency of
  // 2 from the first has to survive it.
  AdSdkSettings s;
  std::string error;
  ASSERT_TRUE(parseAdsOption("latency=2", s, error));
  ASSERT_TRUE(parseAdsOption("rewarded=failed", s, error));
  EXPECT_EQ(s.latency, 2);  // earlier values stay
}

TEST(AdsOption, AWrongValueIsRefusedAndChangesNothing) {
  // A refusal is all or nothing. In "latency=1,rewarded=won" the first part is valid, yet latency
  // must keep its default, so values cannot be written to the caller's settings as they are read.
  // Empty parts count as wrong too, whether from a trailing comma or a doubled one.
  for (const char* text :
       {"", "fill", "=1", "fill=", "fill=1.5", "fill=-0.1", "fill=half", "fill=nan", "latency=-1", "latency=1e9",
        "latency.video=1", "latency.=1", "latency.banner=-2", "show=x", "rewarded=maybe", "rewarded=", "rewarded=finished/",
        "rewarded=/skipped", "rewarded=finished//skipped", "reward=later", "rewardgap=-1", "failedshow=quiet",
        "suspend=yes", "seed=-3", "seed=", "kinema=yes", "message=", "colour=red", "fill.video=1", "fill=0.5,",
        "fill=0.5,,latency=1", "latency=1,rewarded=won"}) {
    AdSdkSettings s;
    std::string error;
    EXPECT_FALSE(parseAdsOption(text, s, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(s.latency, AdSdkSettings{}.latency) << text;
    EXPECT_EQ(s.fill, AdSdkSettings{}.fill) << text;
    EXPECT_EQ(s.rewarded, AdSdkSettings{}.rewarded) << text;
  }
}

// A day is accepted only if it exists in the calendar and is written with exactly four, two and
// two digits. February 29 passes for 2024 and fails for 2023.
TEST(DateOption, ReadsCalendarDaysOnly) {
  LocalDateTime day;
  std::string error;
  ASSERT_TRUE(parseDateOption("2026-12-24", day, error)) << error;
  // The option carries no time of day, so the result is midnight.
  EXPECT_EQ(day, (LocalDateTime{2026, 12, 24, 0, 0, 0}));
  ASSERT_TRUE(parseDateOption("2024-02-29", day, error));
  for (const char* text : {"", "2026-12-32", "2023-02-29", "2026-13-01", "2026-00-10", "0000-01-01", "2026-1-05",
                           "2026/12/24", "24-12-2026", "2026-12-24x", "20261224", "2026-+1-01", "2026-12--4"}) {
    // Starts from a day that none of the texts spell, so a refused text that still wrote its
    // result would be noticed.
    LocalDateTime kept{1999, 1, 1};
    EXPECT_FALSE(parseDateOption(text, kept, error)) << text;
    EXPECT_EQ(kept, (LocalDateTime{1999, 1, 1})) << text;
    EXPECT_NE(error.find("YYYY-MM-DD"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vantor
