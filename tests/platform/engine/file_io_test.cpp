// Bounded reading, capped copies, per-writer temporary files and advisory
// locks of the saved-file helpers.

#include "platform/engine/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// Each case puts something that is not a regular file where a file is read.
// A wrong open would block on the FIFO or stream the device without end, so
// an alarm turns a hang into a failure.
TEST(FileIo, SomethingThatIsNotARegularFileIsNeitherReadNorCopied) {
  test::TempDir dir;
  ::mkfifo((dir.path() / "fifo").c_str(), 0644);
  fs::create_directory(dir.path() / "folder");
  // For the cases whose label starts with "a link", the path is what the link points to; the
  // others are opened directly.
  const std::vector<std::pair<const char*, fs::path>> cases = {
      {"a FIFO without a writer", dir.path() / "fifo"},
      {"a link to an endless device", "/dev/zero"},
      {"a link to an empty device", "/dev/null"},
      {"a link to a FIFO", dir.path() / "fifo"},
      {"a folder", dir.path() / "folder"},
  };
  ::alarm(20);
  for (const auto& [what, target] : cases) {
    SCOPED_TRACE(what);
    fs::path file = dir.path() / "a.bin";
    // Removes the link of the previous case, not what it points to. Without this the next link
    // could not be created, since the name would be taken.
    fs::remove(file);
    if (std::string_view(what).starts_with("a link")) fs::create_symlink(target, file);
    else file = target;
    std::string bytes, error;
    EXPECT_FALSE(readFileHead(file, 1 << 20, false, bytes, error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_TRUE(bytes.empty());
    // The copy reports failure through the text it returns, where an empty string means success,
    // so the reason is looked for inside that text.
    EXPECT_NE(copyFileAtomically(file, dir.path() / "copy", 1 << 20).find("not a regular file"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "copy"));
  }
  ::alarm(0);
}

TEST(FileIo, ACopyTakesAtMostItsCapAndReadingStopsAtTheLineBreak) {
  test::TempDir dir;
  fs::path from = dir.write("from", "first line\n" + std::string(100, 'x'));
  // A source longer than the cap is no error: 5 bytes, "first", are copied and the call succeeds.
  // The second copy shows that an existing target is replaced as a whole.
  EXPECT_EQ(copyFileAtomically(from, dir.path() / "to", 5), "");
  EXPECT_EQ(test::readFile(dir.path() / "to"), "first");
  EXPECT_EQ(copyFileAtomically(from, dir.path() / "to", 1 << 20), "");
  EXPECT_EQ(test::readFile(dir.path() / "to"), test::readFile(from));

  std::string head, error;
  ASSERT_TRUE(readFileHead(from, 1 << 20, true, head, error)) << error;
  EXPECT_TRUE(head.starts_with("first line\n"));
  EXPECT_LT(head.size(), 112u);
}

TEST(FileIo, AWholeFileIsReadUpToItsCapAndRefusedBeyondIt) {
  test::TempDir dir;
  constexpr std::size_t kCap = 1 << 20;
  // The old content must be replaced by a good read and cleared by a refused one, so a caller
  // never mistakes leftovers for the file. The cap itself is allowed: exactly 1 << 20 bytes pass,
  // one more is refused.
  std::string bytes = "stale", error;
  ASSERT_TRUE(readWholeFile(dir.write("full", std::string(kCap, 'x')), kCap, bytes, error)) << error;
  EXPECT_EQ(bytes.size(), kCap);
  EXPECT_FALSE(readWholeFile(dir.write("over", std::string(kCap + 1, 'x')), kCap, bytes, error));
  EXPECT_EQ(error, "larger than 1 MB");
  EXPECT_TRUE(bytes.empty());
}

TEST(FileIo, EachThreadWritesThroughATemporaryFileOfItsOwn) {
  test::TempDir dir;
  fs::path file = dir.path() / "a.bin";
  fs::path other;
  // The name depends on the calling thread, so it has to be asked for on another one; the join
  // makes the result ready before it is compared.
  std::thread([&] { other = temporaryFileFor(file); }).join();
  EXPECT_NE(temporaryFileFor(file), other);
  // The temporary file lies beside its target because a rename is atomic only within one file
  // system.
  EXPECT_EQ(temporaryFileFor(file).parent_path(), dir.path());

  // A stale file that a killed writer left in the way is replaced, and a
  // planted link is not written through.
  dir.write("a.bin.tmp.1", "left by a killed writer");
  // The link points to a file that does not exist, so a write that followed it would create
  // "elsewhere". The write has to fail instead and leave the link's target alone.
  fs::create_symlink(dir.path() / "elsewhere", temporaryFileFor(file));
  EXPECT_NE(writeFileAtomically(file, "new"), "");
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
  fs::remove(temporaryFileFor(file));
  // An ordinary leftover under this thread's own temporary name is different from a link: it must
  // not stop the write, and it is gone afterwards.
  dir.write(temporaryFileFor(file).filename().string(), "stale");
  EXPECT_EQ(writeFileAtomically(file, "new"), "");
  EXPECT_EQ(test::readFile(file), "new");
  EXPECT_FALSE(fs::exists(temporaryFileFor(file)));

  dir.write("a.bin.tmp.2", "x");
  dir.write("a.binx.tmp.3", "not ours");
  // The two are a.bin.tmp.1 from above and a.bin.tmp.2. The third name belongs to another file,
  // a.binx, and shows that a shared beginning is not enough to match.
  EXPECT_EQ(removeTemporaryFiles(file), 2u);
  EXPECT_TRUE(fs::exists(dir.path() / "a.binx.tmp.3"));
  EXPECT_EQ(test::readFile(file), "new");
}

TEST(FileLock, SharedLocksShareAndAnExclusiveOneExcludesEveryOther) {
  test::TempDir dir;
  fs::path file = dir.path() / "sub" / "a.lock";
  // Both objects live in one process and still exclude each other, so a lock belongs to one
  // opening of the file. Classic fcntl record locks, which belong to the whole process, would not
  // pass here.
  FileLock a, b;
  ASSERT_TRUE(a.open(file)) << a.error();  // the folder and the file are made
  ASSERT_TRUE(b.open(file)) << b.error();
  using M = FileLock::Mode;
  using R = FileLock::Result;
  EXPECT_EQ(a.tryLock(M::Shared), R::Locked);
  EXPECT_EQ(b.tryLock(M::Shared), R::Locked);
  // b already shares the lock and asks for more while a still shares it. The attempt fails and
  // also costs b its shared lock, so a caller that needs it must take it again.
  EXPECT_EQ(b.tryLock(M::Exclusive), R::Busy);
  EXPECT_FALSE(b.held());  // a failed change of mode holds nothing
  a.unlock();
  EXPECT_EQ(b.tryLock(M::Exclusive), R::Locked);
  EXPECT_EQ(a.tryLock(M::Shared), R::Busy);
  // Closing gives the lock up without a separate unlock.
  b.close();
  EXPECT_EQ(a.tryLock(M::Exclusive), R::Locked);
  EXPECT_EQ(*a.held(), M::Exclusive);

  // The move hands over the open file together with its lock, and the source is left closed. A
  // lock object without an open file answers Failed, not Busy, so waiting for it would be
  // pointless.
  FileLock moved = std::move(a);
  EXPECT_FALSE(a.isOpen());
  EXPECT_EQ(*moved.held(), M::Exclusive);
  EXPECT_EQ(FileLock().tryLock(M::Shared), R::Failed);
}

TEST(FileLock, TheLockOfAProcessThatDiesIsReleased) {
  test::TempDir dir;
  fs::path file = dir.path() / "a.lock";
  // The child reports through the pipe once it holds the lock. Without that, the parent could try
  // first and find the lock free.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    FileLock held;
    bool ok = held.open(file) && held.tryLock(FileLock::Mode::Exclusive) == FileLock::Result::Locked;
    // A failed check in the child would not reach the parent's test result, so the outcome travels
    // as one byte.
    char c = ok ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::pause();  // killed below, lock still held
    ::_exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  // Opened after the fork, so that the two processes do not share one opening of the file, and
  // with it one lock.
  FileLock mine;
  ASSERT_TRUE(mine.open(file));
  EXPECT_EQ(mine.tryLock(FileLock::Mode::Shared), FileLock::Result::Busy);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // SIGKILL gives the child no chance to clean up; the system drops the lock as the process ends,
  // and the wait before this line makes sure that it has ended.
  EXPECT_EQ(mine.tryLock(FileLock::Mode::Exclusive), FileLock::Result::Locked);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(FileLock, ALockFileThatIsNotARegularFileIsRefused) {
  test::TempDir dir;
  ::alarm(20);
  ::mkfifo((dir.path() / "fifo.lock").c_str(), 0644);
  fs::create_directory(dir.path() / "folder.lock");
  for (const char* name : {"fifo.lock", "folder.lock"}) {
    FileLock lock;
    EXPECT_FALSE(lock.open(dir.path() / name)) << name;
    // The message has to name the file, so that a log tells which lock was refused.
    EXPECT_NE(lock.error().find(name), std::string::npos) << lock.error();
    EXPECT_EQ(lock.tryLock(FileLock::Mode::Shared), FileLock::Result::Failed);
  }
  ::alarm(0);
}

}  // namespace
}  // namespace vantor
