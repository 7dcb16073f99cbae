#pragma once
// RewardManager: grants what a finished rewarded video earns. A screen says
// what the video it is about to ask for earns (Ask, or a script's "set
// RewardType") and then asks the ad manager for a sequence; when a video of
// either network finishes, the ad manager calls ManageAllRewards, which
// grants that choice once and forgets it, so a video nobody chose a reward
// for (the level start's, or a second one) grants nothing. Each family of
// rewards holds a one-second latch, so a second grant within a second of the
// first is dropped. A persistent singleton.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"

namespace vantor {

class Engine;

class RewardManager : public Singleton<RewardManager> {
 public:
  /// The registered manager; if none is registered, the scene's first one is
  /// registered and kept across loads. Nullptr when there is none.
  static RewardManager* Instance(Engine& engine) { return InstanceOrFirst(engine); }

  // What a video can earn (RewardType values). Any other value earns nothing.
  static constexpr int kNoReward = 0;
  static constexpr int kFreeCashTier1 = 1;  // tiers 1 to 4: no coins; each consumes its arming flag
  static constexpr int kFreeCashTier2 = 2;
  static constexpr int kFreeCashTier3 = 3;
  static constexpr int kFreeCashTier4 = 4;
  static constexpr int kFreeTime = 5;       // time runs again
  static constexpr int kFreeCoins = 6;      // time runs again, kFreeCoinsAmount coins
  static constexpr int kDoubleReward = 7;   // time runs again, the level's double reward
  /// Coins of a free-coins reward.
  static constexpr int kFreeCoinsAmount = 500;

  /// What the next finished video earns (RewardType); kNoReward for a video
  /// that earns nothing.
  void Ask(int rewardType) { RewardType = rewardType; }
  /// The reward the next finished video grants (kNoReward once granted).
  int rewardType() const { return RewardType; }

  // Arming flags of the free-cash tiers 1 to 4: a tier acts only while its flag is 1.
  int is3000 = 0, is5000 = 0, is10000 = 0, is20000 = 0;
  // One-second latches (0 free, 1 held): one per tier, one shared by types 5 to 7.
  int abFreeCash1 = 0, abFreeCash2 = 0, abFreeCash3 = 0, abFreeCash4 = 0;
  int abFreeTime = 0;

  /// A rewarded video finished: grants what was asked for it, once.
  void ManageAllRewards() { ManageFreeCoinsReward(); }
  void ManageFreeCoinsReward();

  void ResetABFreeCash1() { abFreeCash1 = 0; }
  void ResetABFreeCash2() { abFreeCash2 = 0; }
  void ResetABFreeCash3() { abFreeCash3 = 0; }
  void ResetABFreeCash4() { abFreeCash4 = 0; }
  void ResetIS2000() { is3000 = 0; }
  void ResetIS5000() { is5000 = 0; }
  void ResetIS15000() { is10000 = 0; }
  void ResetIS50000() { is20000 = 0; }
  void ResetABFreeTime() { abFreeTime = 0; }

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(RewardManager::RewardType))
        .field(VANTOR_FIELD(RewardManager::is3000))
        .field(VANTOR_FIELD(RewardManager::is5000))
        .field(VANTOR_FIELD(RewardManager::is10000))
        .field(VANTOR_FIELD(RewardManager::is20000));
    c.op(VANTOR_OP(RewardManager::Ask))
        .op(VANTOR_OP(RewardManager::ManageAllRewards))
        .op(VANTOR_OP(RewardManager::ManageFreeCoinsReward))
        .op(VANTOR_OP(RewardManager::ResetABFreeCash1))
        .op(VANTOR_OP(RewardManager::ResetABFreeCash2))
        .op(VANTOR_OP(RewardManager::ResetABFreeCash3))
        .op(VANTOR_OP(RewardManager::ResetABFreeCash4))
        .op(VANTOR_OP(RewardManager::ResetIS2000))
        .op(VANTOR_OP(RewardManager::ResetIS5000))
        .op(VANTOR_OP(RewardManager::ResetIS15000))
        .op(VANTOR_OP(RewardManager::ResetIS50000))
        .op(VANTOR_OP(RewardManager::ResetABFreeTime));
  }

 private:
  int RewardType = kNoReward;  // the choice for the next finished video; scene-configured at first

  void grantTier(int& latch, int& armed, void (RewardManager::*resetLatch)(), const char* latchName,
                 void (RewardManager::*resetArmed)(), const char* armedName);
  void later(void (RewardManager::*reset)(), const char* name);
};

}  // namespace vantor
