// Scene trigger animations: one pending request at a time, the activator
// tag, and the restart control.

#include "missions_fixture.h"
#include "platform/anim/anim.h"
#include "platform/physics/collider.h"

namespace vantor::test {
namespace {

// Tests how volume entries and exits turn into animator triggers. The volume's AnimationPlayer
// checks the activator tag and asks the AnimationsController for an animation; the controller
// clears the triggers in its TriggerList and then sets the requested one on the door's Animator.
// Handlers are called directly and no frame runs in between, so pendingTriggers() shows just what
// the requests left behind. The last test is separate and checks which scene a Culler loads.
class TriggerAnimationsTest : public MissionsTest {
 protected:
  // The door stays inactive until its Animator, trigger parameters and TriggerList are in place,
  // so whatever the controller does on activation finds them complete.
  TriggerAnimationsTest() {
    SceneObject& door = engine.createObject("Door");
    door.setActive(false);
    animator = &door.addComponent<Animator>();
    // Stray is known to the animator but missing from TriggerList, which makes it the trigger that
    // ordinary requests do not clear.
    animator->triggerParameters = {"Open", "Close", "Stray"};
    controller = &door.addComponent<AnimationsController>();
    controller->TriggerList = {"Open", "Close"};
    door.setActive(true);
    SceneObject& volume = engine.createObject("Volume");
    player = &volume.addComponent<AnimationPlayer>();
    player->controller = controller;
    player->ActivatorTag = "Player";
    player->TriggerEnterAnimationTag = "Open";
    player->TriggerExitAnimationTag = "Close";
  }
  // Makes a new object on each call, with the tag also used as its name.
  Collider& body(const char* tag) {
    SceneObject& o = engine.createObject(tag);
    o.setTag(tag);
    return o.addComponent<SphereCollider>();
  }

  Animator* animator = nullptr;
  AnimationsController* controller = nullptr;
  AnimationPlayer* player = nullptr;
};

using Pending = std::vector<std::string>;

TEST_F(TriggerAnimationsTest, EntryThenExitLeavesOnlyTheExitTrigger) {
  Collider& p = body("Player");
  player->onTriggerEnter(p);
  EXPECT_EQ(animator->pendingTriggers(), Pending{"Open"});
  player->onTriggerExit(p);
  EXPECT_EQ(animator->pendingTriggers(), Pending{"Close"});
}

TEST_F(TriggerAnimationsTest, OtherTagsAndAMissingControllerChangeNothing) {
  Collider& npc = body("Enemy");
  player->onTriggerEnter(npc);
  player->onTriggerExit(npc);
  EXPECT_TRUE(animator->pendingTriggers().empty());
  // With the link empty, even the right tag must pass without effect.
  player->controller.reset();
  player->onTriggerEnter(body("Player"));
  EXPECT_TRUE(animator->pendingTriggers().empty());
}

TEST_F(TriggerAnimationsTest, UnlistedTriggersAreSetButNotClearedByLaterRequests) {
  controller->PlayAnimation("Stray");
  controller->PlayAnimation("Open");
  // Asking for Open cleared Open and Close but left Stray. The result does not follow the order of
  // the requests: Stray was set first and is listed last.
  EXPECT_EQ(animator->pendingTriggers(), (Pending{"Open", "Stray"}));
  controller->ResetAnimationTrigger("Stray");  // clears the listed ones and that one
  EXPECT_TRUE(animator->pendingTriggers().empty());
  controller->PlayAnimation("Close");
  controller->ResetAll();
  EXPECT_TRUE(animator->pendingTriggers().empty());
}

TEST_F(TriggerAnimationsTest, ControllerWithoutAnimatorDoesNothing) {
  auto& bare = engine.createObject("Bare").addComponent<AnimationsController>();
  bare.TriggerList = {"Open"};
  EXPECT_FALSE(bare._animator);
  bare.PlayAnimation("Open");
  // Door's Animator does know Open, so a request that strayed there would be seen below.
  bare.ResetAnimationTrigger("Open");
  // It neither borrows the scene's animator nor makes one of its own.
  EXPECT_TRUE(animator->pendingTriggers().empty());
  EXPECT_FALSE(bare._animator);
  EXPECT_EQ(bare.object().getComponent<Animator>(), nullptr);
}

TEST_F(TriggerAnimationsTest, CullerLoadsTheStartupScene) {
  int builds = 0;
  // These entries have no file and are built by a function. The test starts from Other, at index
  // 1, so that reaching index 0 proves a change of scene.
  engine.setSceneList({{"Startup", {}, [&](Engine&) { ++builds; }}, {"Other", {}, [](Engine& e) {
                          e.createObject("C").addComponent<Culler>();
                        }}});
  ASSERT_TRUE(engine.loadSceneNow("Other"));
  engine.findFirst<Culler>()->ReloadLevel();
  engine.step();
  // Loading Other must not build Startup, and ReloadLevel() must build it exactly once.
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(engine.activeSceneIndex(), 0);
}

}  // namespace
}  // namespace vantor::test
