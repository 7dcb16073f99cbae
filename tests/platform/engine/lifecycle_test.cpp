/*
 * Checks the order in which the engine calls its components and how objects become active, are
 * found and are destroyed. Most tests attach Recorder components that write "name.callback" lines
 * into one shared list, change the scene, run frames by hand with step(), runFrames() or runFor(),
 * and compare the list with the expected order. Activation and enabling call back at once, onStart
 * and onFrame wait for a step, and destruction waits for the end of a frame. Further tests cover
 * the clocks, physics steps, timing figures, lookups by type and transforms. Compile-time checks
 * at the end keep the engine's internal calls closed to outside code.
 */
#include <algorithm>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/recorder.h"
#include "platform/engine/scene_loader.h"

using namespace vantor;
using vantor::test::Calls;
using vantor::test::Recorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

struct Lifecycle : ::testing::Test {
  Engine e;
  // The Recorders hold a pointer to this list, so a test clears it in place to look at one frame
  // alone.
  Calls calls;
};

TEST_F(Lifecycle, CreateEnableStartFrameOrderAcrossComponentsAndChildren) {
  // Built in code: each addComponent on an active object runs onCreate, onEnable at once.
  auto& parent = e.createObject("P");
  auto& child = e.createObject("C", &parent.transform());
  // The last argument makes the Recorder write down its onFrame calls. Without it onFrame still
  // runs, and so does its hook, but leaves no line.
  parent.addComponent<Recorder>("A", &calls, true);
  parent.addComponent<Recorder>("B", &calls, true);
  child.addComponent<Recorder>("C", &calls, true);
  EXPECT_THAT(calls, ElementsAre("A.onCreate", "A.onEnable", "B.onCreate", "B.onEnable", "C.onCreate", "C.onEnable"));
  calls.clear();
  e.step();
  // The starts of all three come before the first onFrame, so a component can rely in onFrame on
  // what the others set up in onStart.
  EXPECT_THAT(calls, ElementsAre("A.onStart", "B.onStart", "C.onStart", "A.onFrame", "B.onFrame", "C.onFrame"));
  calls.clear();
  e.step();
  EXPECT_THAT(calls, ElementsAre("A.onFrame", "B.onFrame", "C.onFrame"));
}

TEST_F(Lifecycle, InactiveObjectWaitsForItsFirstActivation) {
  auto& o = e.createObject("O");
  // Inactive before the component is added, so that even onCreate is held back.
  o.setActive(false);
  auto& r = o.addComponent<Recorder>("R", &calls, true);
  e.runFrames(2);
  EXPECT_TRUE(calls.empty());
  o.setActive(true);
  // No step in between: setActive(true) itself runs both callbacks.
  EXPECT_THAT(calls, ElementsAre("R.onCreate", "R.onEnable"));
  // Off and on again before the first step: onCreate is not repeated, and onStart still comes
  // once, with the next step.
  o.setActive(false);
  o.setActive(true);
  e.step();
  EXPECT_THAT(calls, ElementsAre("R.onCreate", "R.onEnable", "R.onDisable", "R.onEnable", "R.onStart", "R.onFrame"));
  EXPECT_TRUE(r.isActiveAndEnabled());
}

TEST_F(Lifecycle, InactiveParentKeepsChildInactive) {
  auto& parent = e.createObject("P");
  auto& child = e.createObject("C", &parent.transform());
  parent.setActive(false);
  child.addComponent<Recorder>("C", &calls);
  // The child's own flag was not touched; its parent alone keeps it inactive, and so holds back
  // the callbacks of a component added to it.
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(calls.empty());
  parent.setActive(true);
  EXPECT_THAT(calls, ElementsAre("C.onCreate", "C.onEnable"));
  parent.setActive(false);
  EXPECT_THAT(calls.back(), "C.onDisable");
}

TEST_F(Lifecycle, DisabledComponentIsCreatedButNotEnabledOrStarted) {
  auto& o = e.createObject("O");
  // The object is inactive while the component is added, which gives time to disable the component
  // before any callback has run.
  o.setActive(false);
  auto& r = o.addComponent<Recorder>("R", &calls, true);
  r.setEnabled(false);
  o.setActive(true);
  e.runFrames(2);
  EXPECT_THAT(calls, ElementsAre("R.onCreate"));
  r.setEnabled(true);
  e.step();
  EXPECT_THAT(calls, ElementsAre("R.onCreate", "R.onEnable", "R.onStart", "R.onFrame"));
}

