/*
 * Runs the preferences store against a temporary folder and compares return values, log text and
 * the exact bytes on disk. The store is static, so the fixture configures it before each test and
 * resets it afterwards; nothing may carry over. Many tests write a.bin after SetUp, which works
 * only because the store reads the file at first use and not in configure. From there the path is
 * the same: get or set changes the table, Flush writes it out, and a file that could not be fully
 * understood is put aside as a.bin.damaged first. The later tests cover the locks that keep games
 * and edits apart.
 */
#include "progress/prefs_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/engine/file_io.h"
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
  // Reading an absent key is also a write: the default goes into the table and sets the changed
  // flag, so Flush has something to save without any Set call.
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
  // Foreign text serves as a marker: if it is still there after Flush, nothing was written.
  writeFile("changed by someone else\n");
  EXPECT_TRUE(PrefsStore::Flush());  // still unchanged: nothing written
  EXPECT_EQ(readFile(), "changed by someone else\n");

  PrefsStore::SetInt("a", 1);  // same value, but a write all the same
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  // The flag alone does not force a write, as the next test shows; here the file no longer is what
  // the store last saved, so it is written again.
  writeFile("changed again\n");
  EXPECT_TRUE(PrefsStore::Flush());  // the flag stays set
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
}

TEST_F(PrefsStoreTest, ARepeatedSaveLeavesTheFileAloneAndAChangedOneIsWrittenAndSurvives) {
  PrefsStore::SetInt("Coins", 5);
  ASSERT_TRUE(PrefsStore::Flush());
  // The stamp identifies the file on disk, so a rewrite with equal bytes would still show.
  const std::optional<FileStamp> first = fileStamp(file());
  ASSERT_TRUE(first);
  PrefsStore::SetInt("Coins", 5);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(fileStamp(file()), first);  // same inode and modification time: not touched
  EXPECT_EQ(PrefsStore::flushCounts().written, 1);
  EXPECT_EQ(PrefsStore::flushCounts().unchanged, 1);

  PrefsStore::SetInt("Coins", 6);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_NE(fileStamp(file())->inode, first->inode);  // replaced the durable way
  fs::remove(file());  // a file gone since the last save is written again
  EXPECT_TRUE(PrefsStore::Flush());
  // The three writes are the one with 5, the one with 6 and the one for the missing file; the
  // repeated 5 counted as unchanged instead.
  EXPECT_EQ(PrefsStore::flushCounts().written, 3);

  // Configuring again drops the table in memory, so the 6 below has to come from the disk.
  PrefsStore::configure(dir.path(), &log);
  EXPECT_EQ(PrefsStore::GetInt("Coins", 0), 6);
}

// Keys the program never asks for keep their place and text, and new keys go to the end. Text
// after the first line is lost at the next write, but does not count as damage: no copy is made
// and nothing is logged.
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
  // The order is part of the comparison: "a" stays ahead of "b" although it was set last and
  // changed its kind.
  EXPECT_EQ(PrefsStore::entries(), (std::vector<PrefEntry>{{"a", PrefValue{std::string("text")}}, {"b", PrefValue{2}}}));
}

TEST_F(PrefsStoreTest, ATypedReadOfAnotherKindGivesTheDefaultAndSaysWhich) {
  writeFile("MUSIC : 7 : System.Int32\n");
  // Unlike an absent key, a key of another kind does not get the default stored in its place; only
  // an explicit Set replaces it.
  EXPECT_EQ(PrefsStore::GetFloat("MUSIC", 1.0f), 1.0f);
  EXPECT_TRUE(log.contains("\"MUSIC\" is stored as System.Int32, not System.Single"));
  EXPECT_EQ(PrefsStore::GetInt("MUSIC", 0), 7);  // the stored value is still there
  PrefsStore::SetFloat("MUSIC", 1.0f);
  EXPECT_TRUE(PrefsStore::Flush());
  // The value of the unexpected kind would be lost by this write, so the original bytes are kept
  // aside.
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), "MUSIC : 7 : System.Int32\n");
}

