// The --ads option of the program.

#include <gtest/gtest.h>

#include "app/ads_option.h"

namespace vantor {
namespace {

TEST(AdsOption, ReadsEveryKey) {
  AdSdkSettings s;
  std::string error;
  ASSERT_TRUE(parseAdsOption("fill=0.5,latency=2,rewarded=skipped,show=4,message=no ads,seed=9,kinema=off", s, error))
      << error;
  for (double f : s.fill) EXPECT_EQ(f, 0.5);
  EXPECT_EQ(s.latency, 2);
  EXPECT_EQ(s.showDuration, 4);
  EXPECT_EQ(s.rewarded, RewardedResult::Skipped);
  EXPECT_EQ(s.failureMessage, "no ads");
  EXPECT_EQ(s.seed, 9u);
  EXPECT_FALSE(s.kinemaSupported);

  ASSERT_TRUE(parseAdsOption("fill=1,fill.banner=0,fill.interstitial=0.25,fill.rewarded=0.75,fill.kinema=0", s, error));
  EXPECT_EQ(s.fillFor(AdKind::Banner), 0);
  EXPECT_EQ(s.fillFor(AdKind::Interstitial), 0.25);
  EXPECT_EQ(s.fillFor(AdKind::RewardedVideo), 0.75);
  EXPECT_EQ(s.fillFor(AdKind::KinemaVideo), 0);
  ASSERT_TRUE(parseAdsOption("rewarded=failed", s, error));
  EXPECT_EQ(s.rewarded, RewardedResult::Failed);
  EXPECT_EQ(s.latency, 2);  // earlier values stay
}

TEST(AdsOption, AWrongValueIsRefusedAndChangesNothing) {
  for (const char* text : {"", "fill", "=1", "fill=", "fill=1.5", "fill=-0.1", "fill=half", "fill=nan", "latency=-1",
                           "latency=1e9", "show=x", "rewarded=maybe", "seed=-3", "seed=", "kinema=yes", "message=",
                           "colour=red", "fill.video=1", "fill=0.5,", "fill=0.5,,latency=1", "latency=1,rewarded=won"}) {
    AdSdkSettings s;
    std::string error;
    EXPECT_FALSE(parseAdsOption(text, s, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(s.latency, AdSdkSettings{}.latency) << text;
    EXPECT_EQ(s.fill, AdSdkSettings{}.fill) << text;
  }
}

}  // namespace
}  // namespace vantor
