/*
 * Checks the engine's small services: random numbers, the key-value store, links and quitting, the
 * data directory and the writing of files. The tests that touch files use a temporary folder of
 * their own, and the store tests read its log to see what was reported. Where a value has to
 * survive, a second store opens the file the first one wrote, so the result comes from disk and
 * not from memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>

#include "platform/engine/engine.h"
#include "platform/engine/file_io.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

TEST(Random, SameSeedSameSequenceAndInclusiveRange) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    float x = a.value();
    EXPECT_EQ(x, b.value());
    // c draws a number in every round, to stay in step with a. One difference in a hundred is
    // enough, since single values of two seeds may agree.
    differs |= x != c.value();
    EXPECT_GE(x, 0.0f);
    EXPECT_LE(x, 1.0f);
  }
  EXPECT_TRUE(differs);
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    // For whole numbers the upper end is left out, unlike value(), which may return 1. The range
    // -2 to 3 gives -2, -1, 0, 1 and 2, the five values counted below.
    int v = a.range(-2, 3);
    EXPECT_GE(v, -2);
    EXPECT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
  // An empty range gives its lower end.
  EXPECT_EQ(a.range(5, 5), 5);
}

// Only a change is written back, and what is not a small regular file is not read.
TEST(KeyValueStore, WritesOnlyChangesAndReadsOnlyRegularFiles) {
  test::TempDir dir;
  Log log;
  auto file = dir.path() / "engine-store.json";
  KeyValueStore s;
  s.open(file, &log);
  // Having nothing to write counts as success, although no file exists yet.
  EXPECT_TRUE(s.saveIfChanged());
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing written";
  s.setFloat("Music", 0.5f);
  EXPECT_TRUE(s.changed());
  EXPECT_TRUE(s.saveIfChanged());
  EXPECT_FALSE(s.changed());
  s.setFloat("Music", 0.5f);
  EXPECT_FALSE(s.changed()) << "the same value again is no change";
  KeyValueStore again;
  again.open(file, &log);
  EXPECT_FLOAT_EQ(again.getFloat("Music"), 0.5f);

  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here. The store has to notice what kind of file it is before it reads.
  auto fifo = dir.path() / "fifo.json";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  KeyValueStore piped;
  piped.open(fifo, &log);  // must not block
  EXPECT_TRUE(piped.entries().empty());
  // About 2 MB of valid JSON, so only its size can be the reason that no entry is read.
  dir.write("huge.json", "{\"k\": \"" + std::string(2 << 20, 'x') + "\"}");
  KeyValueStore huge;
  huge.open(dir.path() / "huge.json", &log);
  EXPECT_TRUE(huge.entries().empty());
}

TEST(KeyValueStore, RoundTripsThroughItsOwnFileAndSurvivesDamage) {
  test::TempDir dir;
  Log log;
  {
    // This store is gone at the end of the block, before the next one opens the file.
    KeyValueStore s;
    s.open(dir.path() / "engine-store.json", &log);
    s.setFloat("Music", 0.25f);
    s.setInt("n", 3);
    s.setString("name", "x");
    ASSERT_TRUE(s.save());
  }
  KeyValueStore s;
  s.open(dir.path() / "engine-store.json", &log);
  EXPECT_FLOAT_EQ(s.getFloat("Music"), 0.25f);
  EXPECT_EQ(s.getInt("n"), 3);
  EXPECT_EQ(s.getString("name"), "x");
  EXPECT_EQ(s.getInt("Music", 7), 7);  // not a whole number
  EXPECT_EQ(s.getInt("name", 7), 7);   // another kind reads as the default
  dir.write("engine-store.json", "{not json");
  // The same store is opened again on a broken file: its earlier entries have to go, so "n" is no
  // longer there, and the log says why.
  s.open(dir.path() / "engine-store.json", &log);
  EXPECT_FALSE(s.hasKey("n"));
  EXPECT_TRUE(log.contains("cannot read"));
}

TEST(KeyValueStore, ReadsNumbersAsNumbersWhateverTheFileWrote) {
  test::TempDir dir;
  Log log;
  // As a player edits the file by hand: whole numbers without a point, and the other way round.
  dir.write("engine-store.json",
            R"({"i": 90, "f": 2.0, "half": 2.5, "big": 3e9, "s": "90", "flag": true, "list": [1]})");
  KeyValueStore s;
  s.open(dir.path() / "engine-store.json", &log);
  EXPECT_FLOAT_EQ(s.getFloat("i", -1), 90);
  EXPECT_EQ(s.getInt("i", -1), 90);
  // 2.0 is a whole number however it is written, so it reads as an int; 2.5 does not and gives the
  // default.
  EXPECT_EQ(s.getInt("f", -1), 2);
  EXPECT_FLOAT_EQ(s.getFloat("f", -1), 2);
  EXPECT_EQ(s.getInt("half", -1), -1);
  // 3e9 is whole but above 2147483647, so asking for an int gives the default, while asking for a
  // float below still works.
  EXPECT_EQ(s.getInt("big", -1), -1);  // beyond an int
  EXPECT_FLOAT_EQ(s.getFloat("big", -1), 3e9f);
  EXPECT_FLOAT_EQ(s.getFloat("s", -1), -1);  // a string is no number
  EXPECT_TRUE(s.isNumber("i") && s.isNumber("f") && !s.isNumber("s") && !s.isNumber("missing"));
  // What the store cannot hold is left out, and said.
  EXPECT_FALSE(s.hasKey("flag") || s.hasKey("list"));
  EXPECT_TRUE(log.contains("engine store: flag in "));
  EXPECT_TRUE(log.contains("engine store: list in "));
}

TEST(Engine, DataDirectoryLinksQuitAndSleep) {
  test::TempDir dir;
  Engine e({.dataDirectory = dir.path()});
  EXPECT_EQ(e.dataDirectory(), dir.path());
  std::string handed;
  // Stands in for the system's opener and only keeps the text, so the test opens nothing.
  e.setLinkOpener([&](const std::string& u) { handed = u; });
  // The spaces and the semicolon have to reach the opener unchanged, and the same text is kept in
  // openedLinks().
  e.openLink("market://details?id=x; rm -rf /");
  EXPECT_EQ(e.openedLinks().back(), "market://details?id=x; rm -rf /");
  EXPECT_EQ(handed, e.openedLinks().back());
  e.setSleepTimeout(-1);
  EXPECT_EQ(e.sleepTimeout(), -1);
  EXPECT_FALSE(e.quitRequested());
  // Only records the request; the engine is still there to be asked afterwards.
  e.quit();
  EXPECT_TRUE(e.quitRequested());
}

TEST(Engine, DefaultDataDirectoryFollowsXdg) {
  setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(defaultDataDirectory("Vantor", "Vantor"), std::filesystem::path("/tmp/xdg-test/Vantor/Vantor"));
  // The environment belongs to the whole process, so tests that run later must not find this
  // value.
  unsetenv("XDG_DATA_HOME");
}

TEST(WriteFileAtomically, ReplacesWholeOrReportsAndKeepsOld) {
  test::TempDir dir;
  auto f = dir.write("a.txt", "old");
  // The result is an error message; an empty one means the file was written.
  EXPECT_EQ(writeFileAtomically(f, "new"), "");
  EXPECT_EQ(test::readFile(f), "new");
  EXPECT_FALSE(std::filesystem::exists(temporaryFileFor(f)));
  if (geteuid() != 0) {  // root writes anywhere
    // Without write permission on the folder no temporary file can be created in it, so the write
    // fails before the old contents are touched.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_NE(writeFileAtomically(f, "newer"), "");
    EXPECT_EQ(test::readFile(f), "new");
  }
}

}  // namespace
