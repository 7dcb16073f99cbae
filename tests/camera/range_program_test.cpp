// Touch scripts played by the program itself through --script, headless: on
// the range as the start-up scene at a phone's wider screen, and on the first
// level of "Jungle_Scene" reached through the menus, at both screen widths
// (the same script whose every step mission_touch_test.cpp checks in-process).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/mission_touch_script.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ProgramRun;

const fs::path kSource = VANTOR_SOURCE_DIR;

ProgramRun run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

TEST(RangeProgram, PlaysATouchScriptToItsEndWithoutAComplaint) {
  vantor::test::TempDir dir;
  fs::create_directories(dir.path() / "scenes/prefabs");
  fs::copy_file(kSource / "tests/fixtures/camera_range/range.json", dir.path() / "scenes/startup.json");
  for (const char* prefab : {"player.json", "npcs.json", "touch_controls.json"})
    fs::copy_file(kSource / "scenes/prefabs" / prefab, dir.path() / "scenes/prefabs" / prefab);
  // Move, look, fire while sliding, pinch, tap the view button; on 1560 x 720
  // the buttons anchored to the right sit 280 pixels further right.
  fs::path script = dir.write("touch.txt",
                              "0.2 finger 1 down 1430 300\n0.2 finger 1 up\n"
                              "0.5 finger 1 down 200 200\n0.6 finger 1 move 200 300\n1.5 finger 1 up\n"
                              "1.6 finger 2 down 900 450\n1.7 finger 2 move 1000 450\n1.8 finger 2 up\n"
                              "2.0 finger 3 down 1430 150\n2.2 finger 3 move 1440 150\n2.6 finger 3 up\n"
                              "3.0 finger 1 down 1500 592\n3.0 finger 1 up\n"
                              "3.5 finger 1 down 900 450\n3.5 finger 2 down 1100 450\n"
                              "3.6 finger 1 move 880 450\n3.6 finger 2 move 1120 450\n3.7 finger 1 up\n3.7 finger 2 up\n"
                              "4.0 finger 1 down 1500 592\n4.0 finger 1 up\n");
  ProgramRun r = run("--headless --log --screen 1560x720 --data-dir " + (dir.path() / "data").string() +
                     " --scenes " + (dir.path() / "scenes").string() + " --script " + script.string());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_THAT(r.output, ::testing::ContainsRegex("stopped after 30[01] frames"));  // a second after the last line
  EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("warning"))) << r.output;
  EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("error"))) << r.output;
}

TEST(MissionProgram, PlaysTheTouchScriptOnAMissionSceneToItsEnd) {
  for (int width : {1280, 1560}) {
    SCOPED_TRACE(width);
    vantor::test::TempDir dir;
    fs::path script = dir.write("touch.txt", vantor::test::missionTouchScript(width));
    ProgramRun r = run("--headless --log --screen " + std::to_string(width) + "x720 --data-dir " +
                       (dir.path() / "data").string() + " --scenes " + (kSource / "scenes").string() + " --script " +
                       script.string());
    EXPECT_EQ(r.status, 0) << r.output;
    // A second after the last line, still in the mission: nothing on the way ended it.
    EXPECT_THAT(r.output, ::testing::ContainsRegex("stopped after 90[01] frames.*in scene \"Jungle_Scene\"")) << r.output;
    EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("[warning]"))) << r.output;
    EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("[error]"))) << r.output;
    // Every tap of the menus landed on its button.
    EXPECT_THAT(r.output, ::testing::Not(::testing::HasSubstr("lands on"))) << r.output;
  }
}

}  // namespace
