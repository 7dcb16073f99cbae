/*
 * Checks when routines and delayed calls run, in what order they run, and what ends them. A Runner
 * component hosts most of the routines, which write short words to its log, stamped with the
 * engine's frame number. Nothing runs in the background: a test starts routines or schedules
 * calls, drives the engine with step(), runFrames() or runFor(), and then compares the log, a
 * counter or a handle. Game time follows the time scale, so some tests set it to zero to tell the
 * two kinds of wait apart. The later tests use several owners at once to show that stopping,
 * cancelling or destroying one leaves the others running.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/recorder.h"

using namespace vantor;
using ::testing::ElementsAre;

namespace {

class Runner : public Component {
 public:
  std::vector<std::string> log;
  // The stamp is the frame in which the routine reached this call, so "game@7" proves the moment
  // of resumption as well as the order.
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
  // Takes n steps to finish: after the n-th tick the loop ends within the same resumption, so
  // frames(2) is over after two steps.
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
  // Never waits, so an awaiting caller goes on in the same frame. The co_return is what makes this
  // a coroutine at all.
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
  // The tag is taken by value because the coroutine keeps its own copy of it; a reference to the
  // caller's temporary would dangle after the first wait.
  Routine forever(std::string tag) {
    while (true) {
      co_await nextFrame();
      note(tag);
    }
  }
  bool flag = false;
  Routine waitFlag() {
    // The lambda reads the member through this at each test, so a change made between frames is
    // seen.
    co_await until([this] { return flag; });
    note("flag");
  }
  int calls = 0;
  void Count() { ++calls; }
  static void describe(auto& c) { c.op(VANTOR_OP(Runner::Count)); }
};

// The Runner belongs to the engine's object, so r is good only until a test destroys that object.
struct Routines : ::testing::Test {
  Engine e;
  Runner* r = nullptr;
  void SetUp() override {
    e.registry().add<Runner>();
    r = &e.createObject("R").addComponent<Runner>();
  }
};

TEST_F(Routines, StartRunsAtOnceUpToFirstWaitAndResumesOnGameTime) {
  e.step();  // frame 1
  r->startRoutine(r->gameWait(0.1f));
  EXPECT_THAT(r->log, ElementsAre("begin@1"));
  // Five steps make 5/60 = 0.083 s, still short of 0.1 s; the sixth makes 6/60 and resumes the
  // routine.
  e.runFrames(5);  // 1/60 steps: 0.1 s is reached at frame 7
  EXPECT_EQ(r->log.size(), 1u);
  e.step();
  EXPECT_THAT(r->log, ElementsAre("begin@1", "game@7"));
}

TEST_F(Routines, ZeroWaitResumesNextFrame) {
  e.step();
  // A wait of zero still gives up control: the rest runs in the next step, not inside
  // startRoutine().
  r->startRoutine(r->gameWait(0));
  e.step();
  EXPECT_THAT(r->log, ElementsAre("begin@1", "game@2"));
}

TEST_F(Routines, TimeScaleZeroFreezesGameWaitsButNotRealWaits) {
  r->startRoutine(r->gameWait(0.5f));
  r->startRoutine(r->realWait(0.5f));
  e.setTimeScale(0);
  // The first log entry is the "begin" that gameWait wrote on starting, so the second must come
  // from realWait, which ends although game time stands still.
  e.runFor(2.0);
  ASSERT_EQ(r->log.size(), 2u);
  EXPECT_EQ(r->log[1].substr(0, 4), "real");
  e.setTimeScale(1);
  // No game time passed during the freeze, so the wait still needs its full 0.5 s; 0.6 s covers
  // it.
  e.runFor(0.6);
  EXPECT_EQ(r->log.back().substr(0, 4), "game");
}

TEST_F(Routines, AwaitingARoutineResumesTheCallerWhenItEnds) {
  e.step();
  r->startRoutine(r->parent());
  EXPECT_THAT(r->log, ElementsAre("parent-begin@1", "child-begin@1"));
  e.step();
  // One step carries the whole chain: the child ends, the parent resumes, runs the instant child
  // and ends too. No extra frame is lost at either return.
  EXPECT_THAT(r->log, ElementsAre("parent-begin@1", "child-begin@1", "child-end@2", "parent-after-child@2",
                                  "instant@2", "parent-end@2"));
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Routines, UntilIsTestedOncePerFrame) {
  r->startRoutine(r->waitFlag());
  e.runFrames(3);
  EXPECT_TRUE(r->log.empty());
  // Setting the flag resumes nothing by itself; the condition is tested in the step that follows.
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
  // Both routines wrote once in the first step, and only "b" in the second: one "a" and two "b",
  // three entries in all, which is also the count after everything is stopped.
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
  // Asked before the next step: the handle turns false as soon as the object is deactivated.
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
  // One tick from the first routine and two from the second. The first never gets another,
  // although its object is active again.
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
  // Three frames would be enough to reach the second increment, so 1 shows that the second wait
  // was never resumed.
  EXPECT_EQ(s.after, 1);
  EXPECT_EQ(e.routineCount(), 0u);
}

TEST_F(Routines, DelayedCallsByNameAndCancel) {
  r->invoke("Count", 0.2f);
  r->invoke("Count", 0.4f);
  EXPECT_TRUE(r->isInvoking("Count"));
  e.runFor(0.25);
  EXPECT_EQ(r->calls, 1);
  // Only the 0.2 s call was due by 0.25 s; this drops the one at 0.4 s, and the next half second
  // proves it.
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
  // The unknown name is reported at the time of the call, with no step needed.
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

// Routines and delayed calls belong to their owner: what one component stops
// or cancels, or loses with its destruction, never touches another's.

TEST_F(Routines, ARoutineStartedDuringThePassFirstResumesInTheNext) {
  struct Starter : Component {
    std::vector<std::string>* log = nullptr;
    Routine inner() {
      log->push_back("inner-begin@" + std::to_string(engine().frameCount()));
      // The condition is true from the start, yet inner still has to wait for the pass after the
      // one that started it: it begins in frame 2 and resumes in frame 3.
      co_await until([] { return true; });
      log->push_back("inner-resumed@" + std::to_string(engine().frameCount()));
    }
    Routine outer() {
      co_await nextFrame();
      startRoutine(inner());
    }
  };
  std::vector<std::string> log;
  auto& s = e.createObject("S").addComponent<Starter>();
  s.log = &log;
  e.step();  // frame 1
  s.startRoutine(s.outer());
  e.step();
  e.step();
  EXPECT_THAT(log, ElementsAre("inner-begin@2", "inner-resumed@3"));
}

TEST_F(Routines, RoutinesResumeInStartOrderAcrossOwners) {
  auto& a = e.createObject("A").addComponent<Runner>();
  auto& b = e.createObject("B").addComponent<Runner>();
  std::vector<std::string> order;
  struct Tagger : Component {
    Routine run(std::vector<std::string>* out, std::string tag) {
      while (true) {
        co_await nextFrame();
        out->push_back(tag);
      }
    }
  };
  auto& x = a.object().addComponent<Tagger>();
  auto& y = b.object().addComponent<Tagger>();
  y.startRoutine(y.run(&order, "y1"));
  x.startRoutine(x.run(&order, "x1"));
  y.startRoutine(y.run(&order, "y2"));
  e.step();
  // The order follows the startRoutine() calls, not the owners: y1 and y2 share an owner, but x1
  // was started between them.
  EXPECT_THAT(order, ElementsAre("y1", "x1", "y2"));
  order.clear();
  y.stopAllRoutines();
  y.startRoutine(y.run(&order, "y3"));  // the newest goes last
  e.step();
  EXPECT_THAT(order, ElementsAre("x1", "y3"));
}

TEST_F(Routines, StoppingOrLosingOneOwnersRoutinesLeavesTheOthers) {
  auto& other = e.createObject("Other").addComponent<Runner>();
  // A second Runner on the same object, so the test also shows that ownership goes by component
  // and not by object.
  auto& sibling = r->object().addComponent<Runner>();
  auto mine = r->startRoutine("Patrol", r->forever("r"));
  auto theirs = other.startRoutine("Patrol", other.forever("o"));
  auto besides = sibling.startRoutine("Patrol", sibling.forever("s"));
  r->stopRoutines("Patrol");
  EXPECT_FALSE(e.isRunning(mine));
  EXPECT_TRUE(e.isRunning(theirs));
  EXPECT_TRUE(e.isRunning(besides));
  e.destroy(sibling);
  e.step();
  EXPECT_FALSE(e.isRunning(besides));
  EXPECT_TRUE(e.isRunning(theirs));
  // The stopped and the destroyed owner's routines are both gone, which leaves only the one on the
  // other object.
  EXPECT_EQ(e.routineCount(), 1u);
  EXPECT_EQ(other.log.size(), 1u);
}

TEST_F(Routines, HandlesStayTrueThroughManyStartsAndStopsBetweenFrames) {
  std::vector<RoutineHandle> kept, stopped;
  std::vector<Runner*> owners;
  for (int i = 0; i < 300; ++i) {
    Runner& o = e.createObject("O" + std::to_string(i)).addComponent<Runner>();
    (i % 3 == 0 ? kept : stopped).push_back(o.startRoutine(o.forever("t")));
    owners.push_back(&o);
  }
  for (std::size_t i = 0; i < owners.size(); ++i)
    if (i % 3 != 0) owners[i]->stopAllRoutines();
  // These starts follow 200 stops, so if the engine reuses freed places, an old handle must not be
  // taken for one of the newcomers. The kept handles are now 100 + 100 = 200.
  for (int i = 0; i < 100; ++i) kept.push_back(r->startRoutine(r->forever("r")));
  EXPECT_EQ(e.routineCount(), kept.size());
  for (auto& h : kept) EXPECT_TRUE(e.isRunning(h));
  for (auto& h : stopped) EXPECT_FALSE(e.isRunning(h));
  e.step();
  EXPECT_EQ(r->log.size(), 100u);
}

TEST_F(Routines, DelayedCallsRunEarliestFirstAndBelongToTheirOwner) {
  auto& other = e.createObject("Other").addComponent<Runner>();
  std::vector<std::string> ran;
  r->invoke([&] { ran.push_back("r0.2"); }, 0.2f, "Tick");
  other.invoke([&] { ran.push_back("o0.1"); }, 0.1f, "Tick");
  other.invoke([&] { ran.push_back("o0.2"); }, 0.2f, "Tock");
  r->invoke(
      [&] {
        ran.push_back("r0.1");
        other.cancelInvoke("Tock");  // a later call of the same frame
      },
      0.1f, "Cancel");
  r->cancelInvoke("Tick");
  EXPECT_FALSE(r->isInvoking("Tick"));
  EXPECT_TRUE(other.isInvoking("Tick"));
  e.runFor(0.5);
  // Both calls at 0.1 s run in the order they were scheduled. The "r0.2" call was cancelled before
  // the run, and "o0.2" by the callback at 0.1 s, before it came due.
  EXPECT_THAT(ran, ElementsAre("o0.1", "r0.1"));
}

TEST_F(Routines, ManyCancelledCallsLeaveTheRestOnTime) {
  std::vector<Runner*> owners;
  int ran = 0;
  for (int i = 0; i < 200; ++i) {
    Runner& o = e.createObject("O" + std::to_string(i)).addComponent<Runner>();
    o.invoke([&ran] { ++ran; }, 0.05f * static_cast<float>(i % 10 + 1), "Later");
    owners.push_back(&o);
  }
  // Keeps every fourth owner, 50 in all. Their i % 10 is 0, 2, 4, 6 or 8, ten of each, so the
  // calls fall due at 0.05, 0.15, 0.25, 0.35 and 0.45 s: three groups by 0.3 s and the other two
  // by 0.6 s.
  for (std::size_t i = 0; i < owners.size(); ++i)
    if (i % 4 != 0) owners[i]->cancelInvoke();
  e.runFor(0.3);
  EXPECT_EQ(ran, 30);  // of the 50 kept, the ones due by 0.3 s
  e.runFor(0.3);
  EXPECT_EQ(ran, 50);
}

}  // namespace
