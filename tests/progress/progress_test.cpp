// The changes to the saved progress: coins in and out with their limits,
// score, unlocks by index.

#include "progress/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "progress/data_centre.h"

namespace vantor {
namespace {

// The progress lives in static fields, so it is reset before each test for known starting values,
// and afterwards so that other tests do not inherit it.
struct ProgressTest : ::testing::Test {
  void SetUp() override { DataCentre::ResetForTests(); }
  void TearDown() override { DataCentre::ResetForTests(); }
};

TEST_F(ProgressTest, CoinsGoInAndOutWithinTheIntLimits) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The reset leaves 100 coins, so 101 is one too many, while exactly 100 may be spent.
  EXPECT_FALSE(Progress::spendCoins(101));  // short: nothing taken
  EXPECT_EQ(DataCentre::Coins, 100);
  EXPECT_TRUE(Progress::spendCoins(100));
  EXPECT_EQ(DataCentre::Coins, 0);
  // Reports whether there was a debt to clear; a balance of 0 is none.
  EXPECT_FALSE(Progress::clearDebt());
  Progress::chargeCoins(8000);  // bought on credit
  EXPECT_EQ(DataCentre::Coins, -8000);
  EXPECT_TRUE(Progress::clearDebt());
  EXPECT_EQ(DataCentre::Coins, 0);

  // One below the limit, so a plain addition of 500 would overflow int; the sum must stop at the
  // limit instead. The charge below does the same at the lower end.
  DataCentre::Coins = kMax - 1;
  Progress::addCoins(500);
  EXPECT_EQ(DataCentre::Coins, kMax);
  DataCentre::Coins = kMin + 1;
  Progress::chargeCoins(75000);
  EXPECT_EQ(DataCentre::Coins, kMin);
  DataCentre::SCORE = kMax;
  Progress::addScore(1);
  EXPECT_EQ(DataCentre::SCORE, kMax);
}

TEST_F(ProgressTest, UnlocksAndEquipSetTheirIndexAndIgnoreOthers) {
  Progress::unlockLevel(2, 9);
  Progress::unlockBase(1);
  Progress::unlockWeapon(4);
  Progress::equip(3);
  // Bases count from 1 to 3 and levels from 0 to 9, so each pair is just outside on one side.
  for (auto [base, level] : {std::pair{0, 1}, {4, 1}, {1, 10}, {1, -1}}) Progress::unlockLevel(base, level);
  Progress::unlockBase(3);
  Progress::unlockWeapon(-1);
  Progress::unlockWeapon(5);
  EXPECT_TRUE(DataCentre::UnlockLevel2[9]);
  // One level per base is open after a reset. UnlockLevel1 still has just that one, so the calls
  // with 10 and -1 changed nothing; UnlockLevel2 has gained index 9.
  EXPECT_EQ(std::count(DataCentre::UnlockLevel1.begin(), DataCentre::UnlockLevel1.end(), true), 1);
  EXPECT_EQ(std::count(DataCentre::UnlockLevel2.begin(), DataCentre::UnlockLevel2.end(), true), 2);
  EXPECT_EQ(DataCentre::UnlockBase, (std::array{true, true, false}));
  EXPECT_EQ(DataCentre::UnlockWeapon, (std::array{true, false, false, false, true}));
  EXPECT_EQ(DataCentre::equipedGun, 3);
}

}  // namespace
}  // namespace vantor