TEST_F(Lifecycle, ObjectActivatedMidFrameStartsNextFrameAndSkipsThisFrame) {
  auto& late = e.createObject("Late");
  late.setActive(false);
  late.addComponent<Recorder>("L", &calls, true);
  auto& driver = e.createObject("Driver");
  auto& d = driver.addComponent<Recorder>("D", &calls, true);
  e.step();
  calls.clear();
  d.onFrameHook = [&](Recorder&) {
    // The count already includes the frame being run, so the second step sees 2.
    if (e.frameCount() == 2) late.setActive(true);
  };
  e.step();
  EXPECT_THAT(calls, ElementsAre("D.onFrame", "L.onCreate", "L.onEnable"));
  calls.clear();
  e.step();
  // Late's object was made first, but its component was enabled after the driver's, so its onFrame
  // comes second.
  EXPECT_THAT(calls, ElementsAre("L.onStart", "D.onFrame", "L.onFrame"));
}

TEST_F(Lifecycle, DestroyHappensAtEndOfFrameAndEmptiesHandles) {
  auto& o = e.createObject("O");
  auto& child = e.createObject("Child", &o.transform());
  auto& r = o.addComponent<Recorder>("R", &calls, true);
  child.addComponent<Recorder>("K", &calls);
  Ref<SceneObject> ro(&o), rc(&child);
  Ref<Recorder> rr(&r);
  e.step();
  calls.clear();
  r.onFrameHook = [&](Recorder& self) {
    // Only marks the object: the rest of onFrame still runs on a whole component, as the next line
    // records.
    self.engine().destroy(self.object());
    self.rec("afterDestroyCall");
  };
  e.step();
  // At the end of the frame the whole tree is disabled first, parent before child, and only then
  // destroyed, so an onDisable can still reach the others.
  EXPECT_THAT(calls, ElementsAre("R.onFrame", "R.afterDestroyCall", "R.onDisable", "K.onDisable", "R.onDestroy",
                                 "K.onDestroy"));
  // `o`, `child` and `r` are plain references to destroyed things by now; only the Refs may still
  // be asked.
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rr);
  EXPECT_EQ(e.find("O"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyCountsAsPresentUntilTheFrameItIsDue) {
  auto& o = e.createObject("O");
  auto& child = e.createObject("C", &o.transform());
  auto& r = child.addComponent<Recorder>("R", &calls);
  std::vector<bool> seen;  // what the child's component sees of itself, each frame
  r.onFrameHook = [&](Recorder& self) { seen.push_back(self.isBeingDestroyed()); };
  Ref<SceneObject> ro(&o);
  e.destroy(o, 0.5f);
  EXPECT_FALSE(o.isBeingDestroyed());
  e.runFor(0.45);
  EXPECT_TRUE(ro);
  EXPECT_FALSE(child.isBeingDestroyed());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 0);
  // Takes the time from 0.45 to 0.55 seconds, past the 0.5 at which the object is due.
  e.runFor(0.1);
  EXPECT_FALSE(ro);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(seen.back());  // the last frame it lived, its destruction was due
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 1);
}

TEST_F(Lifecycle, TheEarliestDestroyAskedForCountsAndAComponentGoesAlone) {
  auto& o = e.createObject("O");
  auto& a = o.addComponent<Recorder>("A", &calls);
  auto& b = o.addComponent<Recorder>("B", &calls);
  e.destroy(a);
  EXPECT_TRUE(a.isBeingDestroyed());
  EXPECT_FALSE(b.isBeingDestroyed());
  EXPECT_FALSE(o.isBeingDestroyed());
  // A destruction five seconds away does not mark anything yet. The call with no delay after it
  // moves the time forward, and B is marked along with its object.
  e.destroy(o, 5.0f);
  EXPECT_FALSE(b.isBeingDestroyed());
  e.destroy(o, 0.0f);
  EXPECT_TRUE(b.isBeingDestroyed());
  EXPECT_TRUE(o.isBeingDestroyed());
}

