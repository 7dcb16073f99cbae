// The AdMob adapter: the interstitial's states and retry rule, the event log
// lines, and the one extra of every request.

#include "ads_fixture.h"

namespace vantor {
namespace {

using admob::AdPosition;
using admob::AdSize;

// Runs the adapter on the simulated network and judges it from outside, through its public fields,
// the event log and the network's record of requests. The fixture ties the adapter to the world's
// own simulator and log, so a test makes a request, runs engine frames and then compares log lines
// or request counts. Loads have no latency here but still arrive only with a frame, so the engine
// must be stepped between a request and its result. Fill is changed in the middle of a test by
// configuring the simulator again, which starts from the fixture's defaults.
struct AdMobTest : test::AdsWorld {
  AdMob adMob{sdk.admob(), engine.log()};
  int interstitialRequests() {
    int n = 0;
    // The comparison adds 1 for an interstitial record and 0 for another kind, so banner requests
    // in the same list do not count.
    for (auto& r : sdk.admob().requests()) n += r.kind == admob::RequestRecord::Kind::Interstitial;
    return n;
  }
};

TEST_F(AdMobTest, InterstitialStates) {
  EXPECT_FALSE(adMob.ShowInterstitial());  // none yet
  adMob.RequestInterstitial("inter");
  // Taken after the first refused show, so whatever that call logged stays out of the comparison
  // below.
  std::size_t from = logSize();
  EXPECT_FALSE(adMob.ShowInterstitial());  // loading; no new load
  EXPECT_EQ(interstitialRequests(), 1);
  engine.runFrames(2);
  EXPECT_TRUE(adMob.ShowInterstitial());
  // The ad is still up, so this second show is refused with the "already showed" line, not the
  // "not ready" one.
  EXPECT_FALSE(adMob.ShowInterstitial());
  adMob.interstitial->click();
  engine.runFor(1.5);  // shown for a second, then closed and reloaded
  EXPECT_EQ(logSince(from),
            (std::vector<std::string>{"Interstitial is not ready yet.", "HandleInterstitialLoaded event received.",
                                      "Interstitial already showed", "HandleInterstitialOpened event received",
                                      "HandleInterstitialLeftApplication event received",
                                      "HandleInterstitialClosing event received", "HandleInterstitialClosed event received",
                                      "HandleInterstitialLoaded event received."}));
  // One request came from the test and one from the reload after closing; the refused shows added
  // none.
  EXPECT_EQ(interstitialRequests(), 2);
  EXPECT_EQ(adMob.interstitialID, "inter");
  EXPECT_TRUE(adMob.ShowInterstitial());
}

TEST_F(AdMobTest, AnInterstitialAskedForUnderAnotherFullScreenAdFollowsItAndReloads) {
  sdk.kinema().initialize("game");
  adMob.RequestInterstitial("inter");
  engine.runFrames(2);
  sdk.kinema().show();  // a video is up for a second
  // The show is accepted although the video still holds the screen; the interstitial opens only
  // after it.
  EXPECT_TRUE(adMob.ShowInterstitial());
  // One second of video, one of interstitial and half a second to spare for the reload.
  engine.runFor(2.5);  // the video closes, then the interstitial has its second
  EXPECT_EQ(engine.log().count("HandleInterstitialOpened event received"), 1u);
  EXPECT_EQ(engine.log().count("HandleInterstitialClosed event received"), 1u);
  EXPECT_TRUE(adMob.ShowInterstitial());  // a fresh one, not stuck as shown
}

TEST_F(AdMobTest, TwentyFailedLoadsReloadAtOnceAndTheTwentyFirstStops) {
  configureSdk([](AdSdkSettings& s) {
    s.setFill(AdKind::Interstitial, 0);
    s.failureMessage = "no inventory";
  });
  adMob.RequestInterstitial("inter");
  engine.runFrames(20);  // one failed load per frame
  // Twenty frames give a count of 19, so the count trails the frames by one.
  EXPECT_EQ(adMob.interstitialFailedCounter, 19);
  EXPECT_FALSE(adMob.interstitialStopped);
  // Thirty more frames leave room for far more than two failures, so a count of 21 shows that the
  // reloading ended.
  engine.runFrames(30);
  EXPECT_EQ(adMob.interstitialFailedCounter, 21);
  EXPECT_TRUE(adMob.interstitialStopped);
  // The first request plus twenty reloads; the 21st failure asks for nothing.
  EXPECT_EQ(interstitialRequests(), 21);
  EXPECT_EQ(engine.log().count("HandleInterstitialFailedToLoad event received with message: no inventory"), 21u);
  EXPECT_EQ(engine.log().count("AdFailedToLoadEventArgs(message: no inventory)"), 21u);

  // The stop lasts for the run, even when ads would fill again.
  configureSdk([](AdSdkSettings&) {});
  // Once stopped, a show is refused with the same line as for an ad that is up, and it starts no
  // load.
  std::size_t from = logSize();
  EXPECT_FALSE(adMob.ShowInterstitial());
  EXPECT_EQ(logSince(from), std::vector<std::string>{"Interstitial already showed"});
  engine.runFrames(5);
  EXPECT_EQ(interstitialRequests(), 21);
}

TEST_F(AdMobTest, ASuccessfulLoadDoesNotResetTheFailureCount) {
  configureSdk([](AdSdkSettings& s) { s.setFill(AdKind::Interstitial, 0); });
  adMob.RequestInterstitial("inter");
  engine.runFrames(5);
  // Filling again lets the reload that follows the last failure succeed.
  configureSdk([](AdSdkSettings&) {});
  engine.runFrames(3);
  EXPECT_TRUE(adMob.interstitial->isLoaded());
  // Failures therefore add up over the whole run, and successes in between do not buy more
  // retries.
  EXPECT_GT(adMob.interstitialFailedCounter, 0);
}

TEST_F(AdMobTest, MainBannerEventsAreLoggedAndAFailureIsNotRetried) {
  configureSdk([](AdSdkSettings& s) {
    s.setFill(AdKind::Banner, 0);
    s.failureMessage = "Request Error: No ad to show.";
  });
  adMob.RequestBanner("main", AdSize::Banner, AdPosition::Bottom);
  std::size_t from = logSize();
  engine.runFrames(10);
  EXPECT_EQ(logSince(from),
            std::vector<std::string>{"HandleFailedToReceiveAd event received with message: Request Error: No ad to show."});
  // Ten frames and still one request: unlike the interstitial, the banner does not reload by
  // itself.
  EXPECT_EQ(sdk.admob().requests().size(), 1u);

  configureSdk([](AdSdkSettings&) {});
  adMob.RequestBanner("main", AdSize::Banner, AdPosition::Bottom);
  adMob.bannerView->show();
  engine.runFrames(2);
  adMob.bannerView->click();
  adMob.bannerView->returnFromAd();
  // The click and the return were called before this point, yet their four lines come after it,
  // because the events are delivered with a later frame.
  from = logSize();
  engine.runFrames(2);
  EXPECT_EQ(logSince(from),
            (std::vector<std::string>{"HandleAdOpened event received", "HandleAdLeftApplication event received",
                                      "HandleAdClosing event received", "HandleAdClosed event received"}));
  // The load line was written before the last log mark, so the whole log is searched for it.
  EXPECT_TRUE(engine.log().contains("HandleAdLoaded event received."));
}

TEST_F(AdMobTest, EveryBannerAndInterstitialRequestCarriesOnlyTheColourExtra) {
  adMob.RequestBanner("a", AdSize::Banner, AdPosition::Top);
  adMob.RequestBanner02("b", AdSize::Banner, AdPosition::Top);
  adMob.RequestBannerRectangle("c", AdSize::MediumRectangle, AdPosition::BottomLeft);
  adMob.RequestInterstitial("d");
  adMob.ReinitializeIterstitial();
  const std::vector<std::pair<std::string, std::string>> extra{{"color_bg", "9B30FF"}};
  // Three banners, one interstitial and the reinitialised interstitial make five.
  ASSERT_EQ(sdk.admob().requests().size(), 5u);
  // Whole lists are compared, so an additional extra fails as surely as a missing one.
  for (auto& r : sdk.admob().requests()) EXPECT_EQ(r.request.extras(), extra) << r.adUnitId;
}

TEST_F(AdMobTest, AReplacedSecondBannerIsReleased) {
  adMob.RequestBanner02("b", AdSize::Banner, AdPosition::Top);
  // Keeps the first view reachable after the adapter has replaced it, so its state can still be
  // asked.
  auto old = adMob.bannerView02;
  old->show();
  adMob.RequestBanner02("b", AdSize::Banner, AdPosition::Top);
  adMob.bannerView02->show();
  engine.runFrames(2);
  EXPECT_TRUE(old->isDestroyed());
  // An old view left on display would make this list two long.
  EXPECT_EQ(sdk.admob().displayedBanners(), std::vector<std::shared_ptr<admob::BannerView>>{adMob.bannerView02});
}

}  // namespace
}  // namespace vantor
