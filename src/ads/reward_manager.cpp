/*
 * Turns the current RewardType into one grant and drops repeats with latches that timed calls
 * release. Types 1 to 4 go through grantTier, each with its own latch and arming flag; types 5 to
 * 7 share a latch.
 */
#include "ads/reward_manager.h"

#include <limits>

#include "missions/vantor_game_controller.h"
#include "platform/engine/engine.h"
#include "progress/data_centre.h"

namespace vantor {

void RewardManager::later(void (RewardManager::*reset)(), const char* name) {
  // A timed call on game time, named like the operation it runs.
  invoke([this, reset] { (this->*reset)(); }, 1.0f, name);
}

void RewardManager::grantTier(int& latch, int& armed, void (RewardManager::*resetLatch)(), const char* latchName,
                              void (RewardManager::*resetArmed)(), const char* armedName) {
  // Both flags must fit: a held latch drops a repeat, an unarmed tier does nothing. Latch and
  // arming flag are both cleared a second later, so the tier must be armed again before its next
  // grant.
  if (latch != 0 || armed != 1) return;
  latch = 1;
  later(resetLatch, latchName);
  later(resetArmed, armedName);
}

void RewardManager::ManageFreeCoinsReward() {
  switch (RewardType) {
    case 1:
      // The operation names don't match the flags: ResetIS2000 clears is3000, ResetIS15000 clears
      // is10000 and ResetIS50000 clears is20000.
      grantTier(abFreeCash1, is3000, &RewardManager::ResetABFreeCash1, "ResetABFreeCash1", &RewardManager::ResetIS2000,
                "ResetIS2000");
      return;
    case 2:
      grantTier(abFreeCash2, is5000, &RewardManager::ResetABFreeCash2, "ResetABFreeCash2", &RewardManager::ResetIS5000,
                "ResetIS5000");
      return;
    case 3:
      grantTier(abFreeCash3, is10000, &RewardManager::ResetABFreeCash3, "ResetABFreeCash3",
                &RewardManager::ResetIS15000, "ResetIS15000");
      return;
    case 4:
      grantTier(abFreeCash4, is20000, &RewardManager::ResetABFreeCash4, "ResetABFreeCash4",
                &RewardManager::ResetIS50000, "ResetIS50000");
      return;
    case 5:
    case 6:
    case 7: break;
    default: return;
  }
  // With one latch for three types, a double reward within a second of free coins is dropped too.
  if (abFreeTime == 1) return;
  abFreeTime = 1;
  engine().setTimeScale(1);
  if (RewardType == 6) {
    // Saturates rather than overflow a huge saved balance.
    constexpr int kMax = std::numeric_limits<int>::max();
    // The limit is compared before adding, so the sum can't overflow: a balance of 2147483300 is
    // above 2147483147 and becomes 2147483647.
    DataCentre::Coins = DataCentre::Coins > kMax - kFreeCoins ? kMax : DataCentre::Coins + kFreeCoins;
    DataCentre::Save();
  } else if (RewardType == 7) {
    if (VantorGameController* c = VantorGameController::Instance()) c->LevelComplteDoubleReward();
  }
  later(&RewardManager::ResetABFreeTime, "ResetABFreeTime");
}

}  // namespace vantor
