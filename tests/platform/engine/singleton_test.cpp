// The persistent singleton and the process-wide reset.

#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/process_state.h"
#include "platform/engine/singleton.h"

using namespace vantor;

namespace {

class Manager : public Singleton<Manager> {};
class Other : public Component {};

struct SingletonTest : ::testing::Test {
  Engine e;
  // The instance belongs to the process and not to an engine, so it is cleared on both sides of a
  // test. The destructor's body runs while `e` still exists.
  SingletonTest() { ProcessState::resetForTests(); }
  ~SingletonTest() override { ProcessState::resetForTests(); }
  Manager& make(const char* name) { return e.createObject(name).addComponent<Manager>(); }
};

TEST_F(SingletonTest, TheFirstRegistersAndIsKeptALaterOneTakesItsWholeObjectAway) {
  Manager& first = make("First");
  EXPECT_EQ(Manager::Instance(), &first);
  EXPECT_TRUE(first.object().keptAcrossLoads());
  SceneObject& copy = e.createObject("Copy");
  // An unrelated component on the same object. Its link going empty shows that the object went,
  // and not just the second Manager.
  Ref<Other> beside(&copy.addComponent<Other>());
  copy.addComponent<Manager>();
  e.step();
  EXPECT_EQ(e.find("Copy"), nullptr);
  EXPECT_FALSE(beside);
  EXPECT_EQ(Manager::Instance(), &first);
}

TEST_F(SingletonTest, OnlyADestructionDueThisFrameLetsAReplacementIn) {
  Manager& first = make("First");
  // Due only in half a second, so First still counts as the instance and Early is turned away.
  e.destroy(first.object(), 0.5f);
  make("Early");
  e.step();
  EXPECT_EQ(Manager::Instance(), &first);
  EXPECT_EQ(e.find("Early"), nullptr);
  e.runFor(0.5);
  EXPECT_EQ(Manager::Instance(), nullptr);  // gone, and nothing dangles

  Manager& second = make("Second");
  // Due this frame, so Third may register while Second still exists. The destruction of Second in
  // the following step must not clear the instance that Third has taken over.
  e.destroy(second.object());
  Manager& third = make("Third");
  e.step();
  EXPECT_EQ(Manager::Instance(), &third);
}

TEST_F(SingletonTest, TheProcessResetForgetsTheInstanceAndRunsEachResetOnce) {
  make("First");
  // Static, so that the lambdas need no capture and can be turned into plain function pointers
  // with `+`. It is set to zero separately for when the test is repeated in one process.
  static int resets = 0;
  resets = 0;
  auto one = [] { resets += 1; };
  auto hundred = [] { resets += 100; };
  ProcessState::atReset(+one);
  ProcessState::atReset(+hundred);
  ProcessState::atReset(+one);  // already there
  ProcessState::resetForTests();
  EXPECT_EQ(Manager::Instance(), nullptr);
  // Each function once gives 1 + 100; running the first one twice would give 102.
  EXPECT_EQ(resets, 101);
}

}  // namespace