TEST_F(Lifecycle, DestroyComponentAloneKeepsObject) {
  auto& o = e.createObject("O");
  auto& r = o.addComponent<Recorder>("R", &calls);
  Ref<Recorder> rr(&r);
  e.destroy(r);
  e.step();
  EXPECT_FALSE(rr);
  EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
  // Destroyed before its first step, the component still gets onStart, because the removal waits
  // for the end of that frame.
  EXPECT_THAT(calls, ElementsAre("R.onCreate", "R.onEnable", "R.onStart", "R.onDisable", "R.onDestroy"));
}

TEST_F(Lifecycle, StableFrameOrderSurvivesRemovalsDuringThePass) {
  std::vector<Recorder*> rs;
  for (int i = 0; i < 5; ++i) rs.push_back(&e.createObject("O").addComponent<Recorder>(std::to_string(i), &calls, true));
  e.step();
  calls.clear();
  // Component 1 disables component 3 in the middle of the pass. onDisable runs at once, 3 is left
  // out of the same pass, and 2 and 4 keep their places.
  rs[1]->onFrameHook = [&](Recorder&) { rs[3]->setEnabled(false); };
  e.step();
  EXPECT_THAT(calls, ElementsAre("0.onFrame", "1.onFrame", "3.onDisable", "2.onFrame", "4.onFrame"));
}

class Physics : public Component {
 public:
  int steps = 0;
  void onPhysicsStep() override { ++steps; }
};

TEST_F(Lifecycle, PhysicsStepsFollowGameTimeAndStopAtTimeScaleZero) {
  auto& p = e.createObject("P").addComponent<Physics>();
  e.runFor(1.0);
  // 50 steps to a second of game time. The margin of one allows for a step that falls on the edge
  // of the span.
  EXPECT_NEAR(p.steps, 50, 1);
  e.setTimeScale(0);
  int before = p.steps;
  e.runFor(1.0);
  EXPECT_EQ(p.steps, before);
  e.setTimeScale(2);
  e.runFor(0.5);
  // Half a second at double speed is one second of game time, so 50 steps again.
  EXPECT_NEAR(p.steps - before, 50, 1);
}

TEST_F(Lifecycle, ProfileCountsFramesAndTimesStepsOnlyWhileOn) {
  e.createObject("S").addComponent<Recorder>("S", &calls, true);
  auto total = [&] {
    std::uint64_t sum = 0;
    for (auto n : e.profile().nanos) sum += n;
    return sum;
  };
  e.runFrames(2);
  EXPECT_EQ(total(), 0u);  // off by default
  e.setProfiling(true);
  e.runFrames(3);
  // Frames are counted whether profiling is on or not, 2 + 3 = 5; only the nanoseconds need it on.
  EXPECT_EQ(e.profile().frames, 5u);
  std::uint64_t on = total();
  EXPECT_GT(on, 0u);
  e.setProfiling(false);
  e.runFrames(2);
  EXPECT_EQ(total(), on);
}

// Every kind of callback a component gets in a frame, to be timed under its class.
struct Busy : Component {
  void onFrame() override {}
  void onPhysicsStep() override {}
  // Waits for the next frame without end, which gives one resumed step in each frame after the
  // start.
  Routine tick() {
    while (true) co_await nextFrame();
  }
  void onStart() override {
    startRoutine(tick());
    // Runs once, 0.05 seconds after the start in frame 1, which falls within the timed frames 3 to
    // 5.
    invoke([] {}, 0.05f);
  }
};
struct Idle : Component {
  void onFrame() override {}
};

TEST_F(Lifecycle, ClassTimingCountsEveryCallbackUnderItsClassOnlyWhileOn) {
  // Only Busy is registered. Idle has no registered name, so the check on it below merely looks
  // for "Idle" within the name.
  e.registry().add<Busy>();
  e.createObject("B").addComponent<Busy>();
  e.createObject("I").addComponent<Idle>();
  e.runFrames(2);  // starts (and Idle's physics step found empty), untimed
  EXPECT_TRUE(e.classTimes().empty());
  e.setClassTiming(true);
  e.runFrames(3);  // frames 3 to 5: 3 physics steps, 3 routine steps, the delayed call
  e.setClassTiming(false);
  e.runFrames(2);
  auto times = e.classTimes();
  ASSERT_EQ(times.size(), 2u);
  auto busy = std::find_if(times.begin(), times.end(), [](const ClassTime& t) { return t.name == "Busy"; });
  ASSERT_NE(busy, times.end()) << "a registered class goes by its registered name";
  EXPECT_EQ(busy->calls, 3u + 3u + 3u + 1u);
  // The order of the two entries is not relied on: whichever is not Busy is Idle.
  auto idle = times[busy == times.begin() ? 1 : 0];
  EXPECT_EQ(idle.calls, 3u);
  EXPECT_NE(idle.name.find("Idle"), std::string::npos);
}

