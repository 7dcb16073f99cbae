// The simulated ad networks: timing against the engine's real clock, fill
// rates, the full-screen flows and the thread the answers come from.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "adsdk_fixture.h"
#include "platform/adsdk/local_clock.h"
#include "support/param_names.h"

namespace vantor {
namespace {

using vantor::test::PrintTo;  // cases print as their names

using admob::AdPosition;
using admob::AdRequest;
using admob::AdSize;
using kinema::ShowResult;

using test::AdSdkTest;

// Tests the simulated networks end to end: when and on which thread answers arrive, how fill rates
// decide loads, and how full-screen ads open, queue and close. A request is answered by the
// simulator's own thread once its latency has passed in real time, and the engine raises the
// result as a signal on the main thread in a later frame. Tests therefore connect handlers before
// loading, then step frames and look at what was raised. Views stay referenced while an answer is
// due, since a released ad stays silent.
TEST_F(AdSdkTest, AnswersArriveOnTheMainThreadTheFrameAfterTheLatency) {
  configure([](AdSdkSettings& s) { s.latency = 0.5; });
  auto banner = ads.admob().createBannerView("b", AdSize::Banner, AdPosition::Top);
  // Zero means not loaded yet: the callback can only run inside a frame, and those are counted
  // from 1.
  std::uint64_t loadedInFrame = 0;
  std::thread::id loadedOn;
  banner->onAdLoaded.connect([&] {
    loadedInFrame = engine.frameCount();
    loadedOn = std::this_thread::get_id();
  });
  banner->loadAd(AdRequest{});
  engine.runFrames(30);  // real time 0.5 at the end of frame 30
  EXPECT_EQ(loadedInFrame, 0u);
  EXPECT_FALSE(banner->isLoaded());
  engine.step();
  // Thirty frames of 1/60 s make up the 0.5 s, so the answer falls due at the end of frame 30 and
  // is raised in frame 31.
  EXPECT_EQ(loadedInFrame, 31u);
  EXPECT_EQ(loadedOn, std::this_thread::get_id());
  // The simulator has a thread of its own, so the equality above shows that the callback was
  // handed over to the main thread.
  EXPECT_NE(ads.threadId(), std::this_thread::get_id());
  EXPECT_TRUE(banner->isLoaded());
}

TEST_F(AdSdkTest, LatencyRunsOnRealTimeWhileTheGameIsPaused) {
  configure([](AdSdkSettings& s) { s.latency = 0.1; });
  // Stops game time completely; if the latency ran on it, the ad would never load.
  engine.setTimeScale(0);
  auto ad = ads.admob().createInterstitial("i");
  ad->loadAd(AdRequest{});
  // 0.1 s is six frames, and the seventh raises the answer.
  engine.runFrames(7);
  EXPECT_TRUE(ad->isLoaded());
}

TEST_F(AdSdkTest, FillRatesDecideLoadsAndTheSeedRepeatsThem) {
  auto run = [&](double fill, std::uint64_t seed) {
    // Configured anew for each run, so that the same seed starts the same sequence of draws again.
    configure([&](AdSdkSettings& s) {
      s.latency = 0;
      s.setFill(AdKind::Banner, fill);
      s.seed = seed;
      s.failureMessage = "nothing today";
    });
    std::string outcomes;
    // Keeps the views alive until they have answered; a dropped view would leave a gap in the
    // outcomes.
    std::vector<std::shared_ptr<admob::BannerView>> views;
    for (int i = 0; i < 40; ++i) {
      auto v = ads.admob().createBannerView("b", AdSize::Banner, AdPosition::Top);
      v->onAdLoaded.connect([&] { outcomes += 'L'; });
      v->onAdFailedToLoad.connect([&](const admob::AdFailedToLoadEventArgs& a) {
        // The configured failure text has to reach the handler unchanged.
        EXPECT_EQ(a.message, "nothing today");
        outcomes += 'F';
      });
      v->loadAd(AdRequest{});
      views.push_back(v);
    }
    engine.runFrames(2);
    return outcomes;
  };
  EXPECT_EQ(run(1.0, 1), std::string(40, 'L'));
  EXPECT_EQ(run(0.0, 1), std::string(40, 'F'));
  // At one half the string must hold both letters; only then does the equal second run with seed 7
  // show that the seed decides the draws.
  std::string half = run(0.5, 7);
  EXPECT_EQ(half.size(), 40u);
  EXPECT_NE(half.find('L'), std::string::npos);
  EXPECT_NE(half.find('F'), std::string::npos);
  EXPECT_EQ(run(0.5, 7), half);
}

TEST_F(AdSdkTest, FillRateIsPerKind) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    // The general rate comes first, because it covers the interstitial too and would overwrite a 0
    // set before it.
    s.setAllFills(1);
    s.setFill(AdKind::Interstitial, 0);
  });
  auto banner = ads.admob().createBannerView("b", AdSize::Banner, AdPosition::Top);
  auto inter = ads.admob().createInterstitial("i");
  banner->loadAd(AdRequest{});
  inter->loadAd(AdRequest{});
  engine.runFrames(2);
  EXPECT_TRUE(banner->isLoaded());
  EXPECT_EQ(inter->state(), admob::InterstitialAd::State::Failed);
}

