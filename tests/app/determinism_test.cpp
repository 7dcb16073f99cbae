// Whole runs are deterministic: the bot playing a mission from a seed leaves
// the same world, to the last bit of every transform, field and random
// state, each time it plays; another seed leaves another.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  return m.size() > 1 ? std::string(m[1]) : std::string();
}

TEST(Determinism, TheBotsMissionLeavesTheSameWorldFromTheSameSeed) {
  const std::string first = digestOf("--seed 3");
  EXPECT_EQ(digestOf("--seed 3"), first);
  EXPECT_NE(digestOf("--seed 4"), first);
}

}  // namespace
