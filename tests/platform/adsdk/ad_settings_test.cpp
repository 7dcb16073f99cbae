// What the settings make of the simulated networks: refused ids, per-kind
// latency and random streams, result lists, the reward's timing against the
// close, failed shows that raise nothing, and the viewer's hands.

#include <string>
#include <vector>

#include "adsdk_fixture.h"
#include "support/param_names.h"

namespace vantor {
namespace {

using vantor::test::PrintTo;  // cases print as their names

using admob::AdPosition;
using admob::AdRequest;
using admob::AdSize;
using kinema::ShowResult;
using R = RewardedResult;

// Checks how each field of AdSdkSettings changes what the simulated AdMob and Kinema networks
// report. A test configures the simulator, connects handlers, asks for ads and steps the engine;
// the handlers collect text records that are compared as whole lists, so a missing, extra or
// misplaced event fails. For rewarded videos the fixture does the common part: watchVideo()
// connects the recorders and playVideo() loads, shows and runs. Handlers stay connected when the
// settings change, so a test calls watchVideo() once and clears the events between runs.
struct AdSettingsTest : test::AdSdkTest {
  /// What happened, in order: "name@frame" with "+up" while a full-screen ad was up.
  std::vector<std::string> events;
  // A record such as "rewarded@39+up" means raised in frame 39 with the ad still on screen;
  // without "+up" the screen was already free.
  void note(const std::string& what) {
    events.push_back(what + "@" + std::to_string(engine.frameCount()) + (ads.fullScreenAd() ? "+up" : ""));
  }
  void watchVideo() {
    auto& v = ads.admob().rewardBasedVideo();
    v.onAdOpening.connect([this] { note("opening"); });
    v.onAdRewarded.connect([this](const admob::Reward&) { note("rewarded"); });
    v.onAdClosed.connect([this] { note("closed"); });
  }
  /// Loads and shows the AdMob rewarded video, then plays `seconds`.
  void playVideo(double seconds) {
    ads.admob().rewardBasedVideo().loadAd(AdRequest{}, "r");
    // Two frames are enough only with a latency of 0, so callers configure that first. A failed
    // assertion here leaves this helper but not the calling test.
    engine.runFrames(2);
    ASSERT_TRUE(ads.admob().rewardBasedVideo().isLoaded());
    ads.admob().rewardBasedVideo().show();
    engine.runFor(seconds);
  }
  // Cuts each record at the '@', so "closed@57" becomes "closed", for tests where the order
  // matters and the frame does not.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : events) out.push_back(e.substr(0, e.find('@')));
    return out;
  }
};

TEST_F(AdSettingsTest, AMissingAdUnitIdIsRefusedOnTheNextFrameWithoutAskingTheNetwork) {
  // A network answer would take 5 s, about 300 frames, so a failure seen after two frames cannot
  // have come from the network.
  configure([](AdSdkSettings& s) { s.latency = 5; });
  std::vector<std::string> failed;
  auto record = [&](const char* kind) {
    // The kind is captured by copy because record's parameter is gone when the handler runs; the
    // list and the engine outlive the handlers and are captured by reference.
    return [&, kind](const admob::AdFailedToLoadEventArgs& a) {
      failed.push_back(std::string(kind) + ": " + a.message + " @" + std::to_string(engine.frameCount()));
    };
  };
  auto banner = ads.admob().createBannerView("", AdSize::Banner, AdPosition::Top);
  banner->onAdFailedToLoad.connect(record("banner"));
  banner->loadAd(AdRequest{});
  auto inter = ads.admob().createInterstitial("");
  inter->onAdFailedToLoad.connect(record("interstitial"));
  inter->loadAd(AdRequest{});
  auto& video = ads.admob().rewardBasedVideo();
  video.onAdFailedToLoad.connect(record("video"));
  video.loadAd(AdRequest{}, "");
  engine.runFrames(2);
  const std::string why = admob::kMissingAdUnitIdMessage;
  EXPECT_EQ(failed, (std::vector<std::string>{"banner: " + why + " @2", "interstitial: " + why + " @2", "video: " + why + " @2"}));
  EXPECT_FALSE(banner->isLoaded());
  // A refused load ends in the same Failed state as a load without fill.
  EXPECT_EQ(inter->state(), admob::InterstitialAd::State::Failed);
  EXPECT_FALSE(video.isLoaded());
  EXPECT_FALSE(video.isLoading());
  EXPECT_EQ(ads.admob().requests().size(), 3u);  // asked for, and turned down
  // One warning for each refused load, in the order of the calls.
  EXPECT_EQ(engine.log().texts(LogLevel::Warning),
            (std::vector<std::string>{"AdMob: banner load refused: missing ad unit ID",
                                      "AdMob: interstitial load refused: missing ad unit ID",
                                      "AdMob: rewarded video load refused: missing ad unit ID"}));
}

TEST_F(AdSettingsTest, AnEmptyKinemaGameIdFailsTheInitialisation) {
  configure([](AdSdkSettings& s) { s.latency = 0; });
  kinema::KinemaAds& k = ads.kinema();
  std::vector<std::string> init;
  k.onInitializationFailed.connect([&](kinema::InitializationError e, const std::string& m) {
    // Any other error code is written as "?: ", so it shows up in the list comparison below.
    init.push_back((e == kinema::InitializationError::InvalidArgument ? "invalid argument: " : "?: ") + m);
  });
  k.onInitializationComplete.connect([&] { init.push_back("complete"); });
  k.initialize("");
  EXPECT_FALSE(k.isInitialized());
  engine.runFrames(5);
  // Five frames pass at zero latency and the list holds this one entry: the failure is raised once
  // and no "complete" follows.
  EXPECT_EQ(init, std::vector<std::string>{std::string("invalid argument: ") + kinema::kEmptyGameIdMessage});
  EXPECT_FALSE(k.isReady());
  EXPECT_EQ(engine.log().texts(LogLevel::Warning), std::vector<std::string>{std::string("Kinema: ") + kinema::kEmptyGameIdMessage});
  std::vector<ShowResult> results;
  // A show that cannot start still answers its callback, with Failed.
  k.show("rewardedVideo", {[&](ShowResult r) { results.push_back(r); }});
  engine.runFrames(2);
  EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});

  k.initialize("1234");  // mended: it starts
  engine.runFrames(2);
  EXPECT_TRUE(k.isReady("rewardedVideo"));
  EXPECT_EQ(init.back(), "complete");
}