TEST_F(Lifecycle, ClocksAndTimeScale) {
  e.runFrames(60);
  EXPECT_NEAR(e.time(), 1.0f, 1e-4f);
  EXPECT_NEAR(e.unscaledTime(), 1.0f, 1e-4f);
  e.setTimeScale(0.5f);
  e.step();
  // A frame is 1/60 second of real time, so half speed gives 1/120 of game time.
  EXPECT_NEAR(e.deltaTime(), 1.0f / 120, 1e-6f);
  EXPECT_NEAR(e.unscaledDeltaTime(), 1.0f / 60, 1e-6f);
  EXPECT_EQ(e.frameCount(), 61u);
  e.step(5.0);  // a long stall is capped for game time, not for real time
  // The cap comes before the scale: the 5 seconds are cut to kMaxDeltaTime and then halved.
  EXPECT_NEAR(e.deltaTime(), Engine::kMaxDeltaTime * 0.5f, 1e-6f);
  EXPECT_NEAR(e.unscaledDeltaTime(), 5.0f, 1e-6f);
}

class Base : public Component {};
class Derived : public Base {};

TEST_F(Lifecycle, FindingByTypeExactClassNameTagAndHierarchy) {
  auto& a = e.createObject("A");
  auto& b = e.createObject("B", &a.transform());
  auto& c = e.createObject("C", &b.transform());
  b.setTag("GameMaster");
  auto& d = c.addComponent<Derived>();
  // Lookups by type take derived classes too; isExactly is the test that tells the two apart.
  EXPECT_EQ(e.findFirst<Base>(), &d);
  EXPECT_TRUE(isExactly<Derived>(&d));
  EXPECT_FALSE(isExactly<Base>(&d));
  EXPECT_EQ(e.find("C"), &c);
  EXPECT_EQ(e.find("A/B/C"), &c);
  EXPECT_EQ(e.findWithTag("GameMaster"), &b);
  EXPECT_EQ(a.getComponentInChildren<Base>(), &d);
  // The search upwards begins at the object itself, so C finds its own component; B, one level
  // higher, does not look down to it.
  EXPECT_EQ(c.getComponentInParent<Base>(), &d);
  EXPECT_EQ(b.getComponentInParent<Derived>(), nullptr);
  // C now holds d, plain and second, in that order. With d ruled out, the first Base is plain and
  // the first Derived is second.
  auto& plain = c.addComponent<Base>();
  auto& second = c.addComponent<Derived>();
  EXPECT_EQ(c.getComponentWhere<Base>([&](Base& x) { return &x != &d; }), &plain);  // in the object's order
  EXPECT_EQ(c.getComponentWhere<Derived>([&](Derived& x) { return &x != &d; }), &second);
  EXPECT_EQ(c.getComponentWhere<Base>([](Base&) { return false; }), nullptr);
  b.setActive(false);
  EXPECT_EQ(e.findFirst<Base>(), nullptr);
  EXPECT_EQ(e.find("C"), nullptr);
  // Unlike find(), findByPath() also reaches objects that are inactive, here C under the inactive
  // B.
  EXPECT_EQ(e.findByPath("A/B/C"), &c);
  EXPECT_EQ(a.getComponentInChildren<Base>(), nullptr);
  EXPECT_EQ(a.getComponentInChildren<Base>(true), &d);
}

