// Whole runs are deterministic: the bot playing a mission from a seed leaves
// the same world, to the last bit of every transform, field and random
// state, each time it plays; another seed leaves another.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/test_support.h"

namespace {

using vantor::test::ProgramRun;

std::string digestOf(const std::string& args) {
  vantor::test::TempDir dir;
  ProgramRun r = vantor::test::runProgram(
      VANTOR_PROGRAM, "--headless --autoplay=1 --digest --frames 900 --data-dir " + dir.path().string() + " " + args);
  std::smatch m;
  const std::regex line(R"(world digest ([0-9a-f]{16}) after 900 frames \(([0-9]+) objects\))");
  EXPECT_TRUE(std::regex_search(r.output, m, line)) << r.output;
  EXPECT_GT(m.size() > 2 ? std::stoi(m[2]) : 0, 100) << r.output;  // a mission's world, not the splash
  EXPECT_EQ(r.output.find("world digest:"), std::string::npos) << r.output;  // all of the world was read
  return m.size() > 1 ? std::string(m[1]) : std::string();
}

TEST(Determinism, TheBotsMissionLeavesTheSameWorldFromTheSameSeed) {
  const std::string first = digestOf("--seed 3");
  EXPECT_EQ(digestOf("--seed 3"), first);
  EXPECT_NE(digestOf("--seed 4"), first);
}

// The digest of a known run is kept in the repository, so a change of the
// game's behaviour anywhere (a rule, a tuning, a float) shows here even when
// every other test still passes. A change that is meant records the new
// value: VANTOR_UPDATE_DIGEST=1 ctest -R Determinism
TEST(Determinism, TheBotsMissionLeavesTheRecordedWorld) {
  const std::filesystem::path file = std::filesystem::path(VANTOR_SOURCE_DIR) / "tests/fixtures/world_digest.txt";
  const std::string now = digestOf("--seed 3");
  if (std::getenv("VANTOR_UPDATE_DIGEST")) std::ofstream(file) << now << "\n";
  std::string recorded;
  std::ifstream(file) >> recorded;
  EXPECT_EQ(now, recorded) << "the bot's mission from seed 3 no longer leaves the world recorded in " << file
                           << "; if the change of behaviour is meant, record it with VANTOR_UPDATE_DIGEST=1";
}

}  // namespace