TEST_F(AdSettingsTest, LatencyIsPerKind) {
  configure([](AdSdkSettings& s) {
    // Serves the kinds without a latency of their own, here the interstitial and the AdMob video.
    // At 0.2 s only the banner (0.1) has answered, at 0.4 s Kinema (0.3) has too, and at 1.1 s the
    // rest.
    s.latency = 1;
    s.setLatency(AdKind::Banner, 0.1);
    s.setLatency(AdKind::KinemaVideo, 0.3);
  });
  auto banner = ads.admob().createBannerView("b", AdSize::Banner, AdPosition::Top);
  auto inter = ads.admob().createInterstitial("i");
  banner->loadAd(AdRequest{});
  inter->loadAd(AdRequest{});
  ads.admob().rewardBasedVideo().loadAd(AdRequest{}, "r");
  ads.kinema().initialize("game");
  engine.runFor(0.2);
  EXPECT_TRUE(banner->isLoaded());
  EXPECT_FALSE(ads.kinema().isReady());
  engine.runFor(0.2);
  EXPECT_TRUE(ads.kinema().isReady());
  EXPECT_FALSE(inter->isLoaded());
  EXPECT_FALSE(ads.admob().rewardBasedVideo().isLoaded());
  engine.runFor(0.7);
  EXPECT_TRUE(inter->isLoaded());
  EXPECT_TRUE(ads.admob().rewardBasedVideo().isLoaded());
}

