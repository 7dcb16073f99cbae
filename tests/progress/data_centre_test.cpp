/*
 * Checks how the static progress fields travel to and from a.bin through the preferences store.
 * Configuring binds the store to a folder, Load fills the fields from its entries and adds the
 * missing ones, and Save carries the fields back and writes the file. Fields and store outlive a
 * single test, so each test starts and ends with a reset. A second run of the program is imitated
 * by configuring the store again, which makes the next Load or Save read the file afresh.
 */
#include "progress/data_centre.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/engine/file_io.h"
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
    // The reset also unbinds the store and drops its entries, so it has to come before configure,
    // not after.
    DataCentre::ResetForTests();
    PrefsStore::configure(dir.path(), &log);
  }
  // Runs before the members are destroyed, so the store is unbound while the log it was given
  // still exists.
  void TearDown() override { DataCentre::ResetForTests(); }

  std::string readFile() const { return test::readFile(dir.path() / "a.bin"); }

  test::TempDir dir;
  Log log;
};

// Every field, to compare the reset values with those of the static initialisation.
auto allFields() {
  using D = DataCentre;
  // The tuple holds copies, so it is a snapshot that later changes to the fields leave alone. The
  // order matters: the tests pick elements 0, 2, 14 and 18 out of it by number, so a field
  // inserted in the middle shifts them.
  return std::tuple(D::CurrentLevel, D::SelectedWeaponMenu, D::BaseID, D::Coins, D::SCORE, D::NOADS, D::LIKEGAME,
                    D::RATEGAME, D::LIKEGAMECOUNTER, D::UnlockLevel1, D::UnlockLevel2, D::UnlockLevel3, D::UnlockBase,
                    D::equipedGun, D::isTutorialWatched, D::MUSIC, D::SOUND, D::UnlockWeapon, D::WeaponPrice,
                    D::AdsIncrement1000, D::AdsIncrement2000, D::AdsIncrement5000, D::AdsIncrement15000,
                    D::AdsIncrement50000);
}
// Taken before main, so before any test touched a field.
const auto kStaticInitialValues = allFields();

// Spells the values out as literals, apart from the snapshot above, so that a changed initial
// value shows even if the reset follows it.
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
  // The braces set element 0 and leave the rest false: only the first level is open.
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
  // 15 single values, plus 30 level flags, 3 base flags and 5 weapon flags with a key each, make
  // 53. A new stored field changes this number here and in the tests below.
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
    // The folder is shared by all rounds of the loop, so the defaults case must remove the file of
    // the round before; otherwise Load would find that one and the first save would not start from
    // nothing.
    if (v.name.find("defaults") == std::string::npos) dir.write("a.bin", v.bytes);
    else fs::remove(dir.path() / "a.bin");
    // Each vector is read and written in its own number format, without which the bytes could not
    // match.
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
  // Seven elements are listed and the other three are false, so this also checks that the closed
  // levels stay closed.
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
  // Only Save carries a field into the store, so these two assignments, made after it, are lost at
  // the next Load.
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
  // Differs from the initial values so that each source shows: element 0 turns false from the
  // file, while element 1 stays true because the file has no key for it.
  DataCentre::UnlockBase = {true, true, false};
  DataCentre::Load();
  EXPECT_EQ(DataCentre::UnlockBase, (std::array<bool, 3>{false, true, false}));
  EXPECT_EQ(DataCentre::UnlockLevel1, (std::array<bool, 10>{true}));  // UnlockLevel110 is not element 10
  EXPECT_EQ(PrefsStore::GetBool("UnlockBase1", false), true);          // added with the value it kept
  DataCentre::Save();
  // The second save shows that the surplus keys also survive repeated writing.
  DataCentre::Save();
  const std::string file = readFile();
  EXPECT_NE(file.find("UnlockBase3 : True : System.Boolean"), std::string::npos);
  EXPECT_NE(file.find("UnlockLevel110 : True : System.Boolean"), std::string::npos);
  // The 53 regular entries and the two surplus ones, UnlockBase3 and UnlockLevel110.
  EXPECT_EQ(PrefsStore::entries().size(), 55u);
}

TEST_F(DataCentreTest, AdsIncrementCountersComeOutAsTheyWentIn) {
  // The values include both ends of the 32-bit range, and three rounds would show a counter that
  // drifts a little with each load and save.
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
  // The entries fail in different ways: a type that is not the field's, text that is not a number,
  // an unsupported type, and a name with neither value nor type. MUSIC, with its decimal comma, is
  // the one that can be read.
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
  // The old text is kept whole beside the new file, which again holds all 53 entries.
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), bad);
  EXPECT_EQ(parsePrefsFile(readFile()).entries.size(), 53u);
}

// With progress on disk, a save that comes before any load (a mission won in
// its first frame, a reward in the start-up scene) must not write the initial
// values over it.
TEST_F(DataCentreTest, ASaveBeforeAnyLoadKeepsTheSavedProgress) {
  dir.write("a.bin", "Coins : 5000 : System.Int32 ; UnlockBase1 : True : System.Boolean\n");
  DataCentre::Save();
  // Save found the store not yet loaded and loaded it first, so the fields now hold what was on
  // disk.
  EXPECT_EQ(DataCentre::Coins, 5000);
  EXPECT_TRUE(DataCentre::UnlockBase[1]);
  const std::string file = readFile();
  // Entries already in the file keep their place at the front, and the missing ones are added
  // behind them.
  EXPECT_TRUE(file.starts_with("Coins : 5000 : System.Int32 ; UnlockBase1 : True : System.Boolean ; ")) << file;
  EXPECT_EQ(parsePrefsFile(file).entries.size(), 53u);

  PrefsStore::configure(dir.path(), &log);  // a store bound anew is loaded anew
  // A value assigned between configure and the first load is replaced by the stored one. A change
  // that should last has to come after the load.
  DataCentre::Coins = 100;
  DataCentre::Save();
  EXPECT_EQ(DataCentre::Coins, 5000);
}

