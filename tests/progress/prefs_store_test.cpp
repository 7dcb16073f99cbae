#include "progress/prefs_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/engine/log.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { PrefsStore::configure(dir.path(), &log); }
  void TearDown() override { PrefsStore::reset(); }

  fs::path file() const { return dir.path() / "a.bin"; }
  void writeFile(const std::string& bytes) const { dir.write("a.bin", bytes); }
  std::string readFile() const { return test::readFile(file()); }

  test::TempDir dir;
  Log log;
};

TEST_F(PrefsStoreTest, AbsentKeyStoresItsDefaultAndTheNextFlushWritesIt) {
  EXPECT_EQ(PrefsStore::GetInt("Coins", 100), 100);
  EXPECT_EQ(PrefsStore::GetFloat("MUSIC", 0.5f), 0.5f);
  EXPECT_TRUE(PrefsStore::changed());
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "Coins : 100 : System.Int32 ; MUSIC : 0.5 : System.Single\n");
}

TEST_F(PrefsStoreTest, FlushWritesOnlyOnceSomethingChangedAndThenEveryTime) {
  writeFile("a : 1 : System.Int32\n");
  EXPECT_EQ(PrefsStore::GetInt("a", 0), 1);
  EXPECT_FALSE(PrefsStore::changed());
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  writeFile("changed by someone else\n");
  EXPECT_TRUE(PrefsStore::Flush());  // still unchanged: nothing written
  EXPECT_EQ(readFile(), "changed by someone else\n");

  PrefsStore::SetInt("a", 1);  // same value, but a write all the same
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  writeFile("changed again\n");
  EXPECT_TRUE(PrefsStore::Flush());  // the flag stays set
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
}

TEST_F(PrefsStoreTest, SurplusKeysStayAndASecondLineIsDropped) {
  writeFile("x : keep me : System.String ; a : 1 : System.Int32\nsecond line : 2 : System.Int32\n");
  PrefsStore::SetInt("a", 2);
  PrefsStore::SetBool("b", true);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "x : keep me : System.String ; a : 2 : System.Int32 ; b : True : System.Boolean\n");
  EXPECT_FALSE(fs::exists(dir.path() / "a.bin.damaged"));
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PrefsStoreTest, ASetReplacesAValueOfAnyKindInItsPlace) {
  PrefsStore::SetInt("a", 1);
  PrefsStore::SetInt("b", 2);
  PrefsStore::SetString("a", "text");
  EXPECT_EQ(PrefsStore::entries(), (std::vector<PrefEntry>{{"a", PrefValue{std::string("text")}}, {"b", PrefValue{2}}}));
}

TEST_F(PrefsStoreTest, ATypedReadOfAnotherKindGivesTheDefaultAndSaysWhich) {
  writeFile("MUSIC : 7 : System.Int32\n");
  EXPECT_EQ(PrefsStore::GetFloat("MUSIC", 1.0f), 1.0f);
  EXPECT_TRUE(log.contains("\"MUSIC\" is stored as System.Int32, not System.Single"));
  EXPECT_EQ(PrefsStore::GetInt("MUSIC", 0), 7);  // the stored value is still there
  PrefsStore::SetFloat("MUSIC", 1.0f);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), "MUSIC : 7 : System.Int32\n");
}

TEST_F(PrefsStoreTest, TheCurrentNumberFormatWritesAndEitherSeparatorReads) {
  writeFile("MUSIC : 0.3 : System.Single ; SOUND : 0,25 : System.Single\n");
  PrefsStore::configure(dir.path(), &log, NumberFormat::comma());
  EXPECT_EQ(PrefsStore::GetFloat("MUSIC", 1), 0.3f);
  EXPECT_EQ(PrefsStore::GetFloat("SOUND", 1), 0.25f);
  PrefsStore::SetFloat("MUSIC", 0.5f);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "MUSIC : 0,5 : System.Single ; SOUND : 0,25 : System.Single\n");
  PrefsStore::configure(dir.path(), &log, NumberFormat::point());
  EXPECT_EQ(PrefsStore::GetFloat("MUSIC", 1), 0.5f);
}