TEST_F(PrefsStoreTest, TheCurrentNumberFormatWritesAndEitherSeparatorReads) {
  writeFile("MUSIC : 0.3 : System.Single ; SOUND : 0,25 : System.Single\n");
  // The format given here decides how floats are written. Reading takes a point or a comma under
  // either format, so a file survives a change of locale.
  PrefsStore::configure(dir.path(), &log, NumberFormat::comma());
  EXPECT_EQ(PrefsStore::GetFloat("MUSIC", 1), 0.3f);
  EXPECT_EQ(PrefsStore::GetFloat("SOUND", 1), 0.25f);
  PrefsStore::SetFloat("MUSIC", 0.5f);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "MUSIC : 0,5 : System.Single ; SOUND : 0,25 : System.Single\n");
  // The file now holds "0,5", written with a comma, and must still read as 0.5 under the point
  // format.
  PrefsStore::configure(dir.path(), &log, NumberFormat::point());
  EXPECT_EQ(PrefsStore::GetFloat("MUSIC", 1), 0.5f);
}

TEST_F(PrefsStoreTest, AFailedWriteKeepsTheOldFileAndTheTable) {
  writeFile("a : 1 : System.Int32\n");
  // The folder has something in it, so it can neither be opened as a file nor be deleted by a
  // plain remove.
  fs::create_directories(temporaryFileFor(file()) / "in the way");  // the temporary file cannot be made
  PrefsStore::SetInt("a", 2);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  EXPECT_EQ(PrefsStore::GetInt("a", 0), 2);
  EXPECT_TRUE(log.contains("Could not save preferences: cannot write " + file().string()));
  EXPECT_FALSE(PrefsStore::lastWriteError().empty());

  fs::remove_all(temporaryFileFor(file()));
  // No Set call comes before this flush: the failed one left the changed flag and the table as
  // they were, so the value 2 is still waiting to be written. Success also clears the last error.
  EXPECT_TRUE(PrefsStore::Flush());  // the caller went on; the next flush works
  EXPECT_EQ(readFile(), "a : 2 : System.Int32\n");
  EXPECT_TRUE(PrefsStore::lastWriteError().empty());
}

TEST_F(PrefsStoreTest, AFailedWriteInAReadOnlyFolderKeepsTheOldFile) {
  // Permission bits do not stop root, so the write below would succeed and the test would fail for
  // no reason.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  writeFile("a : 1 : System.Int32\n");
  ::chmod(dir.path().c_str(), 0555);
  // Mode 0555 takes away the right to create files in the folder, while a.bin itself stays
  // readable.
  PrefsStore::SetInt("a", 2);
  EXPECT_FALSE(PrefsStore::Flush());
  ::chmod(dir.path().c_str(), 0755);
  // The write permission is back by now; without it the files in the folder could not be deleted
  // after the test.
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  EXPECT_TRUE(log.contains(file().string()));
}

TEST_F(PrefsStoreTest, AFailedWriteKeepsTheOldFileEvenForRoot) {
  // A folder where the temporary file must go makes the write fail for any user.
  writeFile("a : 1 : System.Int32\n");
  // The name is taken before the store writes, so the failure comes ahead of any change to a.bin
  // itself.
  std::filesystem::create_directory(temporaryFileFor(file()));
  PrefsStore::SetInt("a", 2);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  EXPECT_TRUE(log.contains(file().string()));
  EXPECT_EQ(PrefsStore::GetInt("a", 0), 2);  // the table keeps the new value for the next flush
}

TEST_F(PrefsStoreTest, ADamagedFileIsCopiedAsideOnceBeforeItIsReplaced) {
  // Entry "a" is sound, "b" has a value that is no integer, and there is a second line. The copy
  // must hold all of it, while the new file keeps "a" and gives "b" the default asked for.
  const std::string damaged = "a : 1 : System.Int32 ; b : nope : System.Int32\nmore\n";
  writeFile(damaged);
  // An older copy must give way to the newer one, not block it.
  dir.write("a.bin.damaged", "an older damaged copy");
  EXPECT_EQ(PrefsStore::GetInt("b", 5), 5);
  EXPECT_TRUE(log.contains("\"b\""));
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), damaged);  // the newest one, whole
  EXPECT_TRUE(log.contains("copied to " + file().string() + ".damaged"));
  EXPECT_EQ(readFile(), "a : 1 : System.Int32 ; b : 5 : System.Int32\n");

  // The file on disk is now the store's own output, so a further write must leave the copy with
  // the original damaged bytes.
  PrefsStore::SetInt("b", 6);
  EXPECT_TRUE(PrefsStore::Flush());  // our own file is not copied aside again
  EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), damaged);
}

