#include "progress/data_centre.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "progress/prefs_store.h"
#include "support/test_support.h"

namespace vantor {
namespace {

class DataCentreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataCentre::ResetForTests();
    PrefsStore::configure(dir.path(), &log);
  }
  void TearDown() override { DataCentre::ResetForTests(); }

  test::TempDir dir;
  Log log;
};

TEST_F(DataCentreTest, FirstLoadWithoutFileKeepsInitialValues) {
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 100);
  EXPECT_EQ(DataCentre::equipedGun, 5);
  EXPECT_EQ(DataCentre::MUSIC, 1.0f);
  EXPECT_EQ(DataCentre::SOUND, 1.0f);
  EXPECT_EQ(DataCentre::UnlockLevel1, (std::array<bool, 10>{true}));
  EXPECT_EQ(DataCentre::UnlockLevel2, (std::array<bool, 10>{true}));
  EXPECT_EQ(DataCentre::UnlockLevel3, (std::array<bool, 10>{true}));
  EXPECT_EQ(DataCentre::UnlockBase, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(DataCentre::UnlockWeapon, (std::array<bool, 5>{true}));
  EXPECT_EQ(PrefsStore::entries().size(), 53u);
}

}  // namespace
}  // namespace vantor
