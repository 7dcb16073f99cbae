// The whole ad flow over a minute of play at fill 0, 0.5 and 1: the screens'
// requests, the networks' answers and the coins they grant.

#include "ads_fixture.h"

namespace vantor {
namespace {

using N = AdNetwork;

struct FlowResult {
  int coins;
  std::size_t interstitials;
  int kinemaShows;
  std::vector<std::string> log;
  bool operator==(const FlowResult&) const = default;
};

struct FlowWorld : test::World {
  FlowResult play(double fill) {
    configureSdk([&](AdSdkSettings& s) {
      s.setAllFills(fill);
      s.latency = 0.5;
      s.showDuration = 1;
      s.seed = 3;
    });
    AdManager& ads = make<AdManager>("AdManager", [](AdManager& m) {
      AdSequence between, reward;
      between.adSequence = {N::ADMOBINTERSTITIAL, N::KINEMAADS};
      between.failOver = N::ADMOBINTERSTITIAL;
      reward.adSequence = {N::ADMOBREWARDEDVIDEO, N::KINEMAADSREWARDEDVIDEO};
      reward.failOver = N::KINEMAADSREWARDEDVIDEO;
      reward.skipFirst = false;
      m.adSequences = {between, reward};
      m.aSAdmobInterstitialID = "inter";
      m.aSAdmobRewardedID = "rewarded";
      m.aSKinemaAdsID = "kinema";
    });
    RewardManager& rewards = make<RewardManager>("RewardManager");
    engine.step();
    ads.initAdNetwork(N::KINEMAADS);
    for (int turn = 0; turn < 15; ++turn) {
      engine.runFor(2);
      ads.ShowSequence(0);  // a screen between levels
      engine.runFor(2);
      rewards.Ask(RewardManager::kFreeCoins);  // the free-coins button
      ads.ShowSequence(1);
    }
    engine.runFor(3);
    return {DataCentre::Coins, engine.log().count("HandleInterstitialOpened event received"), sdk.kinema().showCount(),
            engine.log().texts()};
  }
};

struct AdsFlowTest : ::testing::Test, FlowWorld {};

TEST_F(AdsFlowTest, NothingFillsNothingShows) {
  FlowResult r = play(0);
  EXPECT_EQ(r.coins, 100);
  EXPECT_EQ(r.interstitials, 0u);
  EXPECT_EQ(r.kinemaShows, 0);
}

TEST_F(AdsFlowTest, EverythingFillsEveryRewardedRequestPays) {
  FlowResult r = play(1);
  EXPECT_EQ(r.coins, 100 + 15 * RewardManager::kFreeCoinsAmount);
  EXPECT_GT(r.interstitials, 0u);
  EXPECT_GT(r.kinemaShows, 0);
}

// The interstitial reloads at once after a failure and the Kinema network
// retries until it fills, so at half fill nearly every turn still shows: a
// tenth is thin enough for turns to go empty.
TEST_F(AdsFlowTest, AThinFillLiesBetweenAndRepeatsExactly) {
  FlowResult first = play(0.1);
  EXPECT_GT(first.coins, 100);
  EXPECT_LT(first.coins, 100 + 15 * RewardManager::kFreeCoinsAmount);
  EXPECT_GT(first.interstitials, 0u);
  FlowWorld full;
  EXPECT_LT(first.interstitials, full.play(1).interstitials);

  // A fresh world with the same seed plays the same minute line for line.
  FlowWorld again;
  EXPECT_EQ(again.play(0.1), first);
}

}  // namespace
}  // namespace vantor