TEST_F(AdSdkTest, InterstitialShowsOnceThenCloses) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 1.0;
  });
  auto ad = ads.admob().createInterstitial("i");
  std::vector<std::string> events;
  ad->onAdOpening.connect([&] { events.push_back("opening"); });
  ad->onAdClosed.connect([&] { events.push_back("closed"); });
  ad->show();  // not loaded: ignored
  // The extra travels with the request and is read back from the request record at the end.
  ad->loadAd(AdRequest::Builder().addExtra("k", "v").build());
  engine.runFrames(2);
  ASSERT_TRUE(ad->isLoaded());
  ad->show();
  // The first show() has used the ad up, so this one is ignored and "opening" is raised once.
  ad->show();
  EXPECT_FALSE(ad->isLoaded());
  ASSERT_TRUE(ads.fullScreenAd());
  EXPECT_EQ(ads.fullScreenAd()->label, "i");
  engine.runFrames(2);  // answered after the first frame, raised in the second
  EXPECT_EQ(events, (std::vector<std::string>{"opening"}));
  // Sixty frames are the 1 s of the show, so "closed" has come as well.
  engine.runFrames(60);
  EXPECT_EQ(events, (std::vector<std::string>{"opening", "closed"}));
  EXPECT_FALSE(ads.fullScreenAd());
  // Only the load counts as a request; the show() calls add none.
  ASSERT_EQ(ads.admob().requests().size(), 1u);
  EXPECT_EQ(ads.admob().requests()[0].request.extras(), (std::vector<std::pair<std::string, std::string>>{{"k", "v"}}));
}

TEST_F(AdSdkTest, AFullScreenAdAskedForUnderAnotherWaitsItsTurnAndKinemaIsNotReadyMeanwhile) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 1.0;
  });
  auto first = ads.admob().createInterstitial("first");
  auto second = ads.admob().createInterstitial("second");
  // Stays at -1 if the second ad never opens, which fails the comparison with 1.0 below.
  double secondOpenedAt = -1;
  second->onAdOpening.connect([&] { secondOpenedAt = engine.unscaledTimeExact(); });
  first->loadAd(AdRequest{});
  second->loadAd(AdRequest{});
  ads.kinema().initialize("game");
  engine.runFrames(2);
  ASSERT_TRUE(ads.kinema().isReady());
  // The first ad takes the screen, the second and the Kinema video queue behind it. With 1 s each,
  // they are up from about 0.03 s, 1.05 s and 2.1 s, and the checks at about 0.5, 1.5, 1.8, 2.3
  // and 3.3 s fall in between.
  first->show();
  second->show();
  EXPECT_FALSE(ads.kinema().isReady());  // one full-screen ad at a time
  EXPECT_FALSE(ads.kinema().isReady("rewardedVideo"));
  std::vector<ShowResult> kinema;
  ads.kinema().show({[&](ShowResult r) { kinema.push_back(r); }});  // asked anyway: it waits
  // The show is counted when it is asked for, not when the video gets the screen.
  EXPECT_EQ(ads.kinema().showCount(), 1);
  engine.runFor(0.5);
  EXPECT_EQ(ads.fullScreenAd()->label, "first");
  EXPECT_TRUE(kinema.empty());
  engine.runFor(1.0);
  ASSERT_TRUE(ads.fullScreenAd());
  EXPECT_EQ(ads.fullScreenAd()->label, "second");
  EXPECT_GT(secondOpenedAt, 1.0);
  engine.runFor(0.3);
  // The second ad's duration runs from its own opening. Had it run from the show() call, the ad
  // would be gone by now, about 1.8 s in.
  EXPECT_TRUE(ads.fullScreenAd());  // its own full second
  engine.runFor(0.5);
  EXPECT_EQ(second->state(), admob::InterstitialAd::State::Closed);
  ASSERT_TRUE(ads.fullScreenAd());
  EXPECT_EQ(ads.fullScreenAd()->kind, AdKind::KinemaVideo);
  EXPECT_FALSE(ads.kinema().isReady("rewardedVideo"));
  engine.runFor(1.0);
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_EQ(kinema, std::vector<ShowResult>{ShowResult::Finished});
  EXPECT_TRUE(ads.kinema().isReady("rewardedVideo"));
}

