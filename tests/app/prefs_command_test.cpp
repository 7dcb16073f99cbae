/*
 * Runs the `prefs` command inside the test process on a temporary data folder and checks its
 * status, its two output streams and the bytes left in a.bin. One helper builds the arguments,
 * resets the game state around the call and captures the text. Tests put a.bin in place by hand or
 * through `set`, then judge the result through `show`, the file parser or a comparison of raw
 * bytes. The last test calls the same helper in a forked child that is killed part-way, so there
 * the file is read after an abrupt end.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "platform/engine/file_io.h"
#include "progress/data_centre.h"
#include "progress/prefs_format.h"
#include "progress/prefs_vectors.h"
#include "support/game_state.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// `err` is kept apart from `out` so that `out` still parses as JSON when the command also prints a
// warning.
struct CommandRun {
  int status;
  std::string out, err;
};

CommandRun prefs(std::vector<std::string> args) {
  test::resetGameState();  // each command is a fresh run of the program
  // This must come before the pointers are gathered: inserting moves the strings, and argv points
  // into them.
  args.insert(args.begin(), "prefs");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  int status = runPrefsCommand(static_cast<int>(argv.size()), argv.data(), out, err);
  test::resetGameState();
  return {status, out.str(), err.str()};
}

class PrefsCommandTest : public ::testing::Test {
 protected:
  fs::path file() const { return dir.path() / "a.bin"; }
  std::string dirArg() const { return dir.path().string(); }
  // A bad status is reported without stopping here; output that is not JSON then makes the parse
  // throw, which also fails the test.
  json show() {
    CommandRun r = prefs({"show", "--data-dir", dirArg()});
    EXPECT_EQ(r.status, 0) << r.err;
    return json::parse(r.out);
  }

  test::TempDir dir;
};

TEST_F(PrefsCommandTest, ShowPrintsTheFileAsReadAndChangesNothing) {
  for (const test::FileVector& v : test::loadFileVectors()) {
    SCOPED_TRACE(v.name);
    dir.write("a.bin", v.bytes);
    json j = show();
    EXPECT_EQ(j["path"], file().string());
    ASSERT_EQ(j["entries"].size(), v.expected.size());
    for (const auto& [key, value] : v.expected) {
      const json& e = j["entries"].at(key);
      EXPECT_EQ(e["type"], typeTag(kindOf(value))) << key;
      if (kindOf(value) == PrefKind::Float) {
        // Comparing bits shows that the decimal text brings back the same float, and tells -0 from
        // 0, which == would not. A NaN or infinity in a vector would throw here, as `show` writes
        // those as strings.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(e["value"].get<float>()),
                  std::bit_cast<std::uint32_t>(std::get<float>(value)))
            << key;
      } else if (kindOf(value) == PrefKind::Int) {
        EXPECT_EQ(e["value"].get<std::int32_t>(), std::get<std::int32_t>(value)) << key;
      } else if (kindOf(value) == PrefKind::Bool) {
        EXPECT_EQ(e["value"].get<bool>(), std::get<bool>(value)) << key;
      }
    }
    EXPECT_EQ(test::readFile(file()), v.bytes);
  }
  // a.bin still holds the last vector of the loop, so the values below depend on the order in
  // which the vectors are loaded.
  json shown = show();
  const json& p = shown["progress"];
  EXPECT_EQ(p["Coins"], -250);
  EXPECT_EQ(p["MUSIC"].get<float>(), 0.3f);
  EXPECT_EQ(p["UnlockBase"], json::parse("[true, true, false]"));
  EXPECT_EQ(p["WeaponPrice"], json::parse("[0, 8000, 20000, 43000, 75000]"));
  EXPECT_EQ(p.size(), 24u);
}

TEST_F(PrefsCommandTest, ShowWritesSpecialFloatsAndOddTextsAsValidJson) {
  // In the file the first part of the text entry reads s\:q and comes back as the key s:q, while
  // the two backslashes in its value stay two.
  const std::string bytes =
      "n : NaN : System.Single ; i : -Infinity : System.Single ; t : 1E-05 : System.Single ; "
      "s\\:q : say \"hi\"\\\\ \t\x01 : System.String ; b : bad : System.Int32\n";
  dir.write("a.bin", bytes);
  CommandRun r = prefs({"show", "--data-dir=" + dirArg()});
  ASSERT_EQ(r.status, 0);
  json e = json::parse(r.out)["entries"];
  // JSON has no number for NaN or infinity, so these two come out as strings.
  EXPECT_EQ(e["n"]["value"], "NaN");
  EXPECT_EQ(e["i"]["value"], "-Infinity");
  EXPECT_EQ(e["t"]["value"].get<float>(), 1e-5f);
  EXPECT_EQ(e["s:q"]["value"], "say \"hi\"\\\\ \t\x01");
  // The unreadable entry is left out with a warning, yet the status stays 0, and `show` neither
  // rewrites the file nor sets a damaged copy aside.
  EXPECT_FALSE(e.contains("b"));
  EXPECT_NE(r.err.find("warning: Preferences entry \"b\""), std::string::npos) << r.err;
  EXPECT_EQ(test::readFile(file()), bytes);
  EXPECT_FALSE(fs::exists(dir.path() / "a.bin.damaged"));
}

TEST_F(PrefsCommandTest, ShowWithoutAFileGivesTheInitialProgress) {
  json j = show();
  EXPECT_TRUE(j["entries"].empty());
  EXPECT_EQ(j["progress"]["Coins"], 100);
  EXPECT_EQ(j["progress"]["equipedGun"], 5);
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(PrefsCommandTest, SetChangesFieldsByNameAndSavesOnce) {
  // An array element can be named in two ways: UnlockBase1 is element 1 of UnlockBase, and
  // UnlockLevel2[3] is element 3 of a field whose own name ends in a digit. TRUE in capitals,
  // spaces round a value and exponents are accepted, and fields may follow the folder option.
  CommandRun r = prefs({"set", "Coins=5000", "UnlockBase1=true", "UnlockLevel2[3]=TRUE", "MUSIC=0.30000001192092896",
                 "SOUND=3e-1", "--data-dir", dirArg(), "UnlockWeapon4= true "});
  ASSERT_EQ(r.status, 0) << r.err;
  json p = show()["progress"];
  EXPECT_EQ(p["Coins"], 5000);
  EXPECT_EQ(p["UnlockBase"], json::parse("[true, true, false]"));
  EXPECT_EQ(p["UnlockLevel2"][3], true);
  EXPECT_EQ(p["UnlockWeapon"][4], true);
  EXPECT_EQ(p["MUSIC"].get<float>(), 0.3f);
  EXPECT_EQ(p["SOUND"].get<float>(), 0.3f);
  PrefsReadResult read = parsePrefsFile(test::readFile(file()));
  // Six values were given, but a save writes the full set of 53 entries.
  EXPECT_EQ(read.entries.size(), 53u);
  EXPECT_TRUE(read.messages.empty());
}

TEST_F(PrefsCommandTest, BadFieldsAndValuesWriteNothing) {
  const std::string before = "Coins : 7 : System.Int32\n";
  dir.write("a.bin", before);
  // Some cases sit just past a limit: 2147483648 is one above the largest 32-bit integer, 1e39 is
  // beyond the range of a float, and UnlockBase has elements 0 to 2.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Gold=5", "unknown field \"Gold\""},
      {"CurrentLevel=3", "not stored"},
      {"WeaponPrice[1]=3", "not stored"},
      {"UnlockBase=true", "is an array"},
      {"UnlockBase3=true", "element 3 of \"UnlockBase\" does not exist"},
      {"UnlockBase[3]=true", "does not exist"},
      {"UnlockBase[01]=true", "bad element index"},
      {"Coins[0]=1", "not an array"},
      {"Coins=abc", "not a 32-bit integer"},
      {"Coins=2147483648", "not a 32-bit integer"},
      {"MUSIC=1e39", "not a number"},
      {"MUSIC=0.5.1", "not a number"},
      {"MUSIC=nan", "not a number"},
      {"SOUND=-Infinity", "not a number"},
      {"MUSIC=inf", "not a number"},
      {"UnlockBase1=yes", "not True or False"},
      {"Coins", "not FIELD=VALUE"},
  };
  for (const auto& [arg, message] : cases) {
    SCOPED_TRACE(arg);
    // The valid Coins=9 comes first, so a command that applied fields one by one would leave 9 in
    // the file instead of 7.
    CommandRun r = prefs({"set", "Coins=9", arg, "--data-dir", dirArg()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
    EXPECT_EQ(test::readFile(file()), before);
  }
}

TEST_F(PrefsCommandTest, WrongUsageGivesStatusTwo) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"list"}, {"show", "--verbose"}, {"set"}, {"show", "--data-dir"},
                                             {"show", "Coins=1"}}) {
    CommandRun r = prefs(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage: vantor prefs"), std::string::npos);
  }
  EXPECT_EQ(prefs({"--help"}).status, 0);
}

TEST_F(PrefsCommandTest, AFailedSaveGivesStatusOne) {
  // A directory with something in it stands where the temporary file would go, so that path cannot
  // be opened for writing, even by a user whom permissions would not stop.
  fs::create_directories(temporaryFileFor(file()) / "in the way");
  CommandRun r = prefs({"set", "Coins=1", "--data-dir", dirArg()});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("warning: Could not save preferences: cannot write " + file().string()), std::string::npos);
}

// A child process loops `prefs set` and is killed at random moments; every
// time the file must read back whole, with a value that was really written.
TEST_F(PrefsCommandTest, SavesKilledAtRandomMomentsLeaveAWholeFile) {
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> delayUs(0, 20000);
  int last = -1;
  int kills = 0;
  for (int round = 1; round <= 100; ++round) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must not return into the test runner, where it would go on with the remaining
    // tests; it ends by the kill or by _exit.
    if (pid == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      // The value tells its round and turn: round 3 with k = 9 writes 3000009. The largest,
      // 100099999, still fits 32 bits.
      for (int k = 0; k < 100000; ++k)
        prefs({"set", "Coins=" + std::to_string(round * 1'000'000 + k), "--data-dir", dirArg()});
      ::_exit(0);
    }
    ::usleep(static_cast<useconds_t>(delayUs(random)));
    ::kill(pid, SIGKILL);
    // Waiting for the child before reading makes sure that no write is still under way.
    int status = 0;
    ::waitpid(pid, &status, 0);
    kills += WIFSIGNALED(status) ? 1 : 0;
    if (!fs::exists(file())) continue;  // killed before the first save ended
    PrefsReadResult read = parsePrefsFile(test::readFile(file()));
    ASSERT_TRUE(read.messages.empty()) << "round " << round << ": " << read.messages.front().text;
    ASSERT_EQ(read.entries.size(), 53u) << "round " << round;
    // Relies on Coins being the first entry written.
    int coins = std::get<std::int32_t>(read.entries[0].second);
    EXPECT_GE(coins, last) << "round " << round;  // never an older value than one seen before
    EXPECT_LT(coins, (round + 1) * 1'000'000);
    last = coins;
  }
  // Shows that the kills really cut the loop short, rather than finding children that had already
  // ended.
  EXPECT_GT(kills, 90);
  // `last` starts at -1, so this fails if no round left a file to check.
  EXPECT_GT(last, 0);
}

}  // namespace
}  // namespace vantor