TEST_F(PrefsStoreTest, AFailedWriteKeepsTheOldFileAndTheTable) {
  writeFile("a : 1 : System.Int32\n");
  fs::create_directories(dir.path() / "a.bin.tmp" / "in the way");  // the temporary file cannot be made
  PrefsStore::SetInt("a", 2);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  EXPECT_EQ(PrefsStore::GetInt("a", 0), 2);
  EXPECT_TRUE(log.contains("Could not save preferences: cannot write " + file().string()));
  EXPECT_FALSE(PrefsStore::lastWriteError().empty());

  fs::remove_all(dir.path() / "a.bin.tmp");
  EXPECT_TRUE(PrefsStore::Flush());  // the caller went on; the next flush works
  EXPECT_EQ(readFile(), "a : 2 : System.Int32\n");
  EXPECT_TRUE(PrefsStore::lastWriteError().empty());
}

TEST_F(PrefsStoreTest, AFailedWriteInAReadOnlyFolderKeepsTheOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  writeFile("a : 1 : System.Int32\n");
  ::chmod(dir.path().c_str(), 0555);
  PrefsStore::SetInt("a", 2);
  EXPECT_FALSE(PrefsStore::Flush());
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  EXPECT_TRUE(log.contains(file().string()));
}

TEST_F(PrefsStoreTest, AFailedWriteKeepsTheOldFileEvenForRoot) {
  // A folder where the temporary file must go makes the write fail for any user.
  writeFile("a : 1 : System.Int32\n");
  std::filesystem::create_directory(dir.path() / "a.bin.tmp");
  PrefsStore::SetInt("a", 2);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  EXPECT_TRUE(log.contains(file().string()));
  EXPECT_EQ(PrefsStore::GetInt("a", 0), 2);  // the table keeps the new value for the next flush
}

TEST_F(PrefsStoreTest, ADamagedFileIsCopiedAsideOnceBeforeItIsReplaced) {
  const std::string damaged = "a : 1 : System.Int32 ; b : nope : System.Int32\nmore\n";
  writeFile(damaged);
  dir.write("a.bin.damaged", "an older damaged copy");
  EXPECT_EQ(PrefsStore::GetInt("b", 5), 5);
  EXPECT_TRUE(log.contains("\"b\""));
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), damaged);  // the newest one, whole
  EXPECT_TRUE(log.contains("copied to " + file().string() + ".damaged"));
  EXPECT_EQ(readFile(), "a : 1 : System.Int32 ; b : 5 : System.Int32\n");

  PrefsStore::SetInt("b", 6);
  EXPECT_TRUE(PrefsStore::Flush());  // our own file is not copied aside again
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), damaged);
}

TEST_F(PrefsStoreTest, IfTheDamagedCopyCannotBeMadeTheFileIsNotReplaced) {
  writeFile("a : x : System.Int32\n");
  fs::create_directories(dir.path() / "a.bin.damaged.tmp" / "in the way");
  PrefsStore::SetInt("a", 1);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : x : System.Int32\n");
  EXPECT_TRUE(log.contains("it is not replaced"));
}

TEST_F(PrefsStoreTest, UnreadableFilesLeaveAUsableStoreWithDefaults) {
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
  const std::vector<std::pair<const char*, std::string>> files = {
      {"binary noise", noise},
      {"NULs", std::string(64, '\0')},
      {"Latin-1 text", "Coins : 100 : System.Int32 ; caf\xe9 : 1 : System.Int32\n"},
      {"a line of megabytes", std::string(3 << 20, ';')},
      {"separators only", " ; ;  : : ; : \n"},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    writeFile(bytes);
    PrefsStore::configure(dir.path(), &log);
    EXPECT_EQ(PrefsStore::GetInt("SCORE", 3), 3);
    PrefsStore::SetInt("SCORE", 4);
    EXPECT_TRUE(PrefsStore::Flush());
    EXPECT_EQ(PrefsStore::GetInt("SCORE", 0), 4);
    EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), bytes);
  }
}

TEST_F(PrefsStoreTest, AFolderInPlaceOfTheFileIsReportedAndKept) {
  fs::create_directories(file() / "inside");
  EXPECT_EQ(PrefsStore::GetInt("a", 1), 1);
  EXPECT_TRUE(log.contains("Cannot read preferences file " + file().string()));
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_TRUE(fs::exists(file() / "inside"));
}

TEST(PrefsStoreUnconfigured, KeepsItsTableInMemoryOnly) {
  PrefsStore::reset();
  PrefsStore::SetInt("a", 1);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_TRUE(PrefsStore::path().empty());
  EXPECT_FALSE(fs::exists("a.bin"));
  EXPECT_EQ(PrefsStore::GetInt("a", 0), 1);
  PrefsStore::reset();
}

}  // namespace
}  // namespace vantor