TEST_F(AdSdkTest, ReleasedOrDestroyedAdsRaiseNothing) {
  configure([](AdSdkSettings& s) { s.latency = 0; });
  int raised = 0;
  auto kept = ads.admob().createInterstitial("i");
  kept->onAdLoaded.connect([&] { ++raised; });
  kept->loadAd(AdRequest{});
  // Destroyed with its answer still due; the handler stays connected and the ad is still held, yet
  // nothing may be raised.
  kept->destroy();
  {
    auto dropped = ads.admob().createBannerView("b", AdSize::Banner, AdPosition::Top);
    dropped->onAdLoaded.connect([&] { ++raised; });
    // The view's last reference goes at the end of this block, while the load is still under way.
    dropped->loadAd(AdRequest{});
  }
  engine.runFrames(2);
  EXPECT_EQ(raised, 0);
}

// One configured result and how each network reports it: AdMob through its sequence of signals,
// Kinema through a single callback value.
struct RewardedCase {
  const char* name;
  RewardedResult result;
  std::vector<std::string> admobEvents;
  ShowResult kinemaResult;
};

class RewardedResults : public AdSdkTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedResults, BothNetworksEndAsConfigured) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 0.5;
    // A list of one entry applies to both shows below, since AdMob and Kinema each count their
    // own.
    s.rewarded = {GetParam().result};
  });
  admob::RewardBasedVideoAd& video = ads.admob().rewardBasedVideo();
  std::vector<std::string> events;
  video.onAdOpening.connect([&] { events.push_back("opening"); });
  video.onAdStarted.connect([&] { events.push_back("started"); });
  video.onAdRewarded.connect([&](const admob::Reward&) { events.push_back("rewarded"); });
  video.onAdClosed.connect([&] { events.push_back("closed"); });
  video.loadAd(AdRequest{}, "r");
  engine.runFrames(2);
  ASSERT_TRUE(video.isLoaded());
  video.show();
  // One second, twice the length of the show, so the sequence is complete when it is compared.
  engine.runFrames(60);
  EXPECT_EQ(events, GetParam().admobEvents);
  // The AdMob video is used up after its show and stays empty until loadAd() is called again,
  // while Kinema reloads by itself, as the last check shows.
  EXPECT_FALSE(video.isLoaded());

  ads.kinema().initialize("game");
  engine.runFrames(2);
  ASSERT_TRUE(ads.kinema().isReady("rewardedVideo"));
  std::vector<ShowResult> results;
  ads.kinema().show("rewardedVideo", {[&](ShowResult r) { results.push_back(r); }});
  EXPECT_FALSE(ads.kinema().isReady("rewardedVideo"));
  engine.runFrames(60);
  EXPECT_EQ(results, std::vector<ShowResult>{GetParam().kinemaResult});
  EXPECT_TRUE(ads.kinema().isReady("rewardedVideo"));  // loaded again after the show
}

// Skipped lacks only the reward. Failed never opens or starts, but AdMob still raises "closed", so
// code waiting for the end of the ad gets an answer.
INSTANTIATE_TEST_SUITE_P(
    Results, RewardedResults,
    ::testing::Values(RewardedCase{"Finished", RewardedResult::Finished, {"opening", "started", "rewarded", "closed"}, ShowResult::Finished},
                      RewardedCase{"Skipped", RewardedResult::Skipped, {"opening", "started", "closed"}, ShowResult::Skipped},
                      RewardedCase{"Failed", RewardedResult::Failed, {"closed"}, ShowResult::Failed}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdSdkTest, ClosingARewardedVideoEarlyEarnsNothing) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    // Five seconds leave the video far from its end when it is closed after one frame.
    s.showDuration = 5;
  });
  admob::RewardBasedVideoAd& video = ads.admob().rewardBasedVideo();
  int rewarded = 0, closed = 0;
  video.onAdRewarded.connect([&](const admob::Reward&) { ++rewarded; });
  video.onAdClosed.connect([&] { ++closed; });
  video.loadAd(AdRequest{}, "r");
  video.loadAd(AdRequest{}, "r");  // in flight: no second request
  engine.runFrames(2);
  video.show();
  engine.step();
  ads.closeFullScreenAd();
  // 400 frames go past the 300 the video would have lasted, so a late reward or a second "closed"
  // would be counted.
  engine.runFrames(400);
  EXPECT_EQ(rewarded, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ads.admob().requests().size(), 1u);
}

