/*
 * Drives six small components that place, turn, scale, move or remove their object through a real
 * Engine and checks the resulting transforms and object lookups. The fixture puts a child under a
 * parent with a non-trivial pose, and most tests configure a component on the inactive child so
 * that its first activation sees the final fields. From there they switch the child off and on, or
 * step frames, and read the outcome. The last test loads the same components from a JSON scene
 * instead of building them in code.
 */
#include <gtest/gtest.h>

#include <functional>

#include "support/test_support.h"
#include "util/transform_utilities.h"
#include "util/util_classes.h"

using namespace vantor;

namespace {

// The tolerance is absolute and applies to each axis separately. The wrapping macro is variadic
// because the commas inside a braced vector such as {1, 2, 3} would otherwise split it into
// several macro arguments.
void expectNearAt(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Names the caller's line when a component is off.
#define EXPECT_VEC3_NEAR(...)   \
  do {                          \
    SCOPED_TRACE("vector");     \
    expectNearAt(__VA_ARGS__);  \
  } while (0)

// A child under a parent that is moved, turned and scaled.
struct Util : ::testing::Test {
  // Must stay the first member: members initialise in declaration order, and both references below
  // are obtained from this engine.
  Engine e;
  SceneObject& parent = e.createObject("Parent");
  SceneObject& child = e.createObject("Child", &parent.transform());
  void SetUp() override {
    // This pose keeps local and world values apart: a local offset is doubled and turned by a
    // quarter before 10, 0, 5 is added, so a component using the wrong space fails the checks.
    parent.transform().setPosition({10, 0, 5});
    parent.transform().setRotation(Quat::euler(0, 90, 0));
    parent.transform().setLocalScale({2, 2, 2});
  }
  // Adds T to the inactive child, configures it, then activates the child.
  template <class T>
  T& attach(const std::function<void(T&)>& configure) {
    // T cannot be deduced from a lambda passed as std::function, so callers name it explicitly.
    child.setActive(false);
    T& c = child.addComponent<T>();
    configure(c);
    child.setActive(true);
    return c;
  }
};

TEST_F(Util, PositionReseterSetsTheLocalOrWorldPositionOnEveryActivation) {
  auto& r = attach<PositionReseter>([](auto& c) { c.startingPosition = {1, 2, 3}; });
  EXPECT_VEC3_NEAR(child.transform().localPosition(), {1, 2, 3});

  r.LocalTransform = false;
  child.setActive(false);
  child.setActive(true);
  EXPECT_VEC3_NEAR(child.transform().position(), {1, 2, 3});

  // The child already stands at the expected position, so it is moved away first; otherwise the
  // check would pass even if activation did nothing.
  child.transform().setPosition({-7, -7, -7});
  child.setActive(false);
  child.setActive(true);
  EXPECT_VEC3_NEAR(child.transform().position(), {1, 2, 3});
}

TEST_F(Util, RotationResterSetsTheLocalOrWorldRotation) {
  auto& r = attach<RotationRester>([](auto& c) { c.startingRotation = {0, 45, 0}; });
  EXPECT_NEAR(angleBetween(child.transform().localRotation(), Quat::euler(0, 45, 0)), 0, 1e-2);
  r.LocalTransform = false;
  child.setActive(false);
  child.setActive(true);
  // With the parent turned by 90 degrees, a world yaw of 45 needs a local yaw of -45. The earlier
  // local yaw of 45 would give 135 here.
  EXPECT_NEAR(angleBetween(child.transform().rotation(), Quat::euler(0, 45, 0)), 0, 1e-2);
}

TEST_F(Util, ScaleReseterSetsTheLocalScale) {
  attach<ScaleReseter>([](auto& c) { c.startingScale = {3, 1, 0.5f}; });
  EXPECT_VEC3_NEAR(child.transform().localScale(), {3, 1, 0.5f});
  child.transform().setLocalScale({9, 9, 9});
  child.setActive(false);
  child.setActive(true);
  EXPECT_VEC3_NEAR(child.transform().localScale(), {3, 1, 0.5f});
}

TEST_F(Util, SelfDestroyWithLifeZeroRemovesTheObjectAtTheEndOfItsActivationFrame) {
  child.setActive(false);
  child.addComponent<SelfDestroy>();
  // Sits on the parent, which stays active, so the child is switched on in the middle of a frame
  // and the single step covers both activation and removal.
  struct Activator : Component {
    SceneObject* target = nullptr;
    void onFrame() override { target->setActive(true); }
  };
  parent.addComponent<Activator>().target = &child;
  e.step();
  EXPECT_EQ(e.findByPath("Parent/Child"), nullptr);
}

TEST_F(Util, SelfDestroyWaitsItsLifeOrKeepsTheObjectWhenSwitchedOff) {
  attach<SelfDestroy>([](auto& c) { c.Life = 1.0f; });
  e.runFor(0.9);
  ASSERT_NE(e.findByPath("Parent/Child"), nullptr);
  e.runFor(0.2);
  // Looks the object up by path because the child reference must not be used once the object is
  // gone.
  EXPECT_EQ(e.findByPath("Parent/Child"), nullptr);

  auto& keeper = e.createObject("Keeper");
  keeper.setActive(false);
  // Life keeps its default, which removed the child within one frame in the test above, so
  // surviving a full second is down to the switch.
  keeper.addComponent<SelfDestroy>().autoDestroy = false;
  keeper.setActive(true);
  e.runFor(1.0);
  EXPECT_NE(e.find("Keeper"), nullptr);
}

TEST_F(Util, SelfDestroySchedulesAgainOnEveryActivation) {
  attach<SelfDestroy>([](auto& c) { c.Life = 1.0f; });
  e.runFor(0.5);
  child.setActive(false);
  child.setActive(true);  // a second removal, due 1 s from now; the first still stands
  // This reaches 1.1 s, past the first removal at 1.0 s but short of the second at 1.5 s, so only
  // the first can have removed the child.
  e.runFor(0.6);
  EXPECT_EQ(e.findByPath("Parent/Child"), nullptr);
}

TEST_F(Util, SimpleMoveToCoversItsRateTimesTheFrameTimeOfTheRemainingWay) {
  // duration acts as a rate, not a length of time: each frame covers rate × frame time of what is
  // left, held between 0 and 1. For rate 2 and 0.1 s frames, 0.8 stays each time, and 0.8 cubed is
  // 0.512.
  struct Case {
    float duration;
    double frameTime;
    int frames;
    float remaining;  // fraction of the way still to go
  };
  const Case cases[] = {
      {0.0f, 1.0 / 60, 30, 1.0f},    // stays at StartingPoint
      {1.0f, 0.1, 1, 0.9f},          // 10 frames a second: 10 % of what is left per frame
      {1.0f, 0.1, 2, 0.81f},
      {2.0f, 0.1, 3, 0.512f},
      {20.0f, 0.1, 1, 0.0f},         // rate × frame time ≥ 1: lands in that frame
      {-5.0f, 0.1, 3, 1.0f},         // a negative rate clamps to standing still
  };
  for (const Case& c : cases) {
    Engine en;
    auto& o = en.createObject("Mover");
    o.setActive(false);
    auto& m = o.addComponent<SimpleMoveTo>();
    m.StartingPoint = {0, 0, 0};
    m.TargetPoint = {10, 0, -20};
    m.duration = c.duration;
    o.setActive(true);
    for (int i = 0; i < c.frames; ++i) en.step(c.frameTime);
    // The start is the origin, so the expected point is the covered share of the target: with 0.81
    // remaining, 0.19 of the way gives 1.9, 0, -3.8.
    EXPECT_VEC3_NEAR(o.transform().localPosition(), Vec3{10, 0, -20} * (1 - c.remaining), 1e-3f);
  }
}

TEST_F(Util, SimpleMoveToStartsOverOnEveryActivationAndFreezesWithTheGame) {
  auto& m = attach<SimpleMoveTo>([](auto& c) {
    c.StartingPoint = {1, 1, 1};
    c.TargetPoint = {1, 1, 11};
    c.duration = 1;
  });
  e.runFrames(30);
  EXPECT_GT(child.transform().localPosition().z, 1.5f);
  child.setActive(false);
  child.setActive(true);
  EXPECT_VEC3_NEAR(child.transform().localPosition(), m.StartingPoint);
  // At time scale 0 the frames still run, but none of them may carry the child off its start.
  e.setTimeScale(0);
  e.runFrames(10);
  EXPECT_VEC3_NEAR(child.transform().localPosition(), m.StartingPoint);
}

TEST_F(Util, SimpleRotateByTurnsAboutItsOwnAxesByTheSameStepEveryFrame) {
  child.transform().setLocalRotation(Quat::euler(90, 0, 0));  // its own up no longer points up
  // Captured before any turning, as the reference for every later check.
  Vec3 up = child.transform().up(), right = child.transform().right(), forward = child.transform().forward();
  child.addComponent<SimpleRotateBy>().rotation = {0, 90, 0};
  e.step(1.0 / 60);
  EXPECT_VEC3_NEAR(child.transform().up(), up);  // a quarter turn about its own up
  EXPECT_VEC3_NEAR(child.transform().forward(), right);
  e.step(0.3);  // a long frame turns by the same step
  EXPECT_VEC3_NEAR(child.transform().forward(), -forward);
  // Two more quarter turns make four, a full circle, which brings back the initial rotation.
  e.runFrames(2);
  EXPECT_NEAR(angleBetween(child.transform().localRotation(), Quat::euler(90, 0, 0)), 0, 1e-2);
}

TEST(UtilScenes, AllSixLoadFromSceneFilesByName) {
  test::TempDir dir;
  Engine e;
  // Needed before loading, so that the type names in the scene can be resolved to these classes.
  registerUtilClasses(e.registry());
  auto f = dir.write("u.json", R"({"objects": [{"name": "Thing", "components": [
      {"type": "PositionReseter", "startingPosition": [1, 2, 3], "LocalTransform": false},
      {"type": "RotationRester", "startingRotation": [0, 30, 0]},
      {"type": "ScaleReseter", "startingScale": [2, 2, 2]},
      {"type": "SelfDestroy", "autoDestroy": false, "Life": 4},
      {"type": "SimpleMoveTo", "StartingPoint": [0, 5, 0], "TargetPoint": [0, 6, 0], "duration": 3},
      {"type": "SimpleRotateBy", "rotation": [0, 1, 0]}]}]})");
  e.setSceneList({{"U", f, {}}});
  ASSERT_TRUE(e.loadSceneNow("U")) << e.log().texts().back();
  SceneObject* o = e.find("Thing");
  // LocalTransform and autoDestroy are set against their defaults in the scene, so reading false
  // shows that the file's values arrived.
  EXPECT_FALSE(o->getComponent<PositionReseter>()->LocalTransform);
  EXPECT_EQ(o->getComponent<RotationRester>()->startingRotation, (Vec3{0, 30, 0}));
  // Read from the transform rather than the component, which shows that loading also activated the
  // object.
  EXPECT_EQ(o->transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_FLOAT_EQ(o->getComponent<SelfDestroy>()->Life, 4);
  EXPECT_FALSE(o->getComponent<SelfDestroy>()->autoDestroy);
  EXPECT_EQ(o->transform().localPosition(), (Vec3{0, 5, 0}));  // SimpleMoveTo came last of the two
  EXPECT_FLOAT_EQ(o->getComponent<SimpleMoveTo>()->duration, 3);
  EXPECT_EQ(o->getComponent<SimpleRotateBy>()->rotation, (Vec3{0, 1, 0}));
}

}  // namespace