TEST_F(DataCentreTest, OpenLoadsTheProgressBeforeAnythingCanChangeIt) {
  dir.write("a.bin", "Coins : 5000 : System.Int32\n");
  // Open returns an empty string on success and the reason for a refusal otherwise.
  ASSERT_EQ(DataCentre::Open(dir.path(), &log, NumberFormat::point(), FolderHold::Run), "");
  EXPECT_EQ(DataCentre::Coins, 5000);
  DataCentre::Coins += 500;  // a reward granted before any screen loads
  DataCentre::Save();
  EXPECT_TRUE(readFile().starts_with("Coins : 5500 : System.Int32 ; SCORE : 0 : System.Int32"));
  EXPECT_EQ(DataCentre::Open(dir.path(), &log, NumberFormat::point(), FolderHold::Run), "");  // the old hold goes first

  // Refused, the store is left in memory only: nothing can reach the file.
  FileLock game;
  ASSERT_TRUE(game.open(dir.path() / "a.bin.lock"));
  // Lets go of the store's own hold on the folder; the exclusive lock on the next line could not
  // be had while it lasted.
  PrefsStore::reset();
  ASSERT_EQ(game.tryLock(FileLock::Mode::Exclusive), FileLock::Result::Locked);
  EXPECT_NE(DataCentre::Open(dir.path(), &log, NumberFormat::point(), FolderHold::Edit).find("the game is running"),
            std::string::npos);
  EXPECT_TRUE(PrefsStore::path().empty());
}

// Each stored field goes out under its own key and comes back into itself:
// a row that wrote one field under another's key would show here.
TEST_F(DataCentreTest, EveryStoredFieldComesBackUnderItsOwnName) {
  std::set<std::string> storedKeys;
  int n = 0;
  for (const DataCentreField& f : DataCentre::fields()) {
    ++n;
    const std::string name(f.name);
    std::visit(
        [&](auto v) {
          using V = decltype(v);
          // Each number is derived from the row's position, so no two rows of one type share a
          // value: the fourth row would get 1004 or 0.04. In an array one element is flipped, at
          // the position modulo the size.
          if constexpr (std::is_same_v<V, int*>) *v = 1000 + n;
          else if constexpr (std::is_same_v<V, float*>) *v = 0.01f * static_cast<float>(n);
          else if constexpr (std::is_same_v<V, bool*>) *v = true;
          else v[static_cast<std::size_t>(n) % v.size()] = !v[static_cast<std::size_t>(n) % v.size()];
          // A flag array has one key per element, the name followed by the index, as in
          // UnlockBase0 to UnlockBase2. Other fields use the bare name, and count only if their
          // row is marked as stored.
          if constexpr (std::is_same_v<V, std::span<bool>>) {
            for (std::size_t i = 0; i < v.size(); ++i) storedKeys.insert(name + std::to_string(i));
          } else if (f.stored) {
            storedKeys.insert(name);
          }
        },
        f.value);
  }
  const auto changed = allFields();
  // No load came before, so this save loads first. There is no a.bin to replace the values set
  // above, and they go out as they stand.
  DataCentre::Save();
  std::set<std::string> keys;
  for (const PrefEntry& e : parsePrefsFile(readFile()).entries) keys.insert(e.first);
  EXPECT_EQ(keys, storedKeys);

  // Puts the fields back to their initial values, so what Load brings afterwards can only come
  // from the file.
  DataCentre::ResetForTests();
  PrefsStore::configure(dir.path(), &log);
  DataCentre::Load();
  // The fields that live only for the run start again from their initial values.
  EXPECT_EQ(DataCentre::CurrentLevel + DataCentre::BaseID, 0);
  EXPECT_FALSE(DataCentre::isTutorialWatched);
  EXPECT_EQ(DataCentre::WeaponPrice, std::get<18>(kStaticInitialValues));
  // The run-only fields are put back by hand, so that the comparison of the whole tuple below
  // depends on the stored ones alone.
  DataCentre::CurrentLevel = std::get<0>(changed);
  DataCentre::BaseID = std::get<2>(changed);
  DataCentre::isTutorialWatched = std::get<14>(changed);
  DataCentre::WeaponPrice = std::get<18>(changed);
  EXPECT_EQ(allFields(), changed);
}

TEST_F(DataCentreTest, ResetPutsEveryFieldBack) {
  // 7 is the initial value of none of these numbers, so a field the reset forgot would show.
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
  // An entry unrelated to any field shows that the reset empties the store too.
  PrefsStore::SetInt("x", 1);
  DataCentre::ResetForTests();
  expectInitialValues();
  // Compares with the values taken before main, so the reset and the static initialisers cannot
  // drift apart unnoticed.
  EXPECT_EQ(allFields(), kStaticInitialValues);
  EXPECT_FALSE(PrefsStore::HasKey("x"));
  EXPECT_TRUE(PrefsStore::path().empty());
}

}  // namespace
}  // namespace vantor