TEST_F(AdSdkTest, KinemaReadiness) {
  configure([](AdSdkSettings& s) {
    s.latency = 0.2;
    s.setFill(AdKind::KinemaVideo, 1);
  });
  kinema::KinemaAds& k = ads.kinema();
  std::vector<ShowResult> results;
  EXPECT_TRUE(k.isSupported());
  EXPECT_FALSE(k.isReady());
  k.show({[&](ShowResult r) { results.push_back(r); }});  // before initialisation
  engine.runFrames(2);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
  k.initialize("1234");
  // Initialisation is reported at once; the placements need their latency before they are ready.
  EXPECT_TRUE(k.isInitialized());
  EXPECT_FALSE(k.isReady());
  // The latency of 0.2 s is 12 frames, which leaves two frames for the answers to be raised.
  engine.runFrames(14);
  EXPECT_TRUE(k.isReady());
  EXPECT_TRUE(k.isReady("video"));
  EXPECT_TRUE(k.isReady("rewardedVideo"));
  // A placement id that Kinema does not know is simply not ready; asking for it is no error.
  EXPECT_FALSE(k.isReady("unknown"));
}

TEST_F(AdSdkTest, KinemaUnsupportedOrUnfilled) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.kinemaSupported = false;
  });
  // On an unsupported platform the call has no effect, so Kinema is neither initialised nor ready
  // afterwards.
  ads.kinema().initialize("1234");
  engine.runFrames(3);
  EXPECT_FALSE(ads.kinema().isSupported());
  EXPECT_FALSE(ads.kinema().isInitialized());
  EXPECT_FALSE(ads.kinema().isReady());

  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.setFill(AdKind::KinemaVideo, 0);
  });
  ads.kinema().initialize("1234");
  engine.runFrames(10);
  // Without fill the two states part: Kinema is initialised, but no placement ever gets a video.
  EXPECT_TRUE(ads.kinema().isInitialized());
  EXPECT_FALSE(ads.kinema().isReady());
}

TEST(LocalDateTime, MidnightAcceptsOnlyCalendarDates) {
  struct Case {
    int y, m, d;
    bool valid;
  };
  // The dates cover the leap year rule (2024 and 2000 have a 29 February, 2023 and 1900 do not),
  // the length of a month, zero and too large months and days, and the year range from 1 to 9999.
  for (Case c : {Case{2026, 12, 23, true}, Case{2024, 2, 29, true}, Case{2000, 2, 29, true}, Case{2023, 2, 29, false},
                 Case{1900, 2, 29, false}, Case{2026, 4, 31, false}, Case{2026, 13, 1, false}, Case{2026, 0, 1, false},
                 Case{2026, 1, 0, false}, Case{0, 1, 1, false}, Case{10000, 1, 1, false}, Case{9999, 12, 31, true}}) {
    auto m = LocalDateTime::midnight(c.y, c.m, c.d);
    // Prints the date on failure, as the loop would otherwise not tell which case went wrong.
    EXPECT_EQ(m.has_value(), c.valid) << c.y << "-" << c.m << "-" << c.d;
    if (m) {
      EXPECT_EQ(*m, (LocalDateTime{c.y, c.m, c.d, 0, 0, 0}));
    }
  }
  EXPECT_LT(LocalDateTime::earliest(), *LocalDateTime::midnight(1, 1, 2));
  // Ordering goes by the date before the time: the last second of the 23rd comes before midnight
  // of the 24th, although its hours, minutes and seconds are larger.
  EXPECT_LT((LocalDateTime{2026, 12, 23, 23, 59, 59}), *LocalDateTime::midnight(2026, 12, 24));
}

}  // namespace
}  // namespace vantor