TEST_F(PrefsStoreTest, IfTheDamagedCopyCannotBeMadeTheFileIsNotReplaced) {
  writeFile("a : x : System.Int32\n");
  // The damaged copy is written through a temporary file of its own; blocking that name makes only
  // the copy fail, not the write of a.bin.
  fs::create_directories(temporaryFileFor(dir.path() / "a.bin.damaged") / "in the way");
  PrefsStore::SetInt("a", 1);
  // Replacing the file now would destroy the only copy of its contents, so the flush gives up and
  // the value 1 stays in memory.
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : x : System.Int32\n");
  EXPECT_TRUE(log.contains("it is not replaced"));
}

TEST_F(PrefsStoreTest, UnreadableFilesLeaveAUsableStoreWithDefaults) {
  std::string noise;
  // 7919 is odd, so each run of 256 steps yields every byte value once, and 4096 bytes hold each
  // value 16 times, NUL and line breaks included. The noise is the same on every run, so a failure
  // can be repeated.
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
  // Each of these must be kept whole, so even the largest, 3 << 20 = 3145728 bytes, has to stay
  // within kMaxKeptBytes.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"binary noise", noise},
      {"NULs", std::string(64, '\0')},
      {"Latin-1 text", "Coins : 100 : System.Int32 ; caf\xe9 : 1 : System.Int32\n"},
      {"a line of megabytes", std::string(3 << 20, ';')},
      {"separators only", " ; ;  : : ; : \n"},
      {"an empty file", ""},
      {"an empty first line", "\n"},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    writeFile(bytes);
    // Forgets the table of the round before; otherwise SCORE would still be 4 and the file would
    // not be read.
    PrefsStore::configure(dir.path(), &log);
    EXPECT_EQ(PrefsStore::GetInt("SCORE", 3), 3);
    PrefsStore::SetInt("SCORE", 4);
    EXPECT_TRUE(PrefsStore::Flush());
    EXPECT_EQ(PrefsStore::GetInt("SCORE", 0), 4);
    // Each round must replace the copy of the round before, also when the new one is empty.
    EXPECT_EQ(test::readFile(dir.path() / "a.bin.damaged"), bytes);
  }
}

// Nothing that is not a regular file is opened (a FIFO would block, a device
// stream without end): it is moved aside, never read or copied, and the
// flush writes a fresh file. An alarm turns a hang into a failure.
TEST_F(PrefsStoreTest, SomethingThatIsNotARegularFileIsMovedAsideUnread) {
  const fs::path fifo = dir.path() / "fifo";
  // An empty target means that a.bin is itself the FIFO; otherwise a.bin is a symbolic link to the
  // target.
  const std::vector<std::pair<const char*, fs::path>> cases = {
      {"a FIFO", ""}, {"a link to an endless device", "/dev/zero"}, {"a link to a FIFO", fifo}};
  ::alarm(20);
  // The twenty seconds cover all the cases together. If they run out, SIGALRM ends the whole test
  // process, so the alarm is cancelled after the loop.
  for (const auto& [what, target] : cases) {
    SCOPED_TRACE(what);
    fs::remove(file());
    fs::remove(dir.path() / "a.bin.damaged");
    // mkfifo fails on a name that exists, so the FIFO of the round before has to go first.
    fs::remove(fifo);
    ::mkfifo((target.empty() ? file() : fifo).c_str(), 0644);
    if (!target.empty()) fs::create_symlink(target, file());
    // symlink_status does not follow links. For the link cases it reports a link, so the check
    // below proves that the link itself was moved and not what it points to.
    const fs::file_type kind = fs::symlink_status(file()).type();
    PrefsStore::configure(dir.path(), &log);
    EXPECT_EQ(PrefsStore::GetInt("Coins", 100), 100);
    EXPECT_TRUE(log.contains("Cannot read preferences file " + file().string() + ": not a regular file"));
    EXPECT_TRUE(PrefsStore::Flush());
    EXPECT_EQ(readFile(), "Coins : 100 : System.Int32\n");
    EXPECT_EQ(fs::symlink_status(dir.path() / "a.bin.damaged").type(), kind);
    EXPECT_TRUE(log.contains("not a regular file; moved to " + file().string() + ".damaged"));
  }
  ::alarm(0);
}

