// The bot playing the real game through the program, headless at a fixed
// step from a fixed seed: it wins the first and the last level of each base
// (with the weapons a campaign has bought by then), and the saved file shows
// the unlock and the coins of the win; told to cease fire after one kill, it
// loses on purpose and the fail screen shows what the HUD counted. Wrong
// autoplay options are refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/test_support.h"
#include "support/param_names.h"

namespace {

using vantor::test::PrintTo;  // cases print as their names

using ::testing::HasSubstr;
using nlohmann::json;
using vantor::test::ProgramRun;

ProgramRun run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

struct Autoplay : ::testing::Test {
  vantor::test::TempDir dir;
  std::string data() const { return " --data-dir " + dir.path().string() + " "; }
  void prefs(const std::string& set) {
    ProgramRun r = run("prefs set " + set + data());
    ASSERT_EQ(r.status, 0) << r.output;
  }
  json saved() {
    ProgramRun shown = run("prefs show" + data());
    EXPECT_EQ(shown.status, 0) << shown.output;
    return json::parse(shown.output)["entries"];
  }
  ProgramRun play(const std::string& args) { return run("--headless --seed 1 --log" + data() + args); }
};

// The line of a level: base, level, result, time, kills, head shots, coins (and the double reward).
struct Line {
  bool found = false;
  std::string result;
  int kills = 0, headShots = 0, coins = 0, doubled = 0;
};
Line lineOf(const std::string& output, int base, int level) {
  std::regex re("base " + std::to_string(base) + " level +" + std::to_string(level) +
                R"(  (won|lost) +time +[0-9.]+ s  kills +([0-9]+)  head shots +([0-9]+)  coins ([0-9]+)(?: \+ ([0-9]+))?)");
  std::smatch m;
  Line l;
  if (!std::regex_search(output, m, re)) return l;
  l.found = true;
  l.result = m[1];
  l.kills = std::stoi(m[2]);
  l.headShots = std::stoi(m[3]);
  l.coins = std::stoi(m[4]);
  l.doubled = m[5].matched ? std::stoi(m[5]) : 0;
  return l;
}

struct Level {
  int base, level;
  friend void PrintTo(const Level& l, std::ostream* os) { *os << "base " << l.base << " level " << l.level; }
};
struct WinsLevel : Autoplay, ::testing::WithParamInterface<Level> {};

TEST_P(WinsLevel, FromAFixedSeed) {
  const auto [base, level] = GetParam();
  // What the campaign has unlocked by then; past the first level, the weapons it has bought too.
  std::string unlocks;
  if (base > 1) unlocks += " UnlockBase" + std::to_string(base - 1) + "=true";
  if (level > 1) unlocks += " UnlockLevel" + std::to_string(base) + std::to_string(level - 1) + "=true";
  if (base > 1 || level > 1) unlocks += " UnlockWeapon1=true UnlockWeapon2=true UnlockWeapon3=true UnlockWeapon4=true";
  if (!unlocks.empty()) prefs(unlocks);
  const json before = saved();
  const int coinsBefore = before.contains("Coins") ? before.at("Coins").at("value").get<int>() : 100;  // a fresh start

  ProgramRun r = play("--autoplay=1 --autoplay-from " + std::to_string(base) + "-" + std::to_string(level));
  ASSERT_EQ(r.status, 0) << r.output;
  const Line l = lineOf(r.output, base, level);
  ASSERT_TRUE(l.found) << r.output;
  EXPECT_EQ(l.result, "won") << r.output;
  EXPECT_GT(l.kills, 0);
  EXPECT_THAT(r.output, HasSubstr("autoplay: 1 level played, 1 won, 0 lost"));

  // The game's rules: the reward R of the level, 200 (level + 1) times 4 to 7, and twice R again for the video.
  EXPECT_EQ(l.coins % (200 * level), 0) << l.coins;
  EXPECT_GE(l.coins, 800 * level);
  EXPECT_LE(l.coins, 1400 * level);
  EXPECT_EQ(l.doubled, 2 * l.coins);
  const json e = saved();
  EXPECT_EQ(e.at("Coins").at("value").get<int>(), coinsBefore + 3 * l.coins);
  const std::string unlocked = level < 10 ? "UnlockLevel" + std::to_string(base) + std::to_string(level)
                                          : "UnlockBase" + std::to_string(base);
  if (base < 3 || level < 10) {
    EXPECT_EQ(e.at(unlocked).at("value"), true) << unlocked;
  }
}

INSTANTIATE_TEST_SUITE_P(FirstAndLast, WinsLevel,
                         ::testing::Values(Level{1, 1}, Level{1, 10}, Level{2, 1}, Level{2, 10}, Level{3, 1}, Level{3, 10}),
                         [](const ::testing::TestParamInfo<Level>& p) {
                           return "Base" + std::to_string(p.param.base) + "Level" + std::to_string(p.param.level);
                         });

TEST_F(Autoplay, CeasingFireLosesTheLevelWithTheCountsTheHudShowed) {
  prefs("UnlockLevel11=true");
  ProgramRun r = play("--autoplay=1 --autoplay-from 1-2 --autoplay-cease-fire 1");
  ASSERT_EQ(r.status, 0) << r.output;  // lost, as it was told to
  const Line l = lineOf(r.output, 1, 2);
  ASSERT_TRUE(l.found) << r.output;
  EXPECT_EQ(l.result, "lost");
  EXPECT_EQ(l.kills, 1);
  EXPECT_EQ(l.coins, 0);
  // The fail screen's labels, and the HUD's kills and shown health (below 2) at the end.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m,
                                std::regex(R"(MISSION FAILED shows ([0-9]+) enemies killed and ([0-9]+) head shots; )"
                                           R"(the HUD last showed kills ([0-9]+)/[0-9]+ and health ([0-9]+)%)")))
      << r.output;
  EXPECT_EQ(std::stoi(m[1]), 1);
  EXPECT_EQ(std::stoi(m[2]), l.headShots);
  EXPECT_EQ(std::stoi(m[3]), 1);
  EXPECT_LT(std::stoi(m[4]), 2);
  // Each kill is one point of score, saved at once; a loss unlocks nothing and pays nothing.
  const json e = saved();
  EXPECT_EQ(e.at("SCORE").at("value"), 1);
  EXPECT_EQ(e.at("Coins").at("value"), 100);
  EXPECT_EQ(e.at("UnlockLevel12").at("value"), false);
}

