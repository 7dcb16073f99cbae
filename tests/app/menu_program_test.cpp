// The game played through the program by a script of pointer taps, as a
// player would: from the splash to the main menu, base 2 and its first
// level, the weapon shop (a weapon bought and equipped), the mission won,
// the coins and the double reward of a finished rewarded video, the next
// level, a loss, and back to the menu. The log and the saved file are read
// afterwards. Base 2 is the tiny mission of tests/fixtures/menu_flow.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;
using nlohmann::json;
using vantor::test::ProgramRun;

ProgramRun run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

std::size_t count(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// Real seconds of a headless run (1/60 s per frame); every press is a tap.
constexpr const char* kPlaythrough = R"(
0.5 click Canvas/MainMenu/Play
1.0 click Canvas/Modes/Base2/Deploy
# Base 2's level 2 is locked: its lock overlay takes the tap.
1.4 click Canvas/Levels/Base2Panel/Level02/Button
1.5 click Canvas/Levels/Armory
2.0 click Canvas/Shop/Next
2.2 click Canvas/Shop/Buy1
# The play button shows once the shop steps away from the bought weapon and back.
2.4 click Canvas/Shop/Next
2.6 click Canvas/Shop/Previous
2.8 click Canvas/Shop/Equip
3.4 click Canvas/Levels/Base2Panel/Level01/Button
# The mission (behind a rewarded video of the level start): a guard straight
# ahead; each tap away from the buttons fires the shotgun.
4.5 mouse down 640 300
4.6 mouse up
5.6 mouse down 640 300
5.7 mouse up
6.7 mouse down 640 300
6.8 mouse up
7.8 mouse down 640 300
7.9 mouse up
# The level-complete screen, once its interstitial has closed.
12.0 click InLevelScreens/LevelComplete/Box/Double
14.0 click InLevelScreens/LevelComplete/Box/Next
# Level 2: three guards, and the player stands still until he falls.
34.0 click InLevelScreens/FreeTime/Box/Skip
36.0 click InLevelScreens/LevelFail/Box/Menu
37.0 quit
)";

struct MenuProgram : ::testing::Test {
  vantor::test::TempDir dir;
  std::string data() const { return " --data-dir " + (dir.path() / "data").string() + " "; }
  std::string scenes() const {
    return " --scenes " +
           vantor::test::gameScenesWith(dir, {std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/menu_flow/bunker.json"})
               .string() +
           " ";
  }
};

TEST_F(MenuProgram, APlaythroughByTapsWinsLosesAndSavesWhatThePartsSay) {
  ProgramRun set = run("prefs set Coins=8200 UnlockBase1=true" + data());
  ASSERT_EQ(set.status, 0) << set.output;
  ProgramRun r = run("--headless --log" + data() + scenes() + "--ads fill=1,latency=0.2,show=0.5,rewarded=finished --script " +
                     dir.write("playthrough.txt", kPlaythrough).string());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count(r.output, "[warning]"), 0u) << r.output;  // every tap found its button
  EXPECT_THAT(r.output, HasSubstr("script line 5: the click on 'Canvas/Levels/Base2Panel/Level02/Button' lands on "
                                  "'Canvas/Levels/Base2Panel/Level02/Lock'"));
  // The level selection opened twice (from the bases, back from the shop), each time with base 2 kept.
  EXPECT_EQ(count(r.output, "Base ID False"), 2u) << r.output;
  // Rewarded videos at the level start and for the double reward; interstitials on the end screens.
  EXPECT_GE(count(r.output, "ADMOBREWARDEDVIDEO"), 2u) << r.output;
  EXPECT_GE(count(r.output, "ADMOBINTERSTITIAL"), 1u) << r.output;
  EXPECT_THAT(r.output, HasSubstr("in scene \"MainMenu\"")) << r.output;

  ProgramRun shown = run("prefs show" + data());
  ASSERT_EQ(shown.status, 0) << shown.output;
  const json e = json::parse(shown.output)["entries"];
  auto value = [&](const char* key) { return e.at(key).at("value"); };
  // 8200 coins, less the shotgun's 8000, plus the reward R and the double reward 2R.
  const int coins = value("Coins").get<int>();
  ASSERT_EQ((coins - 200) % 3, 0) << coins;
  const int reward = (coins - 200) / 3;
  EXPECT_THAT(reward, ::testing::AnyOf(800, 1000, 1200, 1400));  // level 1: 200 x m, m from 4 to 7
  EXPECT_EQ(value("SCORE"), 1 + reward / 2);                      // the kill, and the double reward's R/2
  EXPECT_EQ(value("UnlockWeapon1"), true);
  EXPECT_EQ(value("equipedGun"), 1);
  EXPECT_EQ(value("SelectedWeaponMenu"), 1);
  EXPECT_EQ(value("UnlockLevel21"), true);  // the win of base 2's first level
  EXPECT_EQ(value("UnlockLevel22"), false);
  EXPECT_EQ(value("UnlockLevel11"), false);
  EXPECT_EQ(value("UnlockBase1"), true);
}

}  // namespace
