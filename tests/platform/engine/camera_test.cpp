// Cameras and the engine's indexes: the main camera, and objects by tag and by name.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::ElementsAre;

namespace {

struct Cameras : ::testing::Test {
  Engine e;
  // Tags the object before the camera is added, so the camera is enabled on an object that already
  // has its tag. The engine owns the result.
  Camera& camera(const char* name, const char* tag = kMainCameraTag) {
    SceneObject& o = e.createObject(name);
    o.setTag(tag);
    return o.addComponent<Camera>();
  }
};

TEST_F(Cameras, TheMainCameraIsTheLastEnabledAndFallsBackWhenItIsDisabled) {
  EXPECT_EQ(e.mainCamera(), nullptr);
  Camera& first = camera("First");
  Camera& second = camera("Second");
  EXPECT_EQ(e.mainCamera(), &second);
  second.setEnabled(false);
  EXPECT_EQ(e.mainCamera(), &first);
  // Enabling again puts the camera last in the order, so it takes over from First.
  second.setEnabled(true);
  EXPECT_EQ(e.mainCamera(), &second);
  second.object().setActive(false);  // an inactive object's camera is disabled too
  EXPECT_EQ(e.mainCamera(), &first);
  first.setEnabled(false);
  EXPECT_EQ(e.mainCamera(), nullptr);
  second.object().setActive(true);
  EXPECT_EQ(e.mainCamera(), &second);
  // First is now the last enabled and would be main; destroying it has to hand the place back to
  // Second, and take First out of cameras().
  first.setEnabled(true);
  e.destroy(first.object());
  e.step();
  EXPECT_EQ(e.mainCamera(), &second);
  EXPECT_EQ(e.cameras().size(), 1u);
}

TEST_F(Cameras, OnlyACameraOnAMainCameraObjectIsMainAndARetagCounts) {
  Camera& main = camera("Main");
  Camera& other = camera("Other", "Untagged");
  EXPECT_EQ(e.mainCamera(), &main);
  // cameras() lists enabled cameras whatever their tag, in the order they were enabled; the tag
  // matters only for mainCamera().
  EXPECT_THAT(e.cameras(), ElementsAre(&main, &other));
  other.object().setTag(kMainCameraTag);  // enabled after the first: it wins
  EXPECT_EQ(e.mainCamera(), &other);
  other.object().setTag("Untagged");
  EXPECT_EQ(e.mainCamera(), &main);
  // Main loses the tag while Other is already untagged. Both cameras are still enabled, yet
  // neither may be main.
  main.object().setTag("Player");
  EXPECT_EQ(e.mainCamera(), nullptr);
  // A tag on an object without a camera makes no camera.
  e.createObject("Tagged only").setTag(kMainCameraTag);
  EXPECT_EQ(e.mainCamera(), nullptr);
}

// The cutscene camera has the main tag but is disabled in the file, so loading must not let it win
// although it comes last. Enabling it by hand then makes it the last enabled, and main.
TEST_F(Cameras, SceneFilesSetTheLensAndADisabledCameraStaysOutUntilEnabled) {
  test::TempDir dir;
  auto file = dir.write("s.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.1, "farClipPlane": 400}]},
      {"name": "Cutscene Camera", "tag": "MainCamera", "components": [{"type": "Camera", "enabled": false}]}]})");
  e.setSceneList({{"S", file, {}}});
  ASSERT_TRUE(e.loadSceneNow("S")) << e.log().texts().back();
  Camera* main = e.mainCamera();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->object().name(), "Main Camera");
  EXPECT_EQ(main->fieldOfView, 50);
  EXPECT_FLOAT_EQ(main->nearClipPlane, 0.1f);
  EXPECT_EQ(main->farClipPlane, 400);
  Camera* cutscene = e.find("Cutscene Camera")->getComponent<Camera>();
  cutscene->setEnabled(true);
  EXPECT_EQ(e.mainCamera(), cutscene);
  // `main` and `cutscene` belong to the earlier load, so the checks below ask the engine again.
  // One camera in the list means that both old ones have left it and the new cutscene camera is
  // disabled again.
  ASSERT_TRUE(e.loadSceneNow("S"));  // a reload brings the scene's own cameras back
  EXPECT_EQ(e.mainCamera()->object().name(), "Main Camera");
  EXPECT_EQ(e.cameras().size(), 1u);
}