// Each person's profile wins the first level; it takes them longer than the bot's own sure aim.
TEST_F(Autoplay, EveryPersonWinsTheFirstLevelSlowerThanThePerfectAim) {
  const auto seconds = [&](const char* skill) {
    ProgramRun r = play(std::string("--autoplay=1 --autoplay-skill ") + skill);
    EXPECT_EQ(r.status, 0) << skill << r.output;
    EXPECT_EQ(lineOf(r.output, 1, 1).result, "won") << skill << r.output;
    std::smatch m;
    return std::regex_search(r.output, m, std::regex(R"(won +time +([0-9.]+) s)")) ? std::stod(m[1]) : 0.0;
  };
  const double perfect = seconds("perfect");
  for (const char* skill : {"strong", "regular", "casual"}) EXPECT_GT(seconds(skill), perfect) << skill;
}

// Asked for a base or a level the saved progress has not opened, the run ends at once with why.
TEST_F(Autoplay, ALockedStartEndsTheRunWithWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"2-1", "stopped: base 2 is locked"},
      {"3-4", "stopped: base 3 is locked"},
      {"1-5", "stopped: level 5 of base 1 is locked"},
  };
  for (auto [from, message] : cases) {
    ProgramRun r = play(std::string("--autoplay=1 --autoplay-from ") + from);
    EXPECT_EQ(r.status, 1) << from << r.output;
    EXPECT_THAT(r.output, HasSubstr(message)) << from;
    EXPECT_THAT(r.output, HasSubstr("autoplay: 0 levels played")) << from;
  }
}

TEST_F(Autoplay, WrongOptionsAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"--autoplay=0", "--autoplay=N needs a number of levels of at least 1, got '0'"},
      {"--autoplay=two", "--autoplay=N needs a number of levels of at least 1, got 'two'"},
      {"--autoplay --autoplay-from 4-1", "--autoplay-from needs a base (1 to 3) and a level (1 to 10)"},
      {"--autoplay --autoplay-from 1-11", "--autoplay-from needs a base (1 to 3) and a level (1 to 10)"},
      {"--autoplay --autoplay-cease-fire -1", "--autoplay-cease-fire needs a number of kills of at least 0"},
      {"--autoplay --autoplay-skill expert", "--autoplay-skill needs one of perfect, strong, regular, casual, got 'expert'"},
      {"--autoplay-from 1-2", "--autoplay-from, --autoplay-cease-fire, --autoplay-skill and --autoplay-trace go with --autoplay"},
      {"--autoplay-skill casual", "go with --autoplay"},
      {"--autoplay-trace", "go with --autoplay"},
      {"--autoplay --script x.txt", "--autoplay plays by itself, so it cannot go with --script"},
  };
  for (auto [args, message] : cases) {
    ProgramRun r = play(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_THAT(r.output, HasSubstr(message)) << args;
  }
}

}  // namespace
