/*
 * Loads, replaces and unloads scenes built in code, and checks the order in which their components
 * are called back. The components write into one shared list, which the fixture empties after
 * loading First, so that a test sees only what its own actions cause. Most effects wait for a
 * frame to run, so the number of `step()` calls between an action and its check is part of what is
 * tested.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/recorder.h"

using namespace vantor;
using vantor::test::Calls;
using vantor::test::Recorder;
using ::testing::ElementsAre;

namespace {

// Both scenes leave the file path empty and give a function that builds their objects. Second has
// index 1, which the tests also use to load it.
struct Scenes : ::testing::Test {
  Engine e;
  Calls calls;
  void SetUp() override {
    e.setSceneList({
        {"First", {}, [this](Engine& en) { en.createObject("InFirst").addComponent<Recorder>("F", &calls); }},
        {"Second", {}, [this](Engine& en) { en.createObject("InSecond").addComponent<Recorder>("S", &calls); }},
    });
    ASSERT_TRUE(e.loadSceneNow("First"));
    calls.clear();
  }
};

TEST_F(Scenes, SynchronousLoadLetsTheCallerFinishThenReplacesAtEndOfFrame) {
  auto& driver = e.findFirst<Recorder>()->object();
  auto& d = driver.addComponent<Recorder>("D", &calls, false);
  // Gets the first frame's callbacks out of the way, so that the hook acts in frame 2 and the list
  // holds that frame alone.
  e.step();
  calls.clear();
  d.onFrameHook = [&](Recorder& self) {
    // The hook runs on each frame, so without this test it would ask for the scene again in later
    // ones.
    if (self.engine().frameCount() != 2) return;
    self.engine().loadScene("Second");
    self.rec("afterLoadCall");
  };
  e.step();
  // The caller's own entry comes first, so `loadScene` returned before anything was unloaded. Both
  // components are disabled before either is destroyed, and the new scene is created only after
  // that.
  EXPECT_THAT(calls, ElementsAre("D.afterLoadCall", "F.onDisable", "D.onDisable", "F.onDestroy", "D.onDestroy",
                                 "S.onCreate", "S.onEnable"));
  EXPECT_EQ(e.activeSceneName(), "Second");
  EXPECT_EQ(e.activeSceneIndex(), 1);
  EXPECT_EQ(e.find("InFirst"), nullptr);
  EXPECT_NE(e.find("InSecond"), nullptr);
  EXPECT_FLOAT_EQ(e.timeSinceLevelLoad(), 0.0f);
}

// The first `step()` leaves the old scene active and the second swaps it, whereas a plain
// `loadScene` swaps at the end of the frame in which it is asked for.
TEST_F(Scenes, AsynchronousLoadIsDoneAtTheEarliestOneFrameLater) {
  auto op = e.loadSceneAsync("Second");
  EXPECT_FALSE(op->isDone());
  e.step();
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(e.activeSceneName(), "First");
  e.step();
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->succeeded());
  EXPECT_EQ(e.activeSceneName(), "Second");
}

TEST_F(Scenes, KeptObjectsSurviveLoadsAndAreFound) {
  auto& keep = e.createObject("Keeper");
  keep.keepAcrossLoads();
  keep.addComponent<Recorder>("K", &calls);
  calls.clear();
  e.loadScene(1);
  e.step();
  EXPECT_NE(e.find("Keeper"), nullptr);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "K.onDestroy"), 0);
  EXPECT_EQ(e.findAll<Recorder>().size(), 2u);  // the kept one and the new scene's
}

TEST_F(Scenes, ObjectDestroyedWhileItsSceneLoadsNeverStarts) {
  // The object is inactive while the component is added, which holds back onCreate until the hook
  // is in place. Activating it then runs onCreate, which destroys the object in the middle of the
  // load.
  e.setSceneList({{"Dup", {}, [this](Engine& en) {
                     auto& o = en.createObject("Dup");
                     o.setActive(false);
                     auto& r = o.addComponent<Recorder>("D", &calls);
                     r.onCreateHook = [](Recorder& self) { self.engine().destroy(self.object()); };
                     o.setActive(true);
                   }}});
  e.loadScene("Dup");
  // The first step brings the scene in, and the second gives a wrongly surviving component the
  // chance to start.
  e.step();
  e.step();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "D.onStart"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "D.onDestroy"), 1);
}

// The list has two scenes, so index 7 is out of range just as the name is unknown.
TEST_F(Scenes, UnknownSceneIsLoggedAndChangesNothing) {
  EXPECT_FALSE(e.loadScene("Nowhere"));
  EXPECT_FALSE(e.loadScene(7));
  e.step();
  EXPECT_EQ(e.activeSceneName(), "First");
  EXPECT_TRUE(e.log().contains("Nowhere"));
}

TEST_F(Scenes, PostedWorkRunsOnTheMainThreadAtTheStartOfTheNextFrame) {
  std::thread::id mainId = std::this_thread::get_id(), ranOn;
  int ran = 0;
  std::thread t([&] {
    for (int i = 0; i < 100; ++i)
      e.post([&] {
        ranOn = std::this_thread::get_id();
        ++ran;
      });
  });
  // Joining first means all 100 calls are queued before the frame, and that `ran` can be read here
  // without a race. One step must then run the whole queue.
  t.join();
  EXPECT_EQ(ran, 0);
  e.step();
  EXPECT_EQ(ran, 100);
  EXPECT_EQ(ranOn, mainId);
}

TEST_F(Scenes, TemplateMadeInCodeIsCopiedAtAPose) {
  e.addTemplate({"Kit", "", {}, [this](Engine& en) -> SceneObject& {
                   auto& o = en.createObject("Kit");
                   o.addComponent<Recorder>("Kit", &calls);
                   return o;
                 }});
  SceneObject* copy = e.instantiate(e.findTemplate("Kit"), {0, 3, 0}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), (Vec3{0, 3, 0}));
  // Exactly one onCreate shows that adding the template built nothing by itself; its function ran
  // for the copy.
  EXPECT_THAT(calls, ElementsAre("Kit.onCreate", "Kit.onEnable"));
}

}  // namespace
