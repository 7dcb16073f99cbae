// World poses kept per transform: every change up the chain shows at once,
// and watchers hear of each change once.

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine/engine.h"
#include "platform/engine/value.h"

using namespace vantor;

namespace {

// The world position worked out afresh from the local poses up the chain.
Vec3 chainPosition(const Transform& t, Vec3 local) {
  Vec3 p = t.localRotation() * scale(t.localScale(), local) + t.localPosition();
  return t.parent() ? chainPosition(*t.parent(), p) : p;
}
Quat chainRotation(const Transform& t) {
  return t.parent() ? (chainRotation(*t.parent()) * t.localRotation()).normalized() : t.localRotation();
}

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

struct Chain : ::testing::Test {
  Engine e;
  Transform& a = e.createObject("A").transform();
  Transform& b = e.createObject("B", &a).transform();
  Transform& c = e.createObject("C", &b).transform();
  Transform& other = e.createObject("Other").transform();

  void expectFresh() {
    for (Transform* t : {&a, &b, &c, &other}) {
      SCOPED_TRACE(t->object().name());
      expectNear(t->position(), chainPosition(*t, {}));
      expectNear(t->transformPoint({1, 2, 3}), chainPosition(*t, {1, 2, 3}));
      EXPECT_LT(angleBetween(t->rotation(), chainRotation(*t)), 1e-2f);
    }
  }
};

TEST_F(Chain, EveryChangeUpTheChainShowsInTheWorldPoses) {
  b.setLocalPosition({0, 0, 2});
  c.setLocalPosition({1, 0, 0});
  expectFresh();  // read once, so the later reads see kept poses
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"root moved", [&] { a.setPosition({5, 1, -2}); }},
      {"root turned", [&] { a.setRotation(Quat::euler(0, 90, 0)); }},
      {"root scaled unevenly", [&] { a.setLocalScale({2, 1, 0.5f}); }},
      {"middle turned about its own axes", [&] { b.rotate({30, 0, 10}); }},
      {"leaf moved in world space", [&] { c.setPosition({-3, 4, 7}); }},
      {"middle given a new parent, keeping its world pose", [&] { b.setParent(&other); }},
      {"new parent moved", [&] { other.setPositionAndRotation({0, 2, 0}, Quat::euler(0, -45, 0)); }},
      {"leaf taken to the root as it lies locally", [&] { c.setParent(nullptr, false); }},
      {"leaf put back under the root", [&] { c.setParent(&a, false); }},
      {"leaf looks at a point", [&] { c.lookAt({10, 0, 10}); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    expectFresh();
  }
  // Setting a world pose under a turned, unevenly scaled parent lands there.
  c.setPosition({1, 2, 3});
  expectNear(c.position(), {1, 2, 3});
  c.setRotation(Quat::euler(10, 20, 30));
  EXPECT_LT(angleBetween(c.rotation(), Quat::euler(10, 20, 30)), 1e-2f);
}

TEST_F(Chain, KeepingTheWorldPoseAcrossParentsKeepsScaleToo) {
  a.setLocalScale({2, 2, 2});
  b.setLocalPosition({1, 0, 0});
  Vec3 p = c.position();
  c.setParent(&other);
  expectNear(c.position(), p);
  expectNear(c.lossyScale(), {2, 2, 2});
  expectFresh();
}

// Counts the changes it hears of, and reads the pose when asked to.
struct Watcher : TransformWatcher {
  int heard = 0, gone = 0;
  void transformChanged(Transform&) override { ++heard; }
  void transformGone(Transform&) override { ++gone; }
};

TEST_F(Chain, WatchersHearOfEachChangeOnceUntilThePoseIsReadAgain) {
  Watcher w;
  c.watch(w);
  (void)c.position();
  b.setLocalPosition({1, 0, 0});  // an ancestor moved
  EXPECT_EQ(w.heard, 1);
  a.setLocalPosition({0, 1, 0});  // not read since: nothing new to hear
  c.setLocalPosition({0, 0, 1});
  EXPECT_EQ(w.heard, 1);
  (void)c.rotation();
  c.setParent(&other);
  EXPECT_EQ(w.heard, 2);
  (void)c.position();
  other.setLocalScale({3, 3, 3});
  EXPECT_EQ(w.heard, 3);
  // Objects elsewhere, or reads alone, tell it nothing.
  (void)c.position();
  a.setLocalPosition({9, 9, 9});
  (void)c.forward();
  EXPECT_EQ(w.heard, 3);
  c.unwatch(w);
  c.setLocalPosition({});
  EXPECT_EQ(w.heard, 3);
  // A watched transform that goes with its object says so.
  Watcher last;
  c.watch(last);
  e.destroy(other.object());  // c's parent now
  e.step();
  EXPECT_EQ(last.gone, 1);
  EXPECT_EQ(w.gone, 0);
}

TEST(TransformCopies, CopiedUnderATurnedParentAtAWorldPose) {
  Engine e;
  Transform& parent = e.createObject("Parent").transform();
  parent.setPositionAndRotation({4, 0, 0}, Quat::euler(0, 90, 0));
  parent.setLocalScale({2, 2, 2});
  (void)parent.position();
  Template crate;
  crate.name = "Crate";
  crate.data = parseJson(R"({"name": "Crate", "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
  e.addTemplate(crate);
  SceneObject* copy = e.instantiate(e.findTemplate("Crate"), {1, 2, 3}, Quat::euler(0, 30, 0), &parent);
  ASSERT_NE(copy, nullptr);
  expectNear(copy->transform().position(), {1, 2, 3});
  EXPECT_LT(angleBetween(copy->transform().rotation(), Quat::euler(0, 30, 0)), 1e-2f);
  // The lid sits one of the crate's units up: the parent's scale doubles it.
  expectNear(copy->transform().find("Lid")->position(), {1, 4, 3});
}

}  // namespace