// findFirst keeps its answer until the structure changes: after every kind
// of change, in a long run of them, it answers as a fresh walk does.
TEST_F(Lifecycle, FindFirstAnswersAsAWalkAfterEveryChange) {
  // The fixed seed repeats the same run of changes, so the step number in a failure message leads
  // back to the same state.
  std::mt19937 rng(7);
  // Gives 0 to n - 1, both ends included; n must be at least 1, as n - 1 would wrap round for 0.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  std::vector<Ref<SceneObject>> objects;
  auto live = [&] {
    std::vector<SceneObject*> out;
    // A Ref is empty once its object is gone, and objects already marked are left out, so no
    // change is made to something on its way out.
    for (auto& r : objects)
      if (SceneObject* o = r.get(); o && !o->isBeingDestroyed()) out.push_back(o);
    return out;
  };
  // The yardstick: a plain walk that keeps nothing between calls. The pointer argument only
  // carries the type T, and the callback returns false, which ends the walk, at the first object
  // that has a T.
  auto walk = [&]<class T>(T*) {
    T* found = nullptr;
    e.forEachActive([&](SceneObject& o) { return !(found = o.getComponent<T>()); });
    return found;
  };
  for (int i = 0; i < 6; ++i) objects.emplace_back(&e.createObject("O"));
  for (int step = 0; step < 400; ++step) {
    auto all = live();
    SceneObject& o = *all[pick(all.size())];
    switch (pick(7)) {
      case 0: objects.emplace_back(&e.createObject("O", pick(2) ? &o.transform() : nullptr)); break;
      // One in three new components is disabled. The cast gives both branches the type Base&, so
      // that setEnabled() can follow the choice.
      case 1: (pick(2) ? static_cast<Base&>(o.addComponent<Derived>()) : o.addComponent<Base>()).setEnabled(pick(3) > 0); break;
      case 2: o.setActive(!o.activeSelf()); break;
      case 3: {
        SceneObject& to = *all[pick(all.size())];
        // An object may not go below itself or its own descendants, which would close a loop. One
        // move in four makes it a root.
        if (&to != &o && !to.transform().isChildOf(o.transform())) o.transform().setParent(pick(4) ? &to.transform() : nullptr);
        break;
      }
      case 4:
        if (Base* b = o.getComponent<Base>()) e.destroy(*b);
        break;
      case 5:
        if (all.size() > 4) e.destroy(o);
        break;
      case 6: e.step(); break;
    }
    // Compared after each single change, so an answer kept too long shows up at the change that
    // should have dropped it.
    ASSERT_EQ(e.findFirst<Base>(), walk(static_cast<Base*>(nullptr))) << "after step " << step;
    ASSERT_EQ(e.findFirst<Derived>(), walk(static_cast<Derived*>(nullptr))) << "after step " << step;
  }
}

TEST_F(Lifecycle, TransformsComposeThroughParents) {
  auto& a = e.createObject("A");
  auto& b = e.createObject("B", &a.transform());
  a.transform().setPosition({1, 0, 0});
  a.transform().setRotation(Quat::euler(0, 90, 0));
  b.transform().setLocalPosition({0, 0, 2});
  Vec3 p = b.transform().position();
  // A's turn of 90 degrees about y takes the child's 2 along z to 2 along x, and A's own position
  // adds 1: x = 1 + 2 = 3, z = 0.
  EXPECT_NEAR(p.x, 3, 1e-5);
  EXPECT_NEAR(p.z, 0, 1e-5);
  b.transform().setParent(nullptr);  // keeps the world pose
  EXPECT_NEAR(b.transform().position().x, 3, 1e-5);
  EXPECT_NEAR(b.transform().eulerAngles().y, 90, 1e-3);
  Vec3 f = b.transform().forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
}

}  // namespace

// The plumbing that skips or drives the callbacks is out of reach of game code.
template <class E>
concept StagesObjects = requires(E& e, SceneObject& o) {
  // Outside the classes' own code, a call to a private member makes the requirement false instead
  // of stopping the build. That works only because the type is a template parameter.
  e.newObject(std::string{}, false);
  e.activateTree(o);
};
template <class E>
concept DrivesCallbacks = requires(E& e, Component& c) { e.componentAttached(c); };
template <class L>
concept FlipsFlagsQuietly = requires(SceneObject& o, Component& c) {
  L::setActiveSelf(o, false);
  L::setEnabledFlag(c, false);
};
// These would also pass if a function named in the concepts no longer existed, so a rename in the
// engine or the loader has to be carried over to the concepts.
static_assert(!StagesObjects<Engine>);
static_assert(!DrivesCallbacks<Engine>);
static_assert(!FlipsFlagsQuietly<SceneLoader>);