TEST_F(AdSettingsTest, EachKindDrawsFromItsOwnStream) {
  // The fills of 30 banner loads, with or without other ads asked for in between.
  auto banners = [&](bool busy) {
    // Configuring again with the same seed restarts the random streams, without which the second
    // run could not repeat the first.
    configure([](AdSdkSettings& s) {
      s.latency = 0;
      s.setAllFills(0.5);
      s.seed = 11;
    });
    std::string fills;
    // A view that is released raises nothing, so the views are kept until their answers have come.
    // The string is declared before them and therefore outlives the handlers that write to it.
    std::vector<std::shared_ptr<admob::BannerView>> keep;
    std::vector<std::shared_ptr<admob::InterstitialAd>> others;
    if (busy) ads.kinema().initialize("game");  // its placements retry while unfilled
    for (int i = 0; i < 30; ++i) {
      auto b = ads.admob().createBannerView("b", AdSize::Banner, AdPosition::Top);
      b->onAdLoaded.connect([&] { fills += 'L'; });
      b->onAdFailedToLoad.connect([&](const admob::AdFailedToLoadEventArgs&) { fills += 'F'; });
      b->loadAd(AdRequest{});
      keep.push_back(b);
      if (busy) {
        auto inter = ads.admob().createInterstitial("i");
        inter->loadAd(AdRequest{});
        others.push_back(inter);
        ads.admob().createBannerView("", AdSize::Banner, AdPosition::Top)->loadAd(AdRequest{});  // refused: no draw
        ads.admob().rewardBasedVideo().loadAd(AdRequest{}, "r");
      }
      // One frame for each round mixes the other kinds' requests in between the banner loads,
      // instead of asking for all banners first.
      engine.step();
    }
    // Lets the answers to the last loads arrive before the string is returned.
    engine.runFrames(2);
    return fills;
  };
  std::string quiet = banners(false);
  ASSERT_EQ(quiet.size(), 30u);
  // Both outcomes must occur, or equal strings would say nothing about the random draws.
  EXPECT_NE(quiet.find('L'), std::string::npos);
  EXPECT_NE(quiet.find('F'), std::string::npos);
  EXPECT_EQ(banners(true), quiet);
}

TEST_F(AdSettingsTest, SuccessiveVideosFollowTheResultListPerNetwork) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 0.5;
    // One entry is used for each show, and the last one repeats: three videos end as Skipped,
    // Finished, Finished.
    s.rewarded = {R::Skipped, R::Finished};
  });
  watchVideo();
  ads.kinema().initialize("game");
  // Each run lasts 1 s against a show of 0.5 s, so one video is closed before the next is loaded.
  for (int i = 0; i < 3; ++i) playVideo(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"opening", "closed", "opening", "rewarded", "closed", "opening", "rewarded",
                                               "closed"}));
  // Kinema counts its own shows: its first is skipped too.
  std::vector<ShowResult> kinema;
  for (int i = 0; i < 3; ++i) {
    ads.kinema().show("rewardedVideo", {[&](ShowResult r) { kinema.push_back(r); }});
    engine.runFor(1);
  }
  EXPECT_EQ(kinema, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished, ShowResult::Finished}));

  // New settings start the list again.
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 0.5;
    s.rewarded = {R::Failed, R::Finished};
  });
  events.clear();
  playVideo(1);
  // The first entry of the new list is used, not the third of the old count. A show that fails
  // raises "closed" with no "opening" before it.
  EXPECT_EQ(names(), std::vector<std::string>{"closed"});
}

// One reward timing with the records expected from both networks. AdMob frames are the engine's
// own count, while Kinema frames are counted from its show.
struct TimingCase {
  const char* name;
  RewardTiming timing;
  std::vector<std::string> admob;  // with a 0.6 s video and a 0.3 s gap, at 1/60 s a frame
  std::vector<std::string> kinema;
};

// AdSettingsTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RewardTimingTest : public AdSettingsTest, public ::testing::WithParamInterface<TimingCase> {};