TEST_F(PrefsStoreTest, AHugeDamagedFileIsKeptUpToItsCap) {
  { std::ofstream(file()) << "Coins : 5 : System.Int32 ; "; }
  // The braces above close the stream first, so its text is on disk before the file grows.
  fs::resize_file(file(), kMaxKeptBytes + 1000);  // the rest reads as NULs: one endless first line
  // "Coins : 5" stands intact at the start, yet the default comes back: an overlong line is not
  // used even in part.
  EXPECT_EQ(PrefsStore::GetInt("Coins", 100), 100);
  EXPECT_TRUE(PrefsStore::Flush());
  // The file is 1000 bytes over the cap, and exactly those are missing from the copy.
  EXPECT_EQ(fs::file_size(dir.path() / "a.bin.damaged"), kMaxKeptBytes);
  EXPECT_TRUE(log.contains("its first " + std::to_string(kMaxKeptBytes) + " bytes copied to"));
  EXPECT_EQ(readFile(), "Coins : 100 : System.Int32\n");
}

TEST_F(PrefsStoreTest, AFolderInPlaceOfTheFileIsReportedAndKept) {
  // With something inside, the folder cannot be replaced by a rename or removed by a plain remove.
  fs::create_directories(file() / "inside");
  EXPECT_EQ(PrefsStore::GetInt("a", 1), 1);
  EXPECT_TRUE(log.contains("Cannot read preferences file " + file().string()));
  // Unlike a FIFO or a link, a folder is not moved aside: the flush fails and its contents stay
  // where they are.
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_TRUE(fs::exists(file() / "inside"));
}

// Another process's holds, played by locks of this one: flock locks taken
// through two open files exclude each other within one process too.
struct OtherProcess {
  explicit OtherProcess(const fs::path& dir) {
    run.open(dir / "a.bin.lock");
    edit.open(dir / "a.bin.edit.lock");
  }
  // A game holds the run lock exclusively, which shuts out other games and also the shared hold
  // that an edit needs.
  void runGame() { EXPECT_EQ(run.tryLock(FileLock::Mode::Exclusive), FileLock::Result::Locked); }
  void startEdit() {
    // An edit takes two locks: the edit lock exclusively, so that edits go one at a time, and the
    // run lock shared, so that no game can start meanwhile.
    EXPECT_EQ(edit.tryLock(FileLock::Mode::Exclusive), FileLock::Result::Locked);
    EXPECT_EQ(run.tryLock(FileLock::Mode::Shared), FileLock::Result::Locked);
  }
  void stop() {
    run.unlock();
    edit.unlock();
  }
  FileLock run, edit;
};

// For holds that are expected to end as Busy: the other side never lets go during the call, so the
// full patience is spent each time.
constexpr std::chrono::milliseconds kShortPatience{30};

TEST_F(PrefsStoreTest, AnEditIsRefusedAtOnceWhileAGameHoldsTheFolder) {
  writeFile("a : 1 : System.Int32\n");
  OtherProcess game(dir.path());
  game.runGame();
  // A game may run for hours, so waiting is pointless; an edit is short and is waited for, as the
  // next test shows.
  EXPECT_EQ(PrefsStore::hold(FolderHold::Edit), HoldResult::GameRunning);  // the long patience is not spent
  EXPECT_EQ(PrefsStore::holdProblem(HoldResult::GameRunning, FolderHold::Edit),
            "the game is running on the data folder " + dir.path().string() + "; close it first");
  // A flush without a hold is an edit of its own.
  PrefsStore::SetInt("a", 2);
  EXPECT_FALSE(PrefsStore::Flush());
  EXPECT_TRUE(log.contains("Could not save preferences: the game is running on the data folder"));
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
  game.stop();
  // The refused flush lost nothing: the same call succeeds once the game has let go.
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 2 : System.Int32\n");
}

