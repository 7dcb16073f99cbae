/*
 * Turns the reward chosen for a video into its effect once the video has finished.
 * ManageFreeCoinsReward takes the choice, then either passes a free-cash tier to grantTier or
 * handles the time, coin and double rewards itself. Both paths set a latch and have later() clear
 * it, so the latches hold state between calls.
 */
#include "ads/reward_manager.h"

#include <utility>

#include "missions/vantor_game_controller.h"
#include "platform/engine/engine.h"
#include "progress/data_centre.h"
#include "progress/progress.h"

namespace vantor {

void RewardManager::later(void (RewardManager::*reset)(), const char* name) {
  // A timed call on game time, named like the operation it runs.
  invoke([this, reset] { (this->*reset)(); }, 1.0f, name);
}

void RewardManager::grantTier(int& latch, int& armed, void (RewardManager::*resetLatch)(), const char* latchName,
                              void (RewardManager::*resetArmed)(), const char* armedName) {
  // With abFreeCash1 0 and is3000 1, tier 1 sets the latch, and a second later both are 0. The
  // next grant needs the flag armed again.
  if (latch != 0 || armed != 1) return;
  latch = 1;
  later(resetLatch, latchName);
  later(resetArmed, armedName);
}

void RewardManager::ManageFreeCoinsReward() {
  // The choice was made for this video: a later one, asked or not, needs a
  // choice of its own.
  const int type = std::exchange(RewardType, kNoReward);
  switch (type) {
    case kFreeCashTier1:
      // Reset names differ from their flags: ResetIS2000 clears is3000, ResetIS15000 is10000 and
      // ResetIS50000 is20000.
      grantTier(abFreeCash1, is3000, &RewardManager::ResetABFreeCash1, "ResetABFreeCash1", &RewardManager::ResetIS2000,
                "ResetIS2000");
      return;
    case kFreeCashTier2:
      grantTier(abFreeCash2, is5000, &RewardManager::ResetABFreeCash2, "ResetABFreeCash2", &RewardManager::ResetIS5000,
                "ResetIS5000");
      return;
    case kFreeCashTier3:
      grantTier(abFreeCash3, is10000, &RewardManager::ResetABFreeCash3, "ResetABFreeCash3",
                &RewardManager::ResetIS15000, "ResetIS15000");
      return;
    case kFreeCashTier4:
      grantTier(abFreeCash4, is20000, &RewardManager::ResetABFreeCash4, "ResetABFreeCash4",
                &RewardManager::ResetIS50000, "ResetIS50000");
      return;
    case kFreeTime:
    case kFreeCoins:
    case kDoubleReward: break;
    default: return;
  }
  if (abFreeTime == 1) return;
  abFreeTime = 1;
  // Time must run before later() is called below, since the latch's reset counts game time.
  engine().setTimeScale(1);
  if (type == kFreeCoins) {
    Progress::addCoins(kFreeCoinsAmount);
    DataCentre::Save();
  } else if (type == kDoubleReward) {
    if (VantorGameController* c = VantorGameController::Instance()) c->LevelComplteDoubleReward();
  }
  later(&RewardManager::ResetABFreeTime, "ResetABFreeTime");
}

}  // namespace vantor