// At 60 frames a second the video takes 36 frames and the gap 18. The AdMob ad is up from frame 3,
// so the video ends at 39 and the gap at 57. The Kinema answer comes 36 + 1 = 37 frames after its
// show, or 37 + 18 = 55 when the reward follows the close.
TEST_P(RewardTimingTest, TheRewardComesWhereTheSettingPutsIt) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 0.6;
    s.rewardGap = 0.3;
    s.rewardTiming = GetParam().timing;
  });
  watchVideo();
  playVideo(2);  // shown in frame 3: up from its end, answers raised a frame later
  EXPECT_EQ(events, GetParam().admob);

  events.clear();
  ads.kinema().initialize("game");
  engine.runFrames(2);
  ads.kinema().show("rewardedVideo", {[&](ShowResult r) { note(r == ShowResult::Finished ? "finished" : "other"); }});
  // Read after show() and before the next frame, which makes this the zero point for the Kinema
  // records.
  std::uint64_t shownIn = engine.frameCount();
  engine.runFor(2);
  for (auto& e : events) {  // frames counted from the show
    // With no '+' in the record, the length computed from npos is huge and substr simply stops at
    // the end of the string.
    auto at = e.find('@'), plus = e.find('+');
    e = e.substr(0, at + 1) + std::to_string(std::stoull(e.substr(at + 1, plus - at - 1)) - shownIn) +
        (plus == std::string::npos ? "" : e.substr(plus));
  }
  EXPECT_EQ(events, GetParam().kinema);
}

// In Before the reward comes with the ad still up and the close one gap later; in After the two
// change places. Same leaves the gap out: both events fall in frame 39.
INSTANTIATE_TEST_SUITE_P(
    Timings, RewardTimingTest,
    ::testing::Values(TimingCase{"Before", RewardTiming::BeforeClose, {"opening@4+up", "rewarded@39+up", "closed@57"}, {"finished@37+up"}},
                      TimingCase{"Same", RewardTiming::SameFrame, {"opening@4+up", "rewarded@39", "closed@39"}, {"finished@37"}},
                      TimingCase{"After", RewardTiming::AfterClose, {"opening@4+up", "closed@39", "rewarded@57"}, {"finished@55"}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdSettingsTest, ClosingBeforeTheVideoEndsEarnsNothingAndDuringTheEndCardKeepsTheReward) {
  watchVideo();
  for (RewardTiming timing : {RewardTiming::BeforeClose, RewardTiming::SameFrame, RewardTiming::AfterClose}) {
    configure([&](AdSdkSettings& s) {
      s.latency = 0;
      s.showDuration = 1;
      s.rewardGap = 1;
      s.rewardTiming = timing;
    });
    events.clear();
    // Half of the 1 s video has played, so no reward is earned yet under any of the three timings.
    playVideo(0.5);
    ads.closeFullScreenAd();
    // Runs beyond the video and the gap, 1 s each, so that a reward wrongly left in the queue
    // would still be caught.
    engine.runFor(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"opening", "closed"})) << static_cast<int>(timing);
  }
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 1;
    // The long gap keeps the end card up until about 6 s, so the ad is still on screen when the
    // test closes it at 1.5 s. The reward was already raised when the video ended, at about 1 s.
    s.rewardGap = 5;
    s.rewardTiming = RewardTiming::BeforeClose;
  });
  events.clear();
  playVideo(1.5);  // the video is over: its end card is up
  ASSERT_TRUE(ads.fullScreenAd());
  ads.closeFullScreenAd();
  engine.runFrames(3);
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_EQ(names(), (std::vector<std::string>{"opening", "rewarded", "closed"}));
}

