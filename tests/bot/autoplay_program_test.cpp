// The bot playing the real game through the program, headless at a fixed
// step from a fixed seed: it wins the first and the last level of each base
// (with the weapons a campaign has bought by then), and the saved file shows
// the unlock and the coins of the win; told to cease fire after one kill, it
// loses on purpose and the fail screen shows what the HUD counted. Runs
// that could go on for ever end: a try that goes nowhere is given up, and a
// knife as the only weapon with rounds is fought with as a knife. Wrong
// autoplay options are refused.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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
  /// A copy of the game's scenes with `file` (a scene of it) changed by `edit`; returns the option that plays it.
  std::string scenesWith(const std::string& file, const std::function<void(json&)>& edit) {
    const std::filesystem::path scenes = vantor::test::gameScenesWith(dir, {});
    json scene = json::parse(vantor::test::readFile(scenes / file));
    edit(scene);
    std::ofstream(scenes / file) << scene.dump(1);
    return " --scenes " + scenes.string() + " ";
  }
};

// The object at `path` ("Levels/Level01/Guard Trail") of a scene's objects or a template's children.
json& objectAt(json& objects, const std::string& path) {
  const std::size_t slash = path.find('/');
  const std::string name = path.substr(0, slash);
  for (json& o : objects)
    if (o.value("name", "") == name) return slash == std::string::npos ? o : objectAt(o["children"], path.substr(slash + 1));
  throw std::runtime_error("no object " + name);
}
json& componentOf(json& object, const std::string& type) {
  for (json& c : object["components"])
    if (c.value("type", "") == type) return c;
  throw std::runtime_error("no component " + type);
}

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

// One of the first level's three guards stands on a ledge far out of sight, hearing and reach:
// once the two others are down and the map is walked, nothing moves on, and a minute later it gives up.
TEST_F(Autoplay, ATryThatGoesNowhereForAMinuteIsGivenUpWithWhy) {
  const std::string scenes = scenesWith("jungle_outpost.json", [](json& scene) {
    objectAt(scene["objects"], "Levels/Level01/Guard Trail")["position"] = {400, 0, 400};
    scene["objects"].push_back({{"name", "Far Ledge"},
                                {"position", {400, -0.5, 400}},
                                {"components", {{{"type", "BoxCollider"}, {"size", {4, 1, 4}}}}}});
  });
  ProgramRun r = play("--autoplay=1" + scenes);
  EXPECT_EQ(r.status, 1) << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m,
                                std::regex(R"(base 1 level  1  lost  time +([0-9.]+) s  kills  2 .*  gave up: no kill, no hit, )"
                                           R"(no new place and no health taken for 60 s \(it was to [a-z ]+\))")))
      << r.output;
  EXPECT_GE(std::stod(m[1]), 60);
  EXPECT_THAT(r.output, HasSubstr("autoplay: 1 level played, 0 won, 1 lost"));
}

// The pistol comes with no rounds at all: the bot takes the knife, walks up to each guard and strikes
// within reach, and the HUD shows no ammunition while the knife is in hand.
TEST_F(Autoplay, AKnifeAsTheOnlyWeaponWithRoundsIsFoughtWithUpClose) {
  const std::string scenes = scenesWith("prefabs/player.json", [](json& prefab) {
    json& pistol = componentOf(objectAt(prefab["templates"], "Player/Pivot/Main Camera/Weapons/Pistol"), "WeaponBehavior");
    pistol["bulletsInMagazine"] = 0;
    pistol["spareAmmo"] = 0;
  });
  ProgramRun r = play("--autoplay=1 --autoplay-trace" + scenes);
  ASSERT_EQ(r.status, 0) << r.output;
  const Line l = lineOf(r.output, 1, 1);
  ASSERT_TRUE(l.found) << r.output;
  EXPECT_EQ(l.result, "won") << r.output;
  EXPECT_EQ(l.kills, 3);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex(R"(won +time +([0-9.]+) s.*  shots ([0-9]+) hits ([0-9]+))"))) << r.output;
  EXPECT_LT(std::stod(m[1]), 120);           // not the 900-second cap, nor a minute's stall
  EXPECT_GE(std::stoi(m[3]), 3);             // strikes that landed
  EXPECT_LE(std::stoi(m[2]), 6 * std::stoi(m[3]));  // struck within reach, not swung at a distant soldier
  // The HUD as the bot read it while it fought with the knife: no ammunition shown.
  EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(fight: health [0-9]+%, ammo none, kills [12]/3)"))) << r.output;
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
