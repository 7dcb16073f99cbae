#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/recorder.h"

using namespace vantor;
using ::testing::ElementsAre;

namespace {

class Runner : public Component {
 public:
  std::vector<std::string> log;
  void note(std::string s) { log.push_back(s + "@" + std::to_string(engine().frameCount())); }

  Routine gameWait(float s) {
    note("begin");
    co_await seconds(s);
    note("game");
  }
  Routine realWait(float s) {
    co_await realSeconds(s);
    note("real");
  }
  Routine frames(int n) {
    for (int i = 0; i < n; ++i) {
      co_await nextFrame();
      note("tick");
    }
  }
  Routine child() {
    note("child-begin");
    co_await nextFrame();
    note("child-end");
  }
  Routine instantChild() {
    note("instant");
    co_return;
  }
  Routine parent() {
    note("parent-begin");
    co_await child();
    note("parent-after-child");
    co_await instantChild();
    note("parent-end");
  }
  Routine forever(std::string tag) {
    while (true) {
      co_await nextFrame();
      note(tag);
    }
  }
  bool flag = false;
  Routine waitFlag() {
    co_await until([this] { return flag; });
    note("flag");
  }
  int calls = 0;
  void Count() { ++calls; }
  static void describe(auto& c) { c.op("Count", &Runner::Count); }
};

struct Routines : ::testing::Test {
  Engine e;
  Runner* r = nullptr;
  void SetUp() override {
    e.registry().add<Runner>("Runner");
    r = &e.createObject("R").addComponent<Runner>();
  }
};

TEST_F(Routines, StartRunsAtOnceUpToFirstWaitAndResumesOnGameTime) {
  e.step();  // frame 1
  r->startRoutine(r->gameWait(0.1f));
  EXPECT_THAT(r->log, ElementsAre("begin@1"));
  e.runFrames(5);  // 1/60 steps: 0.1 s is reached at frame 7
  EXPECT_EQ(r->log.size(), 1u);
  e.step();
  EXPECT_THAT(r->log, ElementsAre("begin@1", "game@7"));
}

TEST_F(Routines, ZeroWaitResumesNextFrame) {
  e.step();
  r->startRoutine(r->gameWait(0));
  e.step();
  EXPECT_THAT(r->log, ElementsAre("begin@1", "game@2"));
}

TEST_F(Routines, TimeScaleZeroFreezesGameWaitsButNotRealWaits) {
  r->startRoutine(r->gameWait(0.5f));
  r->startRoutine(r->realWait(0.5f));
  e.setTimeScale(0);
  e.runFor(2.0);
  ASSERT_EQ(r->log.size(), 2u);
  EXPECT_EQ(r->log[1].substr(0, 4), "real");
  e.setTimeScale(1);
  e.runFor(0.6);
  EXPECT_EQ(r->log.back().substr(0, 4), "game");
}

TEST_F(Routines, AwaitingARoutineResumesTheCallerWhenItEnds) {
  e.step();
  r->startRoutine(r->parent());
  EXPECT_THAT(r->log, ElementsAre("parent-begin@1", "child-begin@1"));
  e.step();
  EXPECT_THAT(r->log, ElementsAre("parent-begin@1", "child-begin@1", "child-end@2", "parent-after-child@2",
                                  "instant@2", "parent-end@2"));
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Routines, UntilIsTestedOncePerFrame) {
  r->startRoutine(r->waitFlag());
  e.runFrames(3);
  EXPECT_TRUE(r->log.empty());
  r->flag = true;
  e.step();
  EXPECT_EQ(r->log.size(), 1u);
}

TEST_F(Routines, StopByNameAndStopAll) {
  r->startRoutine("A", r->forever("a"));
  r->startRoutine("B", r->forever("b"));
  e.step();
  r->stopRoutines("A");
  e.step();
  EXPECT_EQ(std::count_if(r->log.begin(), r->log.end(), [](auto& s) { return s[0] == 'a'; }), 1);
  EXPECT_EQ(std::count_if(r->log.begin(), r->log.end(), [](auto& s) { return s[0] == 'b'; }), 2);
  r->stopAllRoutines();
  e.step();
  EXPECT_EQ(r->log.size(), 3u);
}

TEST_F(Routines, DeactivationStopsForGoodEvenAfterReactivation) {
  auto h = r->startRoutine(r->frames(10));
  e.step();
  r->object().setActive(false);
  EXPECT_FALSE(e.isRunning(h));
  e.step();
  r->object().setActive(true);
  e.runFrames(3);
  EXPECT_EQ(r->log.size(), 1u);
  // Disabling only the component does not stop routines.
  auto h2 = r->startRoutine(r->frames(2));
  r->setEnabled(false);
  e.runFrames(2);
  EXPECT_FALSE(e.isRunning(h2));
  EXPECT_EQ(r->log.size(), 3u);
}

TEST_F(Routines, StartOnInactiveObjectDoesNothing) {
  r->object().setActive(false);
  auto h = r->startRoutine(r->frames(1));
  EXPECT_FALSE(h);
  EXPECT_TRUE(e.log().contains("inactive"));
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectStopsCleanly) {
  struct Self : Component {
    int after = 0;
    Routine run() {
      co_await nextFrame();
      object().setActive(false);
      ++after;  // still runs: the routine is stopped at its next wait
      co_await nextFrame();
      ++after;
    }
  };
  auto& s = e.createObject("S").addComponent<Self>();
  s.startRoutine(s.run());
  e.runFrames(3);
  EXPECT_EQ(s.after, 1);
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Routines, DelayedCallsByNameAndCancel) {
  r->invoke("Count", 0.2f);
  r->invoke("Count", 0.4f);
  EXPECT_TRUE(r->isInvoking("Count"));
  e.runFor(0.25);
  EXPECT_EQ(r->calls, 1);
  r->cancelInvoke("Count");
  e.runFor(0.5);
  EXPECT_EQ(r->calls, 1);
  e.setTimeScale(0);
  r->invoke("Count", 0.1f);
  e.runFor(1);
  EXPECT_EQ(r->calls, 1);  // game time
  e.setTimeScale(1);
  e.runFor(0.15);
  EXPECT_EQ(r->calls, 2);
  r->invoke("NoSuchOp", 0.1f);
  EXPECT_TRUE(e.log().contains("has no operation NoSuchOp"));
}

TEST_F(Routines, DelayedCallsDieWithTheirComponent) {
  int n = 0;
  r->invoke([&] { ++n; }, 0.1f, "x");
  e.destroy(r->object());
  e.runFor(0.5);
  EXPECT_EQ(n, 0);
}

}  // namespace
