// The script's ad lines: the viewer of the simulated ads closes, skips, taps
// and comes back, at the lines' times.

#include <gtest/gtest.h>

#include "platform/adsdk/ad_simulator.h"
#include "platform/input/input_script.h"

namespace vantor {
namespace {

// Plays one script over three ads in turn. The shows are timed between script lines: the banner is
// up from the start, the interstitial from about 0.5 s and the video from about 1.5 s, so each
// line meets the ad it is meant for.
TEST(InputScriptAdLines, TheViewerActsAtTheLinesTimes) {
  Engine e;
  // Asking for the system brings the simulator up; without it the ad lines would only log that no
  // network runs.
  AdSimulator& ads = e.system<AdSimulator>();
  AdSdkSettings s;
  s.latency = 0;
  s.showDuration = 5;
  ads.configure(s);
  // All handlers append to this one list, so the final comparison checks order across the ads as
  // well as which events fired.
  std::vector<std::string> seen;
  auto banner = ads.admob().createBannerView("top", admob::AdSize::Banner, admob::AdPosition::Top);
  banner->onAdLeavingApplication.connect([&] { seen.push_back("banner left"); });
  banner->onAdClosed.connect([&] { seen.push_back("banner closed"); });
  banner->loadAd({});
  banner->show();
  auto inter = ads.admob().createInterstitial("i");
  inter->onAdLeavingApplication.connect([&] { seen.push_back("inter left"); });
  inter->onAdClosed.connect([&] { seen.push_back("inter closed"); });
  inter->loadAd({});
  auto& video = ads.admob().rewardBasedVideo();
  // Recorded so that an unearned reward would show up: the skip at 2.2 s comes well before the 5 s
  // show ends.
  video.onAdRewarded.connect([&](const admob::Reward&) { seen.push_back("rewarded"); });
  video.onAdClosed.connect([&] { seen.push_back("video closed"); });
  video.loadAd({}, "r");

  auto& script = e.system<InputScript>();
  std::string err;
  ASSERT_TRUE(script.load("0.1 ad click banner top\n"
                          "0.2 ad return\n"
                          "0.3 ad close\n"                // nothing up: a warning
                          "0.4 ad click banner nobody\n"  // a warning
                          "1.0 ad skip\n"                 // the interstitial is no video: a warning
                          "1.1 ad click interstitial\n"
                          "1.2 ad close\n"
                          "2.2 ad skip\n",
                          "s.txt", err))
      << err;
  e.runFor(0.5);
  e.step();
  inter->show();
  e.runFor(1.0);
  EXPECT_FALSE(ads.fullScreenAd());
  video.show();
  e.runFor(1.0);
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_EQ(seen, (std::vector<std::string>{"banner left", "banner closed", "inter left", "inter closed", "video closed"}));
  EXPECT_EQ(e.log().texts(LogLevel::Warning),
            (std::vector<std::string>{"script line 3: no full-screen ad is up",
                                      "script line 4: no banner of ad unit 'nobody' on screen",
                                      "script line 5: the ad up is not a video"}));
}

TEST(InputScriptAdLines, WrongLinesAreRefusedAndNoSimulatorIsOnlyAWarning) {
  Engine e;
  auto& script = e.system<InputScript>();
  std::string err;
  // Covers a missing or unknown verb, surplus words, and a click with a missing or wrong target;
  // all get the same usage message.
  for (const char* text : {"1 ad", "1 ad open", "1 ad close now", "1 ad click", "1 ad click video",
                           "1 ad click interstitial i", "1 ad click banner a b", "1 ad return home"}) {
    EXPECT_FALSE(script.load(text, "s.txt", err)) << text;
    EXPECT_NE(err.find("s.txt:1: expected 'ad close'"), std::string::npos) << err;
  }
  // Loading checks only the wording, so this succeeds; the simulator is looked up when the line
  // plays.
  ASSERT_TRUE(script.load("0 ad close\n", "s.txt", err));
  e.step();
  EXPECT_EQ(e.log().texts(LogLevel::Warning), std::vector<std::string>{"script line 1: no ad network runs"});
  EXPECT_EQ(e.findSystem<AdSimulator>(), nullptr);  // a script does not start the networks
}

}  // namespace
}  // namespace vantor