TEST_F(PrefsStoreTest, AGameWaitsOutAnEditAndIsRefusedBesideAnotherGame) {
  OtherProcess other(dir.path());
  other.startEdit();
  // The run lock is taken here too, but by an edit, so the answer is Busy after the wait and not
  // GameRunning.
  EXPECT_EQ(PrefsStore::hold(FolderHold::Run, kShortPatience), HoldResult::Busy);
  EXPECT_EQ(PrefsStore::hold(FolderHold::Edit, kShortPatience), HoldResult::Busy);  // edits wait for each other
  other.stop();
  EXPECT_EQ(PrefsStore::hold(FolderHold::Run, kShortPatience), HoldResult::Held);
  // A running game does not keep the edit lock. An edit gets this far and is stopped only by the
  // run lock, which is how it learns that a game is running.
  EXPECT_EQ(other.edit.tryLock(FileLock::Mode::Exclusive), FileLock::Result::Locked);
  EXPECT_EQ(other.run.tryLock(FileLock::Mode::Shared), FileLock::Result::Busy);  // that edit would be refused
  // Gives back the edit lock taken two lines up, so that it cannot disturb the holds below.
  other.stop();

  PrefsStore::configure(dir.path(), &log);  // lets go of the hold
  other.runGame();
  EXPECT_EQ(PrefsStore::hold(FolderHold::Run), HoldResult::GameRunning);
  EXPECT_EQ(PrefsStore::holdProblem(HoldResult::GameRunning, FolderHold::Run),
            "another game is running on the data folder " + dir.path().string());
  other.stop();
  EXPECT_EQ(PrefsStore::hold(FolderHold::Edit), HoldResult::Held);
}

// Taking a hold deletes leftovers named ".tmp." plus a number, for the preferences file and for
// its damaged copy. A name that only begins alike, such as a.bin.tmpfile, must stay.
TEST_F(PrefsStoreTest, AHoldClearsTheTemporaryFilesOfKilledWriters) {
  dir.write("a.bin.tmp.4242", "cut short");
  dir.write("a.bin.damaged.tmp.4243", "cut short");
  dir.write("a.bin.tmpfile", "not a temporary file");
  EXPECT_EQ(PrefsStore::hold(FolderHold::Run), HoldResult::Held);
  EXPECT_FALSE(fs::exists(dir.path() / "a.bin.tmp.4242"));
  EXPECT_FALSE(fs::exists(dir.path() / "a.bin.damaged.tmp.4243"));
  EXPECT_TRUE(fs::exists(dir.path() / "a.bin.tmpfile"));
}

TEST_F(PrefsStoreTest, WithoutALockFileTheStoreGoesOnUnlocked) {
  // A folder in place of the lock file means it cannot be opened for locking. That is logged, but
  // must not cost the player the saved values, so the flush still writes.
  fs::create_directories(dir.path() / "a.bin.lock" / "in the way");
  EXPECT_EQ(PrefsStore::hold(FolderHold::Run), HoldResult::NoLock);
  EXPECT_TRUE(log.contains("cannot be locked"));
  PrefsStore::SetInt("a", 1);
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_EQ(readFile(), "a : 1 : System.Int32\n");
}

// Uses no fixture, so no folder is configured. The reset at the start drops whatever the store
// held before, the one at the end drops this test's value.
TEST(PrefsStoreUnconfigured, KeepsItsTableInMemoryOnly) {
  PrefsStore::reset();
  PrefsStore::SetInt("a", 1);
  // With no path there is nothing to write, and that counts as success.
  EXPECT_TRUE(PrefsStore::Flush());
  EXPECT_TRUE(PrefsStore::path().empty());
  // A relative name, so this looks in the working directory, where an empty folder path would have
  // put the file.
  EXPECT_FALSE(fs::exists("a.bin"));
  EXPECT_EQ(PrefsStore::GetInt("a", 0), 1);
  PrefsStore::reset();
}

}  // namespace
}  // namespace vantor