TEST_F(AdSettingsTest, AFailedShowCanRaiseNothingAtAll) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.rewarded = {R::Failed};
    // Turns off the answers of failed shows; the video is loaded and shown as usual, and neither
    // "opening" nor "closed" may follow.
    s.failedShowRaises = false;
  });
  watchVideo();
  playVideo(1);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_FALSE(ads.admob().rewardBasedVideo().isLoaded());  // used up all the same

  std::vector<ShowResult> kinema;
  // The same callback serves the three Kinema shows below, so the list collects whatever any of
  // them reports.
  auto options = kinema::ShowOptions{[&](ShowResult r) { kinema.push_back(r); }};
  ads.kinema().show("rewardedVideo", options);  // not initialised: cannot start
  ads.kinema().initialize("game");
  engine.runFrames(2);
  ads.kinema().show("rewardedVideo", options);  // fails to play
  engine.runFor(1);
  EXPECT_TRUE(kinema.empty());
  EXPECT_FALSE(ads.fullScreenAd());
  // A skipped video is no failure: it still reports.
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.rewarded = {R::Skipped};
    s.failedShowRaises = false;
  });
  // Shown without another initialize(): Kinema stays initialised when the settings change.
  ads.kinema().show("rewardedVideo", options);
  engine.runFor(4);
  EXPECT_EQ(kinema, std::vector<ShowResult>{ShowResult::Skipped});
}

TEST_F(AdSettingsTest, TheViewerTapsBannersAndInterstitials) {
  configure([](AdSdkSettings& s) {
    s.latency = 0;
    s.showDuration = 1;
  });
  std::vector<std::string> seen;
  // Generic because banners and interstitials are different types with the same three signals. The
  // name is copied into each handler, as the parameter does not outlive the call.
  auto watch = [&](auto& ad, const std::string& name) {
    ad.onAdOpening.connect([&seen, name] { seen.push_back(name + " opening"); });
    ad.onAdLeavingApplication.connect([&seen, name] { seen.push_back(name + " left"); });
    ad.onAdClosed.connect([&seen, name] { seen.push_back(name + " closed"); });
  };
  auto top = ads.admob().createBannerView("top", AdSize::Banner, AdPosition::Top);
  auto rect = ads.admob().createBannerView("rect", AdSize::MediumRectangle, AdPosition::BottomLeft);
  watch(*top, "top");
  watch(*rect, "rect");
  EXPECT_FALSE(ads.clickBanner());  // none on screen yet
  // top is loaded and shown before rect, which is what makes it the first on screen for the tap
  // without an id.
  for (auto& b : {top, rect}) {
    b->loadAd(AdRequest{});
    b->show();
  }
  engine.runFrames(2);
  EXPECT_FALSE(ads.clickBanner("other"));
  EXPECT_TRUE(ads.clickBanner("rect"));
  engine.runFrames(2);
  // Coming back is what raises "closed" for a tapped banner, and it works once for each tap.
  EXPECT_TRUE(ads.returnFromAd());
  EXPECT_FALSE(ads.returnFromAd());  // back already
  EXPECT_TRUE(ads.clickBanner());    // the first on screen
  engine.runFrames(2);
  // There is no "top closed", because the viewer has not come back from the second tap.
  EXPECT_EQ(seen, (std::vector<std::string>{"rect opening", "rect left", "rect closed", "top opening", "top left"}));

  seen.clear();
  auto inter = ads.admob().createInterstitial("i");
  watch(*inter, "inter");
  inter->loadAd(AdRequest{});
  engine.runFrames(2);
  EXPECT_FALSE(ads.clickFullScreenAd());  // nothing up
  inter->show();
  // The cover takes effect with show() itself; no frame has run since.
  EXPECT_FALSE(ads.clickBanner());  // the interstitial covers the banners
  EXPECT_TRUE(ads.clickFullScreenAd());
  // Longer than the 1 s show, so the interstitial closes by itself, with no call to
  // returnFromAd().
  engine.runFor(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"inter opening", "inter left", "inter closed"}));

  ads.kinema().initialize("game");
  engine.runFrames(2);
  ads.kinema().show();
  EXPECT_FALSE(ads.clickFullScreenAd());  // a video takes no taps
}

}  // namespace
}  // namespace vantor
