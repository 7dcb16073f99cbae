// Ad mediation: the singleton, sequences and fall-backs, banner slots, the
// rewarded-video routes of both networks and the release-date gate.

#include <algorithm>
#include <cctype>

#include "ads_fixture.h"
#include "support/param_names.h"

namespace vantor {
namespace {

using vantor::test::PrintTo;  // cases print as their names

using N = AdNetwork;

// The defaults give a sequence that has no fall-back and swallows its first request, so a test
// that wants an ad from the very first ShowSequence passes skipFirst as false.
AdSequence sequence(std::vector<N> networks, N failOver = N::EMPTY, bool skipFirst = true) {
  AdSequence s;
  s.adSequence = std::move(networks);
  s.failOver = failOver;
  s.skipFirst = skipFirst;
  return s;
}

struct AdManagerTest : test::AdsWorld {
  // Fills the fields while the object is still inactive, so they are in place when the component
  // first becomes active. `more` runs last and can therefore override the sequences and ids set
  // here.
  AdManager& manager(std::vector<AdSequence> sequences = {}, const std::function<void(AdManager&)>& more = {}) {
    AdManager& m = make<AdManager>("AdManager", [&](AdManager& a) {
      a.adSequences = std::move(sequences);
      a.aSAdmobInterstitialID = "inter";
      a.aSAdmobRewardedID = "rewarded";
      a.aSAdmobBannerID02 = "banner02";
      a.aSAdmobRectangleBannerID = "rect";
      a.aSKinemaAdsID = "kinema-game";
      if (more) more(a);
    });
    // Start-up also requests an AdMob rewarded video, so tests that count requests begin at one,
    // not zero.
    engine.step();  // start
    return m;
  }
  /// The sequence lines of the log: positions and network names.
  std::vector<std::string> sequenceLines(std::size_t from) {
    // Keeps a line that begins with a digit or equals a network name exactly, and drops the SDK
    // and manager messages between them. A new log message starting with a digit would slip into
    // the result.
    std::vector<std::string> out;
    auto isName = [](const std::string& l) {
      for (N n : {N::EMPTY, N::ADMOBINTERSTITIAL, N::KINEMAADS, N::FACEBOOKINTERSTITIAL, N::ADMOBREWARDEDVIDEO,
                  N::KINEMAADSREWARDEDVIDEO, N::FACEBOOKREWARDEDVIDEO})
        if (l == adNetworkName(n)) return true;
      return false;
    };
    // The empty check has to come before l[0] is read, and the cast keeps isdigit defined for
    // characters with a negative char value.
    for (auto& l : logSince(from))
      if ((!l.empty() && std::isdigit(static_cast<unsigned char>(l[0]))) || isName(l)) out.push_back(l);
    return out;
  }
};

TEST_F(AdManagerTest, InstanceRegistersTheSceneManagerAndInitialisesOnEveryAccess) {
  EXPECT_EQ(AdManager::Instance(engine), nullptr);
  EXPECT_EQ(engine.log().count("initialize called..."), 0u);

  AdManager& m = manager();
  // Start-up may have logged the line already, so the check is relative: two Instance calls add
  // exactly two lines, and the search in the first of them adds none of its own.
  std::size_t before = engine.log().count("initialize called...");
  AdManager::ResetInstanceForTests();  // registered by nobody: Instance searches
  EXPECT_EQ(AdManager::Instance(engine), &m);
  EXPECT_EQ(AdManager::Instance(engine), &m);
  EXPECT_EQ(engine.log().count("initialize called..."), before + 2);
  EXPECT_TRUE(m.object().keptAcrossLoads());
}

TEST_F(AdManagerTest, ALaterManagerRemovesItselfAndTheFirstStaysRegistered) {
  AdManager& first = manager();
  make<AdManager>("Copy");
  // These frames let the copy start, find the first manager registered and be removed before the
  // lookup by name.
  engine.runFrames(2);
  EXPECT_EQ(engine.find("Copy"), nullptr);
  EXPECT_EQ(AdManager::Instance(engine), &first);
  EXPECT_TRUE(first.object().keptAcrossLoads());
  // Start-up asked the SDK for the rewarded video once, for the first manager only.
  EXPECT_EQ(sdk.admob().requests().size(), 1u);
}

TEST_F(AdManagerTest, SkipFirstThenNetworksTakeTurns) {
  AdManager& m = manager({sequence({N::ADMOBINTERSTITIAL, N::KINEMAADS})});
  std::size_t from = logSize();
  m.ShowSequence(0);
  EXPECT_TRUE(logSince(from).empty());
  // The swallowed request leaves the position at 0, so the next one still begins with the first
  // network.
  EXPECT_EQ(m.adSequences[0].Count(), 0);
  for (int i = 0; i < 3; ++i) m.ShowSequence(0);
  // The number logged is the position after the advance, wrapped at the length: showing entry 0
  // logs 1, showing entry 1 logs 0, and the third request is back at entry 0 and logs 1.
  EXPECT_EQ(sequenceLines(from),
            (std::vector<std::string>{"1", "ADMOBINTERSTITIAL", "0", "KINEMAADS", "1", "ADMOBINTERSTITIAL"}));
}

TEST_F(AdManagerTest, WithoutSkipFirstTheFirstRequestShows) {
  AdManager& m = manager({sequence({N::KINEMAADS, N::ADMOBINTERSTITIAL}, N::EMPTY, false)});
  // Starting the network ahead and giving it two frames has its ad loaded when the request comes;
  // otherwise the first request would only start it.
  m.initAdNetwork(N::KINEMAADS);
  engine.runFrames(2);
  std::size_t from = logSize();
  m.ShowSequence(0);
  EXPECT_EQ(sequenceLines(from), (std::vector<std::string>{"1", "KINEMAADS"}));
  EXPECT_EQ(sdk.kinema().showCount(), 1);

  // A plain video earns nothing, even with a reward waiting.
  make<RewardManager>("RewardManager").Ask(6);
  // Two seconds outlast the one-second show of the fixture, so the video has closed and a reward
  // would have arrived by now. 100 is the coin count of a fresh run.
  engine.runFor(2);
  EXPECT_FALSE(sdk.fullScreenAd());
  EXPECT_FALSE(engine.log().contains("Ad Finished. Rewarding player..."));
  EXPECT_EQ(DataCentre::Coins, 100);
}

TEST_F(AdManagerTest, AnEmptyTurnAdvancesWithoutFallingBack) {
  AdManager& m = manager({sequence({N::EMPTY, N::FACEBOOKINTERSTITIAL}, N::KINEMAADS, false)});
  std::size_t from = logSize();
  // An EMPTY entry counts as shown, as does the Facebook entry after it, so neither turn reaches
  // the KINEMAADS fall-back. Had it run, the request itself would have initialised that network.
  m.ShowSequence(0);
  m.ShowSequence(0);
  EXPECT_EQ(sequenceLines(from), (std::vector<std::string>{"1", "EMPTY", "0", "FACEBOOKINTERSTITIAL"}));
  EXPECT_FALSE(sdk.kinema().isInitialized());  // the fall-back never ran
}

TEST_F(AdManagerTest, AFailingNetworkIsNotTriedTwiceAsItsOwnFallBack) {
  AdManager& m = manager({sequence({N::ADMOBINTERSTITIAL}, N::ADMOBINTERSTITIAL, false)});
  m.ShowSequence(0);  // the first show only starts loading
  // A second attempt through the fall-back would log this line again, so the count of one shows
  // that a fall-back equal to the failed network is skipped.
  EXPECT_EQ(engine.log().count("Interstitial is not ready yet."), 1u);
}

TEST_F(AdManagerTest, AKinemaRewardedVideoBeforeInitialisationFallsBack) {
  AdManager& m = manager({sequence({N::KINEMAADSREWARDEDVIDEO}, N::ADMOBREWARDEDVIDEO, false)});
  engine.runFrames(2);  // the rewarded video of start-up has loaded
  // Unlike a KINEMAADS request, a rewarded one does not start the network, so it stays
  // uninitialised and the AdMob video already loaded is shown in its place.
  m.ShowSequence(0);
  EXPECT_FALSE(sdk.kinema().isInitialized());
  ASSERT_TRUE(sdk.fullScreenAd());
  EXPECT_EQ(sdk.fullScreenAd()->kind, AdKind::RewardedVideo);
}

TEST_F(AdManagerTest, TheFallBackRunsOnlyWhenTheChosenNetworkCannotShow) {
  AdManager& m = manager({sequence({N::KINEMAADS}, N::ADMOBREWARDEDVIDEO, false)});
  engine.runFrames(2);
  // With one entry the position wraps from 0 back to 0, so both requests of this test choose
  // KINEMAADS; only its readiness differs between them.
  m.ShowSequence(0);  // the network starts now, so nothing is ready yet
  ASSERT_TRUE(sdk.fullScreenAd());
  EXPECT_EQ(sdk.fullScreenAd()->kind, AdKind::RewardedVideo);
  engine.runFor(2);  // closed; the next video and the network's ads have loaded
  // The fall-back has to be ready here, or the Kinema video below would not prove that a working
  // first choice wins over a fall-back that could also show.
  ASSERT_TRUE(m.rewardBasedVideo->isLoaded());
  m.ShowSequence(0);
  ASSERT_TRUE(sdk.fullScreenAd());
  EXPECT_EQ(sdk.fullScreenAd()->kind, AdKind::KinemaVideo);
  EXPECT_TRUE(m.rewardBasedVideo->isLoaded());  // not asked for as well
}

TEST_F(AdManagerTest, RequestsOutsideTheSequencesOrOnAnEmptyOneDoNothing) {
  AdManager& m = manager({sequence({N::KINEMAADS}), sequence({})});
  m.ShowSequence(0);
  std::size_t from = logSize();
  // Ids -1 and 2 lie outside the two sequences, while 1 is valid but empty. Being last, 1 ends as
  // the current sequence, yet its skipped first request is not used up.
  for (int id : {-1, 2, 1}) m.ShowSequence(id);
  EXPECT_TRUE(logSince(from).empty());
  EXPECT_EQ(m.currentSeqNum, 1);
  EXPECT_TRUE(m.adSequences[1].IsFirst());
}

TEST_F(AdManagerTest, DispatchAndFallBackHelpers) {
  // No frame runs after manager() returns, so loads stay pending and the AdMob networks remain
  // unable to show throughout this test.
  AdManager& m = manager({sequence({N::KINEMAADS}, N::ADMOBINTERSTITIAL)});
  struct Case {
    N network;
    bool shown;
  };
  // Nothing is loaded yet: every real network reports false, the rest true.
  for (Case c : {Case{N::EMPTY, true}, Case{N::FACEBOOKINTERSTITIAL, true}, Case{N::FACEBOOKREWARDEDVIDEO, true},
                 Case{static_cast<N>(1), true}, Case{static_cast<N>(6), true}, Case{N::ADMOBINTERSTITIAL, false},
                 Case{N::ADMOBREWARDEDVIDEO, false}, Case{N::KINEMAADSREWARDEDVIDEO, false}})
    EXPECT_EQ(m.showAdNetwork(c.network), c.shown) << static_cast<int>(c.network);
  std::size_t from = logSize();
  // The argument is the network that just failed. It equals the fall-back of the sequence here,
  // and in the next call both arguments are equal, so neither call tries anything.
  m.ShowDefaultFailover(N::ADMOBINTERSTITIAL);  // same as the fall-back: nothing
  m.ShowFailover(N::KINEMAADS, N::KINEMAADS);
  EXPECT_TRUE(logSince(from).empty());
  m.ShowDefaultFailover(N::KINEMAADS);
  // The failed network now differs from the fall-back, so the interstitial is tried once and
  // leaves its single line.
  EXPECT_EQ(logSince(from), (std::vector<std::string>{"Interstitial is not ready yet."}));
  // A value without an enumerator is named by its digits, which keeps a bad number from a scene
  // file readable in the log.
  EXPECT_EQ(adNetworkName(static_cast<N>(6)), "6");
  EXPECT_TRUE(m.ShowChartboostInterstitial());
}

TEST_F(AdManagerTest, SecondBannerAndRectangleLoadAFreshAdAfterEachHide) {
  AdManager& m = manager();
  m.ShowBanner02();
  auto first = m.adMob->bannerView02;
  // While the banner is showing, a repeated request keeps the same view; only a hide makes the
  // next show build and load a new one.
  m.ShowBanner02();
  EXPECT_EQ(m.adMob->bannerView02, first);
  m.HideBanner02();
  EXPECT_FALSE(m.isShowingBanner02);
  m.ShowBanner02();
  EXPECT_NE(m.adMob->bannerView02, first);
  EXPECT_TRUE(m.adMob->bannerView02->isVisible());

  m.ShowAdmobBannerRectangle();
  m.ShowAdmobBannerRectangle();
  engine.runFrames(2);
  ASSERT_TRUE(m.adMob->bannerViewRectangle);
  EXPECT_EQ(m.adMob->bannerViewRectangle->size(), admob::AdSize::MediumRectangle);
  EXPECT_EQ(m.adMob->bannerViewRectangle->position(), admob::AdPosition::BottomLeft);
  // The view replaced after the hide must no longer be displayed, or this would count three.
  EXPECT_EQ(sdk.admob().displayedBanners().size(), 2u);  // the second banner and the rectangle
  m.HideAdmobBannerRectangle();
  EXPECT_FALSE(m.isShowingRectangle);
  auto banners = std::count_if(sdk.admob().requests().begin(), sdk.admob().requests().end(),
                               [](auto& r) { return r.kind == admob::RequestRecord::Kind::Banner; });
  // Two loads belong to the second banner, one on each side of its hide, and one to the rectangle,
  // whose repeated show adds none. The filter leaves out the rewarded request made at start-up.
  EXPECT_EQ(banners, 3);
}

TEST_F(AdManagerTest, MainBannerIsMadeOnceAndOnlyToggled) {
  AdManager& m = manager({}, [](AdManager& a) {
    a.admobBanner = true;
    a.admobBannerSize = BannerSize::SmartBanner;
    a.aSAdmobBannerID = "main";
  });
  // With admobBanner set, start-up has already made the view, before any ShowBanner call.
  ASSERT_TRUE(m.adMob->bannerView);
  auto view = m.adMob->bannerView;
  EXPECT_EQ(view->size(), admob::AdSize::SmartBanner);
  m.ShowBanner();
  EXPECT_TRUE(view->isVisible());
  m.HideBanner();
  m.ShowBanner();
  EXPECT_EQ(m.adMob->bannerView, view);
  // Hiding and showing reuse the loaded ad, unlike the second banner, so the count stays at one
  // after two shows.
  EXPECT_EQ(view->loadCount(), 1);

  m.admobBanner = false;  // a clear slot shows nothing, even with a view
  m.HideBanner();
  m.ShowBanner();
  EXPECT_FALSE(view->isVisible());
}

TEST_F(AdManagerTest, AnUnknownMainBannerSizeRequestsNothing) {
  AdManager& m = manager({}, [](AdManager& a) {
    a.admobBanner = true;
    a.admobBannerSize = static_cast<BannerSize>(9);
  });
  // The slot is marked as initialised even though the size matched nothing and no view was made,
  // so code that uses bannerView cannot rely on this flag alone.
  EXPECT_TRUE(m.initAdmobBanner);
  EXPECT_FALSE(m.adMob->bannerView);
}

// One outcome of a Kinema rewarded video. `coins` is the gain on top of the starting 100, not the
// total, and `line` must match the logged text character for character.
struct KinemaCase {
  const char* name;
  RewardedResult result;
  int coins;
  const char* line;
};

class KinemaRewarded : public AdManagerTest, public ::testing::WithParamInterface<KinemaCase> {};

TEST_P(KinemaRewarded, AFinishedVideoGrantsOnceAndTheOthersOnlyLog) {
  // The outcome is set before the manager exists, so the simulator holds it by the time the
  // network is initialised and the video runs.
  configureSdk([](AdSdkSettings& s) { s.rewarded = {GetParam().result}; });
  AdManager& m = manager({sequence({N::KINEMAADSREWARDEDVIDEO}, N::EMPTY, false)});
  RewardManager& rewards = make<RewardManager>("RewardManager");
  rewards.Ask(6);
  // A request does not start this network for rewarded videos, so the test initialises it and
  // waits for the load.
  m.initAdNetwork(N::KINEMAADSREWARDEDVIDEO);
  engine.runFrames(2);
  m.ShowSequence(0);
  engine.runFor(3);
  EXPECT_EQ(DataCentre::Coins, 100 + GetParam().coins);
  EXPECT_EQ(engine.log().count(GetParam().line), 1u);
  // Adding the counts of all three messages and expecting one also rules out the two that do not
  // belong to this case.
  EXPECT_EQ(engine.log().count("Ad Finished. Rewarding player...") + engine.log().count("Ad skipped. Son, I am dissapointed in you") +
                engine.log().count("I swear this has never happened to me before"),
            1u);
}

INSTANTIATE_TEST_SUITE_P(Results, KinemaRewarded,
                         ::testing::Values(KinemaCase{"Finished", RewardedResult::Finished, 500, "Ad Finished. Rewarding player..."},
                                           KinemaCase{"Skipped", RewardedResult::Skipped, 0, "Ad skipped. Son, I am dissapointed in you"},
                                           KinemaCase{"Failed", RewardedResult::Failed, 0, "I swear this has never happened to me before"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(AdManagerTest, AdMobRewardedVideoGrantsOnRewardAndPreloadsOnClose) {
  AdManager& m = manager({sequence({N::ADMOBREWARDEDVIDEO}, N::EMPTY, false)});
  RewardManager& rewards = make<RewardManager>("RewardManager");
  rewards.Ask(6);
  engine.runFrames(2);
  ASSERT_TRUE(m.rewardBasedVideo->isLoaded());
  m.ShowSequence(0);
  engine.runFor(2);
  // The free-coins choice, type 6, pays 500 on top of the starting 100.
  EXPECT_EQ(DataCentre::Coins, 600);
  EXPECT_TRUE(m.rewardBasedVideo->isLoaded());  // loaded again after the close
  // One request came from start-up and the other from the close of the video; the show itself
  // asked for none because an ad was loaded.
  EXPECT_EQ(sdk.admob().requests().size(), 2u);
  for (auto& r : sdk.admob().requests()) EXPECT_TRUE(r.request.extras().empty());
}

TEST_F(AdManagerTest, AnUnloadedAdMobRewardedVideoAsksForOneAndReportsFalse) {
  // The fill has to be set before the manager is made, since start-up already sends the first
  // request.
  configureSdk([](AdSdkSettings& s) { s.setFill(AdKind::RewardedVideo, 0); });
  AdManager& m = manager();
  engine.runFrames(2);
  EXPECT_FALSE(m.ShowAdmobRewardedVideo());
  // The failed show sends the second request, after the one of start-up that was not filled.
  EXPECT_EQ(sdk.admob().requests().size(), 2u);
}

TEST_F(AdManagerTest, WithoutARewardManagerAFinishedVideoGrantsNothing) {
  AdManager& m = manager({sequence({N::ADMOBREWARDEDVIDEO}, N::EMPTY, false)});
  engine.runFrames(2);
  m.ShowSequence(0);
  engine.runFor(2);
  EXPECT_EQ(DataCentre::Coins, 100);
}

TEST_F(AdManagerTest, ARewardFromTheSdkThreadIsAppliedOnTheMainThreadNextFrameAndSaved) {
  // Points the store at the directory of this test, so the saved coins can be read back from a
  // file that no other test shares.
  PrefsStore::configure(dir.path(), &engine.log());
  AdManager& m = manager({sequence({N::ADMOBREWARDEDVIDEO}, N::EMPTY, false)});
  make<RewardManager>("RewardManager").Ask(6);
  engine.runFrames(2);
  std::thread::id rewardedOn;
  std::uint64_t rewardedFrame = 0;
  // Records the thread and frame in which the reward event reaches its listeners, to compare with
  // the thread that steps the engine.
  m.rewardBasedVideo->onAdRewarded.connect([&](const admob::Reward&) {
    rewardedOn = std::this_thread::get_id();
    rewardedFrame = engine.frameCount();
  });
  m.ShowSequence(0);
  // Frame 0 stands for no reward yet, which works because frames have already run. The limit of
  // 600 frames ends the loop if the event never comes, and the assertion after it then fails.
  while (rewardedFrame == 0 && engine.frameCount() < 600) {
    int before = DataCentre::Coins;
    engine.step();
    if (rewardedFrame == 0) {
      // In each frame before the event the coins must not move, so a grant made directly from the
      // SDK thread would show up here.
      EXPECT_EQ(DataCentre::Coins, before);
    }
  }
  ASSERT_NE(rewardedFrame, 0u);
  EXPECT_EQ(rewardedOn, std::this_thread::get_id());
  EXPECT_NE(sdk.threadId(), std::this_thread::get_id());
  EXPECT_EQ(DataCentre::Coins, 600);
  PrefsStore::configure(dir.path(), &engine.log());  // forget the table: read the file
  EXPECT_EQ(PrefsStore::GetInt("Coins", 0), 600);
}

TEST_F(AdManagerTest, ReleaseDateGateOpensAtLocalMidnight) {
  struct Case {
    int y, m, d;
    LocalDateTime now;
    bool open;
  };
  // The cases cover the first second of the release day, the last second before it and midnight
  // itself. The last two are no real dates, 30 February and all zeros, and leave the gate open
  // even with the clock in 1990.
  for (Case c : {Case{2026, 12, 23, {2026, 12, 23, 0, 0, 0}, true}, Case{2026, 12, 24, {2026, 12, 23, 23, 59, 59}, false},
                 Case{2026, 12, 24, {2026, 12, 24, 0, 0, 0}, true}, Case{2026, 2, 30, {1990, 1, 1, 0, 0, 0}, true},
                 Case{0, 0, 0, {1990, 1, 1, 0, 0, 0}, true}}) {
    AdManager::ResetInstanceForTests();  // each case's manager registers anew
    AdManager& m = manager({}, [&](AdManager& a) {
      a.Year = c.y;
      a.Month = c.m;
      a.Day = c.d;
    });
    // The clock moves after start-up, so the gate has to read it at the call: in the third case
    // the fixture's noon on the 23rd would still keep it shut.
    clock.setFixed(c.now);
    EXPECT_EQ(m.ShowAdsForTimeCheck(), c.open) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST_F(AdManagerTest, TheGateIsOpenBeforeStartUp) {
  AdManager& m = make<AdManager>("AdManager", [](AdManager& a) {
    a.Year = 2999;
    a.Month = 1;
    a.Day = 1;
  });
  // make does not step the engine, so start-up has not yet taken in the year 2999 and the gate
  // answers open; one step later the same call answers closed.
  EXPECT_TRUE(m.ShowAdsForTimeCheck());
  engine.step();
  EXPECT_FALSE(m.ShowAdsForTimeCheck());
}

}  // namespace
}  // namespace vantor
