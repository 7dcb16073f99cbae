// Reward granting: a choice granted once, the families and their one-second
// latches, the arming flags of the free-cash tiers, the double reward, the
// singleton.

#include "ads_fixture.h"

namespace vantor {
namespace {

// Every test starts with a manager that is active but has not been through an engine step, and
// with 100 coins.
struct RewardManagerTest : test::AdsWorld {
  RewardManager& rewards = make<RewardManager>("RewardManager");
};

TEST_F(RewardManagerTest, FreeCoinsOncePerSecond) {
  rewards.Ask(6);
  rewards.ManageAllRewards();
  engine.runFor(0.5);
  rewards.Ask(6);
  rewards.ManageAllRewards();  // within the second: dropped
  EXPECT_EQ(DataCentre::Coins, 600);
  // Now 1.1 seconds after the first grant, so the latch is free. The dropped request did not
  // extend it, and the total becomes 100 + 500 + 500.
  engine.runFor(0.6);
  EXPECT_EQ(rewards.abFreeTime, 0);
  rewards.Ask(6);
  rewards.ManageAllRewards();
  EXPECT_EQ(DataCentre::Coins, 1100);
}

TEST_F(RewardManagerTest, AChoiceIsGrantedForOneVideoOnly) {
  // A free-coins video, then videos nobody chose a reward for (the level
  // start's), each after the latch is free again.
  for (int type : {RewardManager::kFreeCoins, RewardManager::kDoubleReward, RewardManager::kFreeTime}) {
    SCOPED_TRACE(type);
    auto& controller = make<VantorGameController>("GameMaster");
    // The controller registers itself at start, so this step must come before a double reward can
    // reach it.
    engine.step();
    controller.OfferDoubleReward(240, 60);
    const int coins = DataCentre::Coins;
    rewards.Ask(type);
    rewards.ManageAllRewards();
    EXPECT_EQ(rewards.rewardType(), RewardManager::kNoReward);
    const int paid = DataCentre::Coins - coins;
    // Free coins pay 500 and the double reward pays the 240 offered above; free time pays no
    // coins.
    EXPECT_EQ(paid, type == RewardManager::kFreeCoins ? 500 : type == RewardManager::kDoubleReward ? 240 : 0);
    for (int video = 0; video < 2; ++video) {
      engine.runFor(1.05);
      // The pause serves as a probe: a free-time grant would pay nothing but would set the time
      // scale back to 1, which the coin check alone would miss.
      engine.setTimeScale(0);
      rewards.ManageAllRewards();
      EXPECT_EQ(DataCentre::Coins, coins + paid);
      EXPECT_EQ(engine.timeScale(), 0.0f);  // nothing granted, not even time
      engine.setTimeScale(1);
    }
    // Removes the controller so that the next pass registers its own instead of meeting one left
    // over.
    engine.destroy(controller.object());
    engine.step();
  }
}

TEST_F(RewardManagerTest, FreeCoinsResumeAPausedGame) {
  engine.setTimeScale(0);
  rewards.Ask(6);
  rewards.ManageAllRewards();
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_EQ(DataCentre::Coins, 600);
}

TEST_F(RewardManagerTest, TypesFiveToSevenShareOneLatch) {
  rewards.Ask(5);
  engine.setTimeScale(0);
  rewards.ManageAllRewards();
  EXPECT_EQ(engine.timeScale(), 1.0f);
  // Type 5 has just taken the latch, so the free coins are dropped and the total stays at 100.
  rewards.Ask(6);
  rewards.ManageAllRewards();
  EXPECT_EQ(DataCentre::Coins, 100);
}

TEST_F(RewardManagerTest, ATierConsumesItsArmingFlag) {
  rewards.Ask(1);
  rewards.is3000 = 1;
  rewards.ManageAllRewards();
  EXPECT_EQ(rewards.abFreeCash1, 1);
  // The flag is cleared together with the latch a second later, not at the grant, so during that
  // second only the latch blocks a repeat.
  EXPECT_EQ(rewards.is3000, 1);
  engine.runFor(1.05);
  EXPECT_EQ(rewards.abFreeCash1, 0);
  EXPECT_EQ(rewards.is3000, 0);
  rewards.Ask(1);
  rewards.ManageAllRewards();
  EXPECT_EQ(rewards.abFreeCash1, 0);  // not armed any more
  EXPECT_EQ(DataCentre::Coins, 100);
}

TEST_F(RewardManagerTest, EachTierHasItsOwnFlagAndLatch) {
  // Pointers to members let one loop check the four tiers, each by its own flag and latch.
  struct Tier {
    int type;
    int RewardManager::*armed;
    int RewardManager::*latch;
  };
  for (Tier t : {Tier{1, &RewardManager::is3000, &RewardManager::abFreeCash1},
                 Tier{2, &RewardManager::is5000, &RewardManager::abFreeCash2},
                 Tier{3, &RewardManager::is10000, &RewardManager::abFreeCash3},
                 Tier{4, &RewardManager::is20000, &RewardManager::abFreeCash4}}) {
    // Arms all four again, because the pass before used up one flag; the tier under test is then
    // selected by its type alone.
    rewards.is3000 = rewards.is5000 = rewards.is10000 = rewards.is20000 = 1;
    rewards.Ask(t.type);
    rewards.ManageAllRewards();
    for (Tier o : {Tier{1, &RewardManager::is3000, &RewardManager::abFreeCash1},
                   Tier{2, &RewardManager::is5000, &RewardManager::abFreeCash2},
                   Tier{3, &RewardManager::is10000, &RewardManager::abFreeCash3},
                   Tier{4, &RewardManager::is20000, &RewardManager::abFreeCash4}})
      EXPECT_EQ(rewards.*(o.latch), o.type == t.type ? 1 : 0) << t.type << " " << o.type;
    engine.runFor(1.05);
    EXPECT_EQ(rewards.*(t.armed), 0) << t.type;
    EXPECT_EQ(rewards.*(t.latch), 0) << t.type;
  }
  // The tiers only move flags and latches here; none of them pays coins.
  EXPECT_EQ(DataCentre::Coins, 100);
}

TEST_F(RewardManagerTest, OtherTypesDoNothing) {
  engine.setTimeScale(0);
  for (int type : {0, 8, -1}) {
    rewards.Ask(type);
    rewards.ManageAllRewards();
  }
  EXPECT_EQ(engine.timeScale(), 0.0f);
  // An unknown type must not take the shared latch, or it would block a real reward for a second.
  EXPECT_EQ(rewards.abFreeTime, 0);
  EXPECT_EQ(DataCentre::Coins, 100);
}

TEST_F(RewardManagerTest, CoinsSaturateInsteadOfWrapping) {
  // Only 10 below the maximum, so adding 500 in plain int arithmetic would overflow, which is
  // undefined behaviour in C++.
  DataCentre::Coins = std::numeric_limits<int>::max() - 10;
  rewards.Ask(6);
  rewards.ManageAllRewards();
  EXPECT_EQ(DataCentre::Coins, std::numeric_limits<int>::max());
}

TEST_F(RewardManagerTest, DoubleRewardGoesThroughTheOutcomeController) {
  rewards.Ask(7);
  engine.setTimeScale(0);
  rewards.ManageAllRewards();  // no controller: only the latch and the time scale
  EXPECT_EQ(rewards.abFreeTime, 1);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_EQ(DataCentre::Coins, 100);

  auto& controller = make<VantorGameController>("GameMaster");
  controller.OfferDoubleReward(240, 60);
  engine.runFor(1.05);  // registers at start; the latch is released
  ASSERT_EQ(VantorGameController::Instance(), &controller);
  rewards.Ask(7);
  rewards.ManageAllRewards();
  // 100 + 240 gives 340, and the 60 offered as the second argument goes to the score.
  EXPECT_EQ(DataCentre::Coins, 340);
  EXPECT_EQ(DataCentre::SCORE, 60);
}

TEST_F(RewardManagerTest, InstanceFindsTheSceneManagerAndACopyRemovesItself) {
  EXPECT_EQ(RewardManager::Instance(engine), &rewards);
  make<RewardManager>("Copy");
  engine.step();
  EXPECT_EQ(engine.find("Copy"), nullptr);
  // Clears the registration while the object lives on, so the next Instance call has to find the
  // manager by searching the scene.
  RewardManager::ResetInstanceForTests();
  EXPECT_EQ(RewardManager::Instance(engine), &rewards);
  EXPECT_TRUE(rewards.object().keptAcrossLoads());
  engine.destroy(rewards.object());
  engine.step();
  // Once the manager is destroyed, Instance must return null and not a pointer to the removed
  // component.
  EXPECT_EQ(RewardManager::Instance(engine), nullptr);
}

}  // namespace
}  // namespace vantor
