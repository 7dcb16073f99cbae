// Systems run in the places they declare, never in the order they were made.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/recorder.h"

using namespace vantor;
using vantor::test::Calls;
using vantor::test::Recorder;
using ::testing::ElementsAre;

namespace {

// Every system records into the engine's log, so one list shows the whole frame.
template <SystemStep Step, int Order, const char* Name>
class Probe : public EngineSystem {
 public:
  // The place is part of the type, so each alias below is a system of its own with a fixed step,
  // order and name.
  static constexpr SystemPlace kPlace{Step, Order, Name};
  explicit Probe(Engine& e) : engine_(e) {}
  void run() override { engine_.log().info(std::string(Name) + ".run"); }
  void beforeSceneUnload() override { engine_.log().info(std::string(Name) + ".unload"); }
  void afterSceneLoad() override { engine_.log().info(std::string(Name) + ".load"); }

 protected:
  // Protected and not private because Maker, further down, makes another system through it.
  Engine& engine_;
};

// Named arrays, because a string literal cannot be a template argument; these have static storage
// and can.
constexpr char kScript[] = "script", kSnapshot[] = "snapshot", kUi[] = "ui", kWorld[] = "world", kSound[] = "sound",
               kPaths[] = "paths";
using Script = Probe<SystemStep::Input, 10, kScript>;
using Snapshot = Probe<SystemStep::Input, 20, kSnapshot>;
using Ui = Probe<SystemStep::Input, 30, kUi>;
using World = Probe<SystemStep::Physics, 10, kWorld>;
using Sound = Probe<SystemStep::Late, 10, kSound>;
using Paths = Probe<SystemStep::Service, 10, kPaths>;

// Makes the systems in the given order, runs one frame with one physics step
// and a scene change, and returns what ran.
std::vector<std::string> frameWith(const std::vector<int>& makeOrder) {
  // A fixed frame time keeps the result independent of how fast the machine is: each frame has
  // exactly one physics step, seen as one "world.run".
  EngineConfig config;
  config.fixedRealDt = 0.02;
  Engine e(config);
  for (int i : makeOrder) {
    // The numbers follow the expected order of the systems, with the service last, so {0, 1, 2, 3,
    // 4, 5} makes them in the order they belong in.
    switch (i) {
      case 0: e.system<Script>(); break;
      case 1: e.system<Snapshot>(); break;
      case 2: e.system<Ui>(); break;
      case 3: e.system<World>(); break;
      case 4: e.system<Sound>(); break;
      case 5: e.system<Paths>(); break;
    }
  }
  e.setSceneList({{"A", {}, [](Engine&) {}}});
  // The hook logs from a component's frame call, which shows where the scene's own code falls:
  // after physics and before the late systems.
  e.createObject("Frame").addComponent<Recorder>("Frame", nullptr, true).onFrameHook = [&](Recorder&) {
    e.log().info("onFrame");
  };
  e.step();
  e.loadSceneNow("A");
  return e.log().texts();
}

TEST(SystemOrder, HoldsWhateverTheOrderTheSystemsWereMadeIn) {
  std::vector<int> order{0, 1, 2, 3, 4, 5};
  const auto expected = frameWith(order);
  // Pins the order itself; the loop below only compares against it. Paths is in the Service step,
  // so it has no "run" in the frame, but it is still told of the scene change, after the others.
  EXPECT_THAT(expected, ElementsAre("script.run", "snapshot.run", "ui.run", "world.run", "onFrame", "sound.run",
                                    "script.unload", "snapshot.unload", "ui.unload", "world.unload", "sound.unload",
                                    "paths.unload", "script.load", "snapshot.load", "ui.load", "world.load",
                                    "sound.load", "paths.load"));
  // next_permutation stops after the last order in sorting sequence, so it visits all of them only
  // because the list starts sorted: 720 orders, of which the first was run above.
  while (std::next_permutation(order.begin(), order.end()))
    ASSERT_EQ(frameWith(order), expected) << "made in order " << ::testing::PrintToString(order);
}

// A system made by another while it runs starts with the next pass.
constexpr char kLate[] = "late", kMaker[] = "maker";
using Late = Probe<SystemStep::Input, 5, kLate>;
// Its order 1 comes before Late's 5 in the same step, so Late would still have its turn in the
// current pass if new systems joined at once.
class Maker : public Probe<SystemStep::Input, 1, kMaker> {
 public:
  using Probe::Probe;
  void run() override {
    Probe::run();
    engine_.system<Late>();
  }
};

TEST(SystemOrder, ASystemMadeDuringAPassJoinsTheNextOne) {
  Engine e;
  e.system<Maker>();
  e.step();
  // Late exists by now but has not run.
  EXPECT_THAT(e.log().texts(), ElementsAre("maker.run"));
  e.step();
  // In the second frame Late runs at its own place, after Maker.
  EXPECT_THAT(e.log().texts(), ElementsAre("maker.run", "maker.run", "late.run"));
}

TEST(SystemOrder, TheProfileNamesWhatItTimes) {
  Engine e;
  // Made in the wrong order on purpose: the times below have to come in running order, with the
  // input system first.
  e.system<Sound>();
  e.system<Script>();
  e.setProfiling(true);
  e.runFrames(2);
  auto times = e.systemTimes();
  // Two frames were run, but there is one entry for each system and not one for each run.
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0].name, "script");
  EXPECT_EQ(times[0].step, SystemStep::Input);
  EXPECT_EQ(times[1].name, "sound");
  EXPECT_STREQ(FrameProfile::label(FrameProfile::Input), "input systems");
  EXPECT_STREQ(FrameProfile::label(FrameProfile::Late), "late systems");
  EXPECT_STREQ(FrameProfile::label(FrameProfile::Invokes), "delayed calls");
}

}  // namespace
