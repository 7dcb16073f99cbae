// The one reset of the game's process-wide state: whatever a run left behind,
// the next case starts as a fresh run does.

#include <gtest/gtest.h>

#include "ads/ads.h"
#include "audio/sound_manager.h"
#include "missions/missions.h"
#include "platform/engine/engine.h"
#include "progress/data_centre.h"
#include "support/game_state.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

TEST(GameState, OneResetForgetsEveryManagerTheOutcomeControllerAndTheProgress) {
  resetGameState();
  TempDir dir;
  {
    Engine e(EngineConfig{.dataDirectory = dir.path()});
    auto& game = e.createObject("GameManager").addComponent<GameManager>();
    auto& sounds = e.createObject("Sounds").addComponent<SoundManager>();
    auto& ads = e.createObject("Ads").addComponent<AdManager>();
    auto& rewards = e.createObject("Rewards").addComponent<RewardManager>();
    auto& outcome = e.createObject("GameMaster").addComponent<VantorGameController>();
    e.step();
    ASSERT_EQ(GameManager::Instance(), &game);
    ASSERT_EQ(SoundManager::Instance(), &sounds);
    ASSERT_EQ(AdManager::Instance(e), &ads);
    ASSERT_EQ(RewardManager::Instance(e), &rewards);
    ASSERT_EQ(VantorGameController::Instance(), &outcome);
    DataCentre::Coins = 5000;
    DataCentre::CurrentLevel = 7;

    resetGameState();  // as a fixture does between cases, with the engine still up
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_EQ(SoundManager::Instance(), nullptr);
    EXPECT_EQ(VantorGameController::Instance(), nullptr);
    EXPECT_EQ(DataCentre::Coins, 100);
    EXPECT_EQ(DataCentre::CurrentLevel, 0);
    // The managers whose Instance searches find the scene's own again.
    EXPECT_EQ(RewardManager::Instance(e), &rewards);
  }
  Engine fresh(EngineConfig{.dataDirectory = dir.path()});
  EXPECT_EQ(RewardManager::Instance(fresh), nullptr);  // its manager went with its engine
  EXPECT_EQ(AdManager::Instance(fresh), nullptr);
  resetGameState();
}

}  // namespace
}  // namespace vantor::test
