// Saved progress through the program as a player and support run it: the
// game started on saved progress, edits from several processes at once, and
// edits while the game runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vantor::test::ProgramRun;

ProgramRun run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

// The game running in the background, its output read as it comes.
class RunningGame {
 public:
  explicit RunningGame(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv{const_cast<char*>(VANTOR_PROGRAM)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(VANTOR_PROGRAM, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    fd_ = out[0];
  }
  ~RunningGame() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }

  /// Reads the output until `text` shows (true) or the game ends or 20 s pass.
  bool waitFor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (output_.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[4096];
      ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n <= 0) return false;
      output_.append(buf, static_cast<std::size_t>(n));
    }
    return true;
  }
  const std::string& output() const { return output_; }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string output_;
};

struct SavedProgress : ::testing::Test {
  vantor::test::TempDir dir;
  std::string data() const { return " --data-dir " + dir.path().string() + " "; }
  json progress() {
    ProgramRun r = run("prefs show" + data());
    EXPECT_EQ(r.status, 0) << r.output;
    return json::parse(r.output.substr(r.output.find('{')))["progress"];
  }
  void set(const std::string& fields) {
    ProgramRun r = run("prefs set " + fields + data());
    ASSERT_EQ(r.status, 0) << r.output;
  }
};

// A reward in the start-up scene comes before any screen has loaded the
// progress; it must add to the saved coins, not to the initial 100.
TEST_F(SavedProgress, ARewardInTheStartupSceneAddsToTheSavedProgress) {
  set("Coins=5000 UnlockBase1=true UnlockLevel1[4]=true UnlockWeapon2=true");
  std::string script = dir.write("s.txt", "2.0 set RewardManager RewardType 6\n2.0 call AdManager ShowSequence 1\n6.0 quit\n");
  ProgramRun r = run("--headless --log --ads fill=1,latency=1,show=1,rewarded=finished --script " + script + data());
  ASSERT_EQ(r.status, 0) << r.output;
  json p = progress();
  EXPECT_EQ(p["Coins"], 5000 + 500) << r.output;  // 500 free coins
  EXPECT_EQ(p["UnlockBase"], json::parse("[true, true, false]"));
  EXPECT_EQ(p["UnlockLevel1"][4], true);
  EXPECT_EQ(p["UnlockWeapon"][2], true);
}

// Four processes edit one folder at once, each its own field, over and over;
// every edit lands and the field that none of them touches stays.
TEST_F(SavedProgress, EditsFromSeveralProcessesAtOnceAllLand) {
  set("UnlockBase2=true");
  std::string loops;
  for (const char* field : {"Coins", "SCORE", "LIKEGAMECOUNTER", "AdsIncrement1000"})
    loops += std::string("(for i in $(seq 1 40); do ") + VANTOR_PROGRAM + " prefs set " + field + "=$i" + data() +
             " || echo EDIT-FAILED; done) & ";
  ProgramRun r = vantor::test::runProgram("", loops + "wait");
  EXPECT_EQ(r.output.find("EDIT-FAILED"), std::string::npos) << r.output;
  json p = progress();
  EXPECT_EQ(p["UnlockBase"], json::parse("[true, false, true]"));
  for (const char* field : {"Coins", "SCORE", "LIKEGAMECOUNTER", "AdsIncrement1000"}) EXPECT_EQ(p[field], 40) << field;
  EXPECT_FALSE(fs::exists(dir.path() / "a.bin.damaged"));
  for (const auto& e : fs::directory_iterator(dir.path()))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// While the game runs on a folder, an edit would be undone by the game's next
// save: it is refused, and reading still works.
TEST_F(SavedProgress, AnEditIsRefusedWhileTheGameRunsOnTheFolder) {
  set("Coins=700");
  RunningGame game({"--headless", "--log", "--seconds", "100000", "--data-dir", dir.path().string()});
  ASSERT_TRUE(game.waitFor("initialize called...")) << game.output();  // the start-up scene is running

  ProgramRun edit = run("prefs set Coins=5" + data());
  EXPECT_EQ(edit.status, 3);
  EXPECT_NE(edit.output.find("vantor prefs: cannot change the preferences: the game is running on the data folder " +
                             dir.path().string()),
            std::string::npos)
      << edit.output;
  EXPECT_EQ(progress()["Coins"], 700);

  ProgramRun second = run("--headless --frames 5" + data());
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.output.find("vantor: cannot start: another game is running on the data folder"),
            std::string::npos)
      << second.output;
}

TEST_F(SavedProgress, AnEditWorksOnceTheGameHasGone) {
  { RunningGame game({"--headless", "--frames", "5", "--log", "--data-dir", dir.path().string()});
    ASSERT_TRUE(game.waitFor("stopped after 5 frames")) << game.output(); }
  set("Coins=5");
  EXPECT_EQ(progress()["Coins"], 5);
}

}  // namespace
