// The ads classes in a scene file: every configured field arrives where it
// belongs, and the managers survive a reload of their own scene.

#include "ads_fixture.h"

namespace vantor {
namespace {

// Enumerations are written as their numbers, so renumbering AdNetwork, BannerSize or AdPosition
// breaks such scenes. The second sequence omits failOver and skipFirst on purpose, to show that a
// missing field keeps its default. The release date is one day after the fixed clock.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "AdManager", "components": [ { "type": "AdManager",
        "Day": 24, "Month": 12, "Year": 2026,
        "adSequences": [
          { "adSequence": [0, 2], "failOver": 4, "skipFirst": false },
          { "adSequence": [5, -1, 7] } ],
        "admobBanner": true, "admobBannerSize": 3, "admobBannerPosition": 1, "admobBannerPosition02": 2,
        "admobBannerRectanglePosition": 6,
        "aSAdmobBannerID": "b1", "aSAdmobBannerID02": "b2", "aSAdmobRectangleBannerID": "rect",
        "aSAdmobInterstitialID": "inter", "aSAdmobRewardedID": "rew", "aSKinemaAdsID": "kin" } ] },
    { "name": "RewardManager", "components": [ { "type": "RewardManager",
        "RewardType": 6, "is3000": 1, "is5000": 0, "is10000": 1, "is20000": 0 } ] },
    { "name": "Like", "active": false },
    { "name": "Rate", "active": false },
    { "name": "Icon", "active": true },
    { "name": "Prompts", "components": [
        { "type": "LikeAndRateGameScript", "likePopup": "Like", "ratePopup": "Rate", "storeLink": "store://vantor" },
        { "type": "MarketingIconScript", "marketingICONS": ["Icon"] } ] }
  ]
})";

struct AdsSceneTest : test::AdsWorld {
  AdsSceneTest() {
    // Writes the scene into the temporary directory of this world and lists it as "Ads", the name
    // both loads use.
    engine.setSceneList({{"Ads", dir.write("ads.json", kScene), {}}});
    clock.setFixed({2026, 12, 23, 12, 0, 0});
  }
};

TEST_F(AdsSceneTest, FieldsComeFromTheScene) {
  ASSERT_TRUE(engine.loadSceneNow("Ads"));
  // Start-up runs in this step; the banner view and the ad requests checked below do not exist
  // before it.
  engine.step();
  AdManager* m = AdManager::Instance(engine);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ((std::array{m->Year, m->Month, m->Day}), (std::array{2026, 12, 24}));
  ASSERT_EQ(m->adSequences.size(), 2u);
  EXPECT_EQ(m->adSequences[0].adSequence, (std::vector<AdNetwork>{AdNetwork::ADMOBINTERSTITIAL, AdNetwork::KINEMAADS}));
  EXPECT_EQ(m->adSequences[0].failOver, AdNetwork::ADMOBREWARDEDVIDEO);
  EXPECT_FALSE(m->adSequences[0].skipFirst);
  // The numbers 5, -1 and 7 arrive in file order, and the -1 in the middle is kept as an EMPTY
  // turn instead of being dropped.
  EXPECT_EQ(m->adSequences[1].adSequence,
            (std::vector<AdNetwork>{AdNetwork::KINEMAADSREWARDEDVIDEO, AdNetwork::EMPTY, AdNetwork::FACEBOOKREWARDEDVIDEO}));
  EXPECT_EQ(m->adSequences[1].failOver, AdNetwork::EMPTY);
  EXPECT_TRUE(m->adSequences[1].skipFirst);
  EXPECT_EQ(m->admobBannerSize, BannerSize::Leaderboard);
  EXPECT_EQ(m->admobBannerPosition, admob::AdPosition::Bottom);
  EXPECT_EQ(m->admobBannerPosition02, admob::AdPosition::TopLeft);
  EXPECT_EQ(m->admobBannerRectanglePosition, admob::AdPosition::Center);
  // The scene sets only the aS... ids; the manager fills these working ids from them, so the check
  // covers that copy as well as the loading.
  EXPECT_EQ((std::array{m->admobBannerID, m->admobBannerID02, m->admobInterstitialID, m->kinemaAdsID}),
            (std::array<std::string, 4>{"b1", "b2", "inter", "kin"}));
  EXPECT_EQ(m->aSAdmobRectangleBannerID, "rect");
  ASSERT_TRUE(m->adMob->bannerView);  // the main banner slot is in use
  EXPECT_EQ(m->adMob->bannerView->adUnitId(), "b1");
  // The rewarded video is the last thing start-up asks for, after the main banner; a request added
  // behind it would break this check.
  EXPECT_EQ(sdk.admob().requests().back().adUnitId, "rew");

  RewardManager* r = RewardManager::Instance(engine);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ((std::array{r->rewardType(), r->is3000, r->is5000, r->is10000, r->is20000}), (std::array{6, 1, 0, 1, 0}));

  EXPECT_TRUE(engine.findByPath("Like")->activeSelf());  // first activation
  EXPECT_FALSE(engine.findByPath("Icon")->activeSelf());  // released tomorrow
  // Calls the handler by its registered name, the way scene data refers to an operation, so a
  // missing registration fails here too.
  callOperation(*engine.findByPath("Prompts")->getComponent<LikeAndRateGameScript>(), "LikeYesButton");
  EXPECT_TRUE(engine.findByPath("Rate")->activeSelf());
}

TEST_F(AdsSceneTest, TheManagersSurviveAReloadAndTheCopiesGo) {
  ASSERT_TRUE(engine.loadSceneNow("Ads"));
  engine.step();
  AdManager* ads = AdManager::Instance(engine);
  RewardManager* rewards = RewardManager::Instance(engine);
  // Unlike loadSceneNow, this load is not finished when the call returns. The frames that follow
  // let it complete and let the copies from the file start and remove themselves.
  ASSERT_TRUE(engine.loadScene("Ads"));
  engine.runFrames(3);
  EXPECT_EQ(AdManager::Instance(engine), ads);
  EXPECT_EQ(RewardManager::Instance(engine), rewards);
  // Matching pointers alone would not reveal a copy that stayed beside the original, so the
  // instances are counted too.
  EXPECT_EQ(engine.findAll<AdManager>().size(), 1u);
  EXPECT_EQ(engine.findAll<RewardManager>().size(), 1u);
}

}  // namespace
}  // namespace vantor
