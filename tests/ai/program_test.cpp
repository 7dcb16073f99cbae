// A small mission map (tests/fixtures/ai_mission) played through the program
// as the start-up scene, driven by its input script: the player picks the
// pistol and shoots the sentry in front of him, a red and a blue guard fight
// each other across the yard, and a stray guard placed off the ground cannot
// find the navigation mesh. The log and the saved score tell what happened.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;
using vantor::test::ProgramRun;

constexpr const char* kOffMesh =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to navmesh.";

std::size_t count(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

struct AiProgram : ::testing::Test {
  vantor::test::TempDir dir;
  std::string scenes =
      vantor::test::gameScenesWith(dir, {std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/ai_mission/startup.json"})
          .string();

  ProgramRun play(const std::string& name, const std::string& script) {
    std::string data = (dir.path() / name).string();
    return vantor::test::runProgram(VANTOR_PROGRAM, "--headless --log --seed 4 --data-dir " + data + " --scenes " +
                                                        scenes + " --script " + dir.write(name + ".txt", script).string());
  }
  int score(const std::string& name) {
    ProgramRun r = vantor::test::runProgram(VANTOR_PROGRAM, "prefs show --data-dir " + (dir.path() / name).string());
    EXPECT_EQ(r.status, 0) << r.output;
    auto j = nlohmann::json::parse(r.output, nullptr, false);
    return j.is_discarded() ? -1 : j["progress"].value("SCORE", -1);
  }
};

TEST_F(AiProgram, TheSentryFallsToTheShotAndTheGuardsFightEachOther) {
  // Key 1 takes the pistol; one shot at head height hits the sentry's head from behind.
  ProgramRun shot = play("shot", "0.5 key tap 1\n1.5 key down mouse0\n1.6 key up mouse0\n12 quit\n");
  ASSERT_EQ(shot.status, 0) << shot.output;
  EXPECT_THAT(shot.output, HasSubstr("stopped after 720 frames"));
  EXPECT_EQ(count(shot.output, kOffMesh), 1u) << shot.output;  // the stray only
  EXPECT_EQ(score("shot"), 2);  // the sentry, and the loser of the fight

  // Without the shot only the fight scores.
  ProgramRun quiet = play("quiet", "0.5 key tap 1\n12 quit\n");
  ASSERT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(score("quiet"), 1);
}

}  // namespace