// Tags are indexed: a lookup reads the objects of that tag, in hierarchy order.
TEST_F(Cameras, TagLookupsFollowTagChangesActivationAndDestruction) {
  // B1 is made before A1, so the order of creation differs from the walk's: A, A1, B, B1.
  SceneObject& a = e.createObject("A");
  SceneObject& b = e.createObject("B");
  SceneObject& b1 = e.createObject("B1", &b.transform());
  SceneObject& a1 = e.createObject("A1", &a.transform());
  for (SceneObject* o : {&b1, &a1, &b}) o->setTag("Kit");  // tagged out of hierarchy order
  EXPECT_EQ(e.findWithTag("Kit"), &a1);
  EXPECT_THAT(e.findAllWithTag("Kit"), ElementsAre(&a1, &b, &b1));

  a.setActive(false);  // an inactive parent hides its child
  EXPECT_EQ(e.findWithTag("Kit"), &b);
  a.setActive(true);
  b.setTag("Crate");
  EXPECT_THAT(e.findAllWithTag("Kit"), ElementsAre(&a1, &b1));
  EXPECT_EQ(e.findWithTag("Crate"), &b);
  // The walk is now A, B, B1, A1, so A1 falls behind B1 with no change of tag.
  a1.transform().setParent(&b1.transform());  // moved below B1
  EXPECT_THAT(e.findAllWithTag("Kit"), ElementsAre(&b1, &a1));
  e.destroy(b1);
  EXPECT_EQ(e.findWithTag("Kit"), &b1);  // still there until the end of the frame
  // A1 is below B1 by now and goes with it, which leaves nothing tagged Kit; B, the parent, stays.
  e.step();
  EXPECT_EQ(e.findWithTag("Kit"), nullptr);
  EXPECT_EQ(e.findWithTag("Crate"), &b);
  EXPECT_EQ(e.findWithTag("Nothing"), nullptr);
}

// Hierarchy order is the walk's order, however deep and wide the tree and
// in whatever order the tags were given.
TEST_F(Cameras, TagLookupsListObjectsInTheWalksOrder) {
  // Filled in the walk's order, each object before its children: 3 roots with 3 children of 2
  // each, 3 * (1 + 3 * 3) = 30 objects.
  std::vector<SceneObject*> made;
  for (int r = 0; r < 3; ++r) {
    SceneObject& root = e.createObject("R" + std::to_string(r));
    made.push_back(&root);
    for (int c = 0; c < 3; ++c) {
      SceneObject& child = e.createObject("C", &root.transform());
      made.push_back(&child);
      for (int g = 0; g < 2; ++g) made.push_back(&e.createObject("G", &child.transform()));
    }
  }
  // Tags go to indexes 0, 7, 14, 21, 28, 5 and so on. As 7 and 30 share no factor, each object is
  // tagged exactly once, out of the walk's order.
  for (std::size_t i = 0; i < made.size(); ++i) made[(i * 7) % made.size()]->setTag("Kit");  // 7 is prime to 30
  std::vector<SceneObject*> walked;
  e.forEachActive([&](SceneObject& o) {
    walked.push_back(&o);
    return true;
  });
  EXPECT_EQ(e.findAllWithTag("Kit"), walked);
  made[1]->setActive(false);  // the first child of the first root, with its two
  // Drops indexes 1 to 3: the child and its two, which stand right behind it in the walk.
  walked.erase(walked.begin() + 1, walked.begin() + 4);
  EXPECT_EQ(e.findAllWithTag("Kit"), walked);
  EXPECT_EQ(e.findWithTag("Kit"), made[0]);
}

TEST_F(Cameras, NameLookupsFollowRenamesActivationAndDestruction) {
  SceneObject& first = e.createObject("Manager");
  SceneObject& holder = e.createObject("Holder");
  SceneObject& second = e.createObject("Manager", &holder.transform());
  EXPECT_EQ(e.find("Manager"), &first);
  first.setActive(false);
  // With the first Manager inactive, the search goes on to the next active object of that name,
  // however deep it is.
  EXPECT_EQ(e.find("Manager"), &second);
  first.setActive(true);
  first.setName("Old Manager");
  EXPECT_EQ(e.find("Manager"), &second);
  EXPECT_EQ(e.find("Old Manager"), &first);
  EXPECT_EQ(e.find("Holder/Manager"), &second);
  // Destroying the holder takes the Manager below it along, so the name has no object left after
  // the step.
  e.destroy(holder);
  e.step();
  EXPECT_EQ(e.find("Manager"), nullptr);
  EXPECT_EQ(e.find("Old Manager"), &first);
}

TEST_F(Cameras, ObjectsOfAFailedLoadOrAScenesTemplatesAreNeverFound) {
  test::TempDir dir;
  // The first object is well formed and tagged; the unknown key in the second fails the load. The
  // Kit made before the failure must not stay in the index.
  auto bad = dir.write("bad.json", R"({"objects": [{"name": "Kit", "tag": "Kit"}, {"name": "X", "bogus": 1}]})");
  auto good = dir.write("good.json", R"({"templates": [{"name": "KitT", "tag": "Kit"}],
      "objects": [{"name": "Kit", "tag": "Kit"}]})");
  e.setSceneList({{"Bad", bad, {}}, {"Good", good, {}}});
  EXPECT_FALSE(e.loadSceneNow("Bad"));
  EXPECT_EQ(e.findWithTag("Kit"), nullptr);
  ASSERT_TRUE(e.loadSceneNow("Good"));
  // The template has the same tag, so a count of 2 here would mean that it had been indexed.
  EXPECT_EQ(e.findAllWithTag("Kit").size(), 1u);
  // A copy of the template is an ordinary object: it is found by the tag it inherits, after the
  // scene's own Kit.
  SceneObject* copy = e.instantiate(e.findTemplate("KitT"), {}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_THAT(e.findAllWithTag("Kit"), ElementsAre(e.find("Kit"), copy));
}

}  // namespace
