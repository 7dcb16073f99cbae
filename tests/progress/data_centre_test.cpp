#include "progress/data_centre.h"

#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "prefs_vectors.h"
#include "progress/prefs_store.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class DataCentreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataCentre::ResetForTests();
    PrefsStore::configure(dir.path(), &log);
  }
  void TearDown() override { DataCentre::ResetForTests(); }

  std::string readFile() const { return test::readFile(dir.path() / "a.bin"); }

  test::TempDir dir;
  Log log;
};

// Every field, to compare the reset values with those of the static initialisation.
auto allFields() {
  using D = DataCentre;
  return std::tuple(D::CurrentLevel, D::SelectedWeaponMenu, D::BaseID, D::Coins, D::SCORE, D::NOADS, D::LIKEGAME,
                    D::RATEGAME, D::LIKEGAMECOUNTER, D::UnlockLevel1, D::UnlockLevel2, D::UnlockLevel3, D::UnlockBase,
                    D::equipedGun, D::isTutorialWatched, D::MUSIC, D::SOUND, D::UnlockWeapon, D::WeaponPrice,
                    D::AdsIncrement1000, D::AdsIncrement2000, D::AdsIncrement5000, D::AdsIncrement15000,
                    D::AdsIncrement50000);
}
// Taken before main, so before any test touched a field.
const auto kStaticInitialValues = allFields();

void expectInitialValues() {
  EXPECT_EQ(DataCentre::CurrentLevel + DataCentre::SelectedWeaponMenu + DataCentre::BaseID + DataCentre::SCORE +
                DataCentre::NOADS + DataCentre::LIKEGAMECOUNTER + DataCentre::AdsIncrement1000 +
                DataCentre::AdsIncrement2000 + DataCentre::AdsIncrement5000 + DataCentre::AdsIncrement15000 +
                DataCentre::AdsIncrement50000,
            0);
  EXPECT_EQ(DataCentre::Coins, 100);
  EXPECT_EQ(DataCentre::equipedGun, 5);
  EXPECT_FALSE(DataCentre::LIKEGAME || DataCentre::RATEGAME || DataCentre::isTutorialWatched);
  EXPECT_EQ(DataCentre::MUSIC, 1.0f);
  EXPECT_EQ(DataCentre::SOUND, 1.0f);
  EXPECT_EQ(DataCentre::UnlockLevel1, (std::array<bool, 10>{true}));
  EXPECT_EQ(DataCentre::UnlockLevel2, (std::array<bool, 10>{true}));
  EXPECT_EQ(DataCentre::UnlockLevel3, (std::array<bool, 10>{true}));
  EXPECT_EQ(DataCentre::UnlockBase, (std::array<bool, 3>{true, false, false}));
  EXPECT_EQ(DataCentre::UnlockWeapon, (std::array<bool, 5>{true}));
  EXPECT_EQ(DataCentre::WeaponPrice, (std::array<int, 5>{0, 8000, 20000, 43000, 75000}));
}

TEST_F(DataCentreTest, FirstLoadWithoutFileKeepsInitialValues) {
  DataCentre::Load();
  expectInitialValues();
  EXPECT_EQ(PrefsStore::entries().size(), 53u);
  EXPECT_FALSE(fs::exists(dir.path() / "a.bin"));  // Load never writes
}

// The other program's files come back byte for byte through Load and Save,
// and a first save after a first Load is exactly its defaults file.
TEST_F(DataCentreTest, LoadThenSaveReproducesTheVectorFiles) {
  for (const test::FileVector& v : test::loadFileVectors()) {
    if (!v.byteExact) continue;
    SCOPED_TRACE(v.name);
    DataCentre::ResetForTests();
    if (v.name.find("defaults") == std::string::npos) dir.write("a.bin", v.bytes);
    else fs::remove(dir.path() / "a.bin");
    PrefsStore::configure(dir.path(), &log, v.format);
    DataCentre::Load();
    DataCentre::Save();
    EXPECT_EQ(readFile(), v.bytes);
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(DataCentreTest, LoadReadsEveryStoredFieldFromTheFile) {
  const std::string v = test::readFile(test::prefsVectorDir() / "02-inv-progress.prefs");
  dir.write("a.bin", v);
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, -250);
  EXPECT_EQ(DataCentre::SCORE, 1234567890);
  EXPECT_EQ(DataCentre::NOADS, 1);
  EXPECT_EQ(DataCentre::equipedGun, 3);
  EXPECT_EQ(DataCentre::SelectedWeaponMenu, 4);
  EXPECT_EQ(DataCentre::MUSIC, 0.3f);
  EXPECT_EQ(DataCentre::SOUND, 0.3333333f);
  EXPECT_EQ(DataCentre::UnlockLevel1, (std::array<bool, 10>{true, true, true, true, true, true, true}));
  EXPECT_EQ(DataCentre::UnlockLevel2, (std::array<bool, 10>{true, true, true}));
  EXPECT_EQ(DataCentre::UnlockLevel3, (std::array<bool, 10>{true}));
  EXPECT_EQ(DataCentre::AdsIncrement1000, 3);
  EXPECT_EQ(DataCentre::AdsIncrement5000, 12);
  EXPECT_EQ(DataCentre::AdsIncrement15000, 250);
  EXPECT_EQ(DataCentre::AdsIncrement50000, -7);
  EXPECT_TRUE(DataCentre::LIKEGAME);
  EXPECT_FALSE(DataCentre::RATEGAME);
  EXPECT_EQ(DataCentre::LIKEGAMECOUNTER, 4);
  EXPECT_EQ(DataCentre::UnlockBase, (std::array<bool, 3>{true, true, false}));
  EXPECT_EQ(DataCentre::UnlockWeapon, (std::array<bool, 5>{true, false, true, false, true}));
}

TEST_F(DataCentreTest, AnUnsavedChangeIsUndoneByTheNextLoad) {
  DataCentre::Load();
  DataCentre::Coins = 500;
  DataCentre::Save();
  DataCentre::Coins = 9999;
  DataCentre::UnlockWeapon[3] = true;
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 500);
  EXPECT_FALSE(DataCentre::UnlockWeapon[3]);
}

