/*
 * Edits DataCentre's fields in place: coins and score pass through one saturating add, unlocks
 * through one bounds-checked helper that only sets flags, so nothing here locks an item again.
 */
#include "progress/progress.h"

#include <span>

#include "progress/data_centre.h"
#include "progress/saturating.h"

namespace vantor {

namespace {

void unlock(std::span<bool> flags, int index) {
  if (index >= 0 && static_cast<std::size_t>(index) < flags.size()) flags[static_cast<std::size_t>(index)] = true;
}

}  // namespace

void Progress::addCoins(int amount) { addSaturated(DataCentre::Coins, amount); }

bool Progress::spendCoins(int price) {
  // A price equal to the balance passes: 50 coins at price 50 leave 0.
  if (DataCentre::Coins < price) return false;
  addSaturated(DataCentre::Coins, -price);
  return true;
}

void Progress::chargeCoins(int price) { addSaturated(DataCentre::Coins, -price); }

bool Progress::clearDebt() {
  if (DataCentre::Coins >= 0) return false;
  DataCentre::Coins = 0;
  return true;
}

void Progress::addScore(int points) { addSaturated(DataCentre::SCORE, points); }

// Bases count from 1 here but from 0 in unlockBase: base 2's levels go with baseIndex 1.
void Progress::unlockLevel(int base, int levelIndex) {
  switch (base) {
    case 1: unlock(DataCentre::UnlockLevel1, levelIndex); break;
    case 2: unlock(DataCentre::UnlockLevel2, levelIndex); break;
    case 3: unlock(DataCentre::UnlockLevel3, levelIndex); break;
    default: break;
  }
}

void Progress::unlockBase(int baseIndex) { unlock(DataCentre::UnlockBase, baseIndex); }

void Progress::unlockWeapon(int weapon) { unlock(DataCentre::UnlockWeapon, weapon); }

void Progress::equip(int weapon) { DataCentre::equipedGun = weapon; }

}  // namespace vantor