TEST_F(DataCentreTest, MissingElementKeysKeepTheirValueAndSurplusKeysStay) {
  dir.write("a.bin",
            "UnlockBase0 : False : System.Boolean ; UnlockBase3 : True : System.Boolean ; "
            "UnlockLevel110 : True : System.Boolean\n");
  DataCentre::UnlockBase = {true, true, false};
  DataCentre::Load();
  EXPECT_EQ(DataCentre::UnlockBase, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(DataCentre::UnlockLevel1, (std::array<bool, 10>{true}));  // UnlockLevel110 is not element 10
  EXPECT_EQ(PrefsStore::GetBool("UnlockBase1", false), true);          // added with the value it kept
  DataCentre::Save();
  DataCentre::Save();
  const std::string file = readFile();
  EXPECT_NE(file.find("UnlockBase3 : True : System.Boolean"), std::string::npos);
  EXPECT_NE(file.find("UnlockLevel110 : True : System.Boolean"), std::string::npos);
  EXPECT_EQ(PrefsStore::entries().size(), 55u);
}

TEST_F(DataCentreTest, AdsIncrementCountersComeOutAsTheyWentIn) {
  dir.write("a.bin",
            "AdsIncrement1000 : 1 : System.Int32 ; AdsIncrement2000 : -2 : System.Int32 ; "
            "AdsIncrement5000 : 2147483647 : System.Int32 ; AdsIncrement15000 : 0 : System.Int32 ; "
            "AdsIncrement50000 : -2147483648 : System.Int32\n");
  for (int round = 0; round < 3; ++round) {
    DataCentre::Load();
    DataCentre::Save();
    PrefsStore::configure(dir.path(), &log);  // a new run reads the file again
  }
  DataCentre::Load();
  EXPECT_EQ(DataCentre::AdsIncrement1000, 1);
  EXPECT_EQ(DataCentre::AdsIncrement2000, -2);
  EXPECT_EQ(DataCentre::AdsIncrement5000, 2147483647);
  EXPECT_EQ(DataCentre::AdsIncrement15000, 0);
  EXPECT_EQ(DataCentre::AdsIncrement50000, -2147483648);
}

TEST_F(DataCentreTest, BadEntriesFallBackToTheirDefaultsAndAreKeptAside) {
  const std::string bad =
      "Coins : 5 : System.Single ; SCORE : many : System.Int32 ; MUSIC : 0,5 : System.Single ; "
      "NOADS : 1 : System.Decimal ; LIKEGAME\n";
  dir.write("a.bin", bad);
  DataCentre::Load();
  EXPECT_EQ(DataCentre::Coins, 100);
  EXPECT_EQ(DataCentre::SCORE, 0);
  EXPECT_EQ(DataCentre::NOADS, 0);
  EXPECT_FALSE(DataCentre::LIKEGAME);
  EXPECT_EQ(DataCentre::MUSIC, 0.5f);  // the readable entry is kept
  for (const char* key : {"\"Coins\"", "\"SCORE\"", "\"LIKEGAME\""}) EXPECT_TRUE(log.contains(key)) << key;
  EXPECT_TRUE(log.contains("Unsupported type: System.Decimal"));
  DataCentre::Save();
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), bad);
  EXPECT_EQ(parsePrefsFile(readFile()).entries.size(), 53u);
}

TEST_F(DataCentreTest, ResetPutsEveryFieldBack) {
  DataCentre::CurrentLevel = DataCentre::SelectedWeaponMenu = DataCentre::BaseID = 7;
  DataCentre::Coins = DataCentre::SCORE = DataCentre::NOADS = DataCentre::LIKEGAMECOUNTER = 7;
  DataCentre::equipedGun = DataCentre::AdsIncrement1000 = DataCentre::AdsIncrement2000 = 7;
  DataCentre::AdsIncrement5000 = DataCentre::AdsIncrement15000 = DataCentre::AdsIncrement50000 = 7;
  DataCentre::LIKEGAME = DataCentre::RATEGAME = DataCentre::isTutorialWatched = true;
  DataCentre::MUSIC = DataCentre::SOUND = 0.25f;
  DataCentre::UnlockLevel1.fill(false);
  DataCentre::UnlockLevel2.fill(false);
  DataCentre::UnlockLevel3.fill(false);
  DataCentre::UnlockBase.fill(false);
  DataCentre::UnlockWeapon.fill(false);
  DataCentre::WeaponPrice.fill(1);
  PrefsStore::SetInt("x", 1);
  DataCentre::ResetForTests();
  expectInitialValues();
  EXPECT_EQ(allFields(), kStaticInitialValues);
  EXPECT_FALSE(PrefsStore::HasKey("x"));
  EXPECT_TRUE(PrefsStore::path().empty());
}

}  // namespace
}  // namespace vantor
