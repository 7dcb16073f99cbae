// Story task sequences: the two story routines, the remembered task, and
// the task trigger.

#include "missions_fixture.h"
#include "platform/engine/camera.h"
#include "platform/followcam/followcam.h"
#include "platform/physics/collider.h"
#include "progress/data_centre.h"

namespace vantor::test {
namespace {

// Drives the level stories through the GameManager and watches what they do to the jeep, the HUD
// object, the follow camera and a recording HUD. LevelStart() starts a story routine, which does
// its opening steps and then waits for the story's Next flag; TaskCompleted() sets that flag, and
// the routine clears it and completes the level. The two trigger components reach the story
// through the same manager. The tests call trigger handlers directly and step the engine by hand,
// so each one decides exactly how many frames a routine gets.
class StoryTest : public MissionsTest {
 protected:
  // Nothing here is linked to a story: the tests set only Jeep and HUD, so a story has to find the
  // camera and the manager in the scene.
  StoryTest() {
    gm = &engine.createObject("GameManager").addComponent<GameManager>();
    SceneObject& cam = engine.createObject("Main Camera");
    cam.setTag(kMainCameraTag);
    cam.addComponent<Camera>();
    camera = &cam.addComponent<FollowCamera>();
    hud = &engine.createObject("HUD Screen").addComponent<RecordingHud>();
    jeep = &engine.createObject("Jeep");
    hudObject = &engine.createObject("HUD");
  }

  // Puts the story and a StoryLevel on the same object. Tests that go through the GameManager
  // build their story here; the base story test adds no StoryLevel and calls StartStory() itself.
  template <class Story>
  Story& makeStory() {
    SceneObject& o = engine.createObject("StoryLevel");
    auto& s = o.addComponent<Story>();
    o.addComponent<StoryLevel>();
    return s;
  }

  // The engine owns these objects. After a test destroys one of them, its pointer here must not be
  // used again.
  GameManager* gm = nullptr;
  FollowCamera* camera = nullptr;
  RecordingHud* hud = nullptr;
  SceneObject* jeep = nullptr;
  SceneObject* hudObject = nullptr;
};

TEST_F(StoryTest, Level1ShowsJeepAndHudThenCompletesOnTheTask) {
  // Both start hidden, so finding them active later proves that the story switched them on.
  jeep->setActive(false);
  hudObject->setActive(false);
  auto& story = makeStory<Level1Story>();
  story.Jeep = jeep;
  story.HUD = hudObject;

  gm->LevelStart();
  // No frame has run yet: the routine does its opening steps inside LevelStart().
  EXPECT_TRUE(jeep->activeSelf());
  EXPECT_TRUE(hudObject->activeSelf());
  EXPECT_EQ(camera->target.get(), jeep);
  engine.runFrames(30);
  EXPECT_EQ(hud->completes, 0);

  DataCentre::BaseID = 1;
  gm->TaskCompleted();
  // Gives the waiting routine time to see Next, clear it and complete the level.
  engine.runFrames(2);
  EXPECT_EQ(hud->completes, 1);
  EXPECT_FALSE(hudObject->activeSelf());
  EXPECT_FALSE(story.Next);
  EXPECT_FALSE(DataCentre::UnlockLevel1[1]);  // only the mission outcome unlocks
}

TEST_F(StoryTest, Level2HidesTheJeepThenFollowsIt) {
  auto& story = makeStory<Level2Story>();
  story.Jeep = jeep;
  gm->LevelStart();
  EXPECT_FALSE(jeep->activeSelf());
  // The camera gets its target only after a short wait in the routine, which 0.2 s covers. The
  // other links of this story stay empty, and it runs all the same.
  EXPECT_FALSE(camera->target);
  engine.runFor(0.2);
  EXPECT_EQ(camera->target.get(), jeep);  // hidden, and still followed
  gm->TaskCompleted();
  engine.runFrames(2);
  EXPECT_EQ(hud->completes, 1);
}

TEST_F(StoryTest, TasksCompletedBeforeTheWaitCompleteTheLevelOnce) {
  auto& story = makeStory<Level1Story>();
  story.Jeep = jeep;
  // Next is a flag and not a counter, so two completed tasks leave the same state as one. The
  // routine started later finds it set, clears it and completes the level once.
  gm->TaskCompleted();
  gm->TaskCompleted();
  EXPECT_TRUE(story.Next);
  gm->LevelStart();  // the routine starts after the task was done
  engine.runFrames(10);
  EXPECT_EQ(hud->completes, 1);
  EXPECT_FALSE(story.Next);
}

TEST_F(StoryTest, SecondLevelStartRunsASecondRoutineThatNeedsItsOwnTask) {
  auto& story = makeStory<Level2Story>();
  story.Jeep = jeep;
  gm->LevelStart();
  gm->LevelStart();
  EXPECT_EQ(engine.routineCount(), 2u);
  // Takes both routines past their opening wait, so that both are waiting for Next when the task
  // is completed.
  engine.runFor(0.2);
  gm->TaskCompleted();
  // More frames than one completion needs, so a second routine that wrongly shared the task would
  // show up as a second completion.
  engine.runFrames(3);
  EXPECT_EQ(hud->completes, 1);  // one routine consumed the task
  EXPECT_EQ(engine.routineCount(), 1u);
  gm->TaskCompleted();
  engine.runFrames(3);
  EXPECT_EQ(hud->completes, 2);
  EXPECT_EQ(engine.routineCount(), 0u);
}

TEST_F(StoryTest, RoutineStopsForGoodWhenItsObjectBecomesInactive) {
  auto& story = makeStory<Level1Story>();
  gm->LevelStart();
  story.object().setActive(false);
  // Set while the object is inactive: a routine that resumed on reactivation would find the flag
  // at once and clear it.
  story.Next = true;
  story.object().setActive(true);
  engine.runFrames(5);
  EXPECT_EQ(hud->completes, 0);
  EXPECT_TRUE(story.Next);  // nobody consumed it
}

TEST_F(StoryTest, MissingCameraAndManagerAreSkipped) {
  engine.destroy(camera->object());
  engine.destroy(gm->object());
  // A frame passes so that the camera and the manager are gone before the story starts.
  // StartStory() and NextTask() are then called directly, as there is no manager to pass the calls
  // on.
  engine.step();
  auto& story = makeStory<Level1Story>();
  story.Jeep = jeep;
  story.StartStory();
  story.NextTask();
  engine.runFrames(3);
  EXPECT_FALSE(story.Next);  // the routine ran to its end
  // The HUD screen still exists, but the completion reaches it through the manager.
  EXPECT_EQ(hud->completes, 0);
}

TEST_F(StoryTest, TaskTriggerCompletesTheTaskOnEveryEntryOfThePlayerTag) {
  auto& story = makeStory<Level1Story>();
  auto& trigger = engine.createObject("Task").addComponent<TaskCompleteBroadCaster>();
  trigger.PlayerTag = "Player";
  SceneObject& other = engine.createObject("Crate");
  other.setTag("Crate");
  SceneObject& player = engine.createObject("Player");
  player.setTag("Player");
  Collider& crate = other.addComponent<BoxCollider>();
  Collider& body = player.addComponent<BoxCollider>();

  trigger.onTriggerEnter(crate);
  trigger.onTriggerExit(body);
  EXPECT_FALSE(story.Next);
  trigger.onTriggerEnter(body);
  EXPECT_TRUE(story.Next);
  // Cleared by hand to show that this trigger works again on the next entry, unlike the start
  // trigger, which fires once.
  story.Next = false;
  trigger.onTriggerEnter(body);
  EXPECT_TRUE(story.Next);

  story.Next = false;
  engine.destroy(gm->object());
  engine.step();
  trigger.onTriggerEnter(body);  // no GameManager: nothing
  EXPECT_FALSE(story.Next);
}

TEST_F(StoryTest, StartTriggerStartsTheStoryOnceWhenThePlayerArrives) {
  jeep->setActive(false);
  auto& story = makeStory<Level1Story>();
  story.Jeep = jeep;
  auto& trigger = engine.createObject("Point").addComponent<LevelStartBroadCaster>();
  trigger.PlayerTag = "Player";
  SceneObject& player = engine.createObject("Player");
  player.setTag("Player");
  Collider& body = player.addComponent<BoxCollider>();
  // This object gets no tag, so its collider must not count as the player.
  Collider& lean = engine.createObject("Lean").addComponent<SphereCollider>();

  trigger.onTriggerEnter(lean);
  EXPECT_FALSE(jeep->activeSelf());
  trigger.onTriggerEnter(body);
  EXPECT_TRUE(jeep->activeSelf());  // the story ran its first steps
  // The jeep is the witness here: Level1Story shows it when it starts, so hiding it again makes a
  // second start visible.
  jeep->setActive(false);
  trigger.onTriggerExit(body);
  trigger.onTriggerEnter(body);
  EXPECT_FALSE(jeep->activeSelf());  // once only: no second routine
  EXPECT_TRUE(trigger.sent);
}

TEST_F(StoryTest, StartTriggerWithoutAGameManagerWaitsForOne) {
  jeep->setActive(false);
  makeStory<Level1Story>().Jeep = jeep;
  auto& trigger = engine.createObject("Point").addComponent<LevelStartBroadCaster>();
  trigger.PlayerTag = "Player";
  SceneObject& player = engine.createObject("Player");
  player.setTag("Player");
  Collider& body = player.addComponent<BoxCollider>();
  engine.destroy(gm->object());
  engine.step();
  trigger.onTriggerEnter(body);
  // The trigger marks itself as sent only when a manager was there to take the start; otherwise
  // the single chance would be lost.
  EXPECT_FALSE(trigger.sent);  // a later entry can still start the story
  EXPECT_FALSE(jeep->activeSelf());

  // A manager comes back: the next entry starts the story.
  engine.createObject("GameManager").addComponent<GameManager>();
  // The trigger has to look for the manager on each entry, since this one did not exist at the
  // first.
  engine.step();
  trigger.onTriggerEnter(body);
  EXPECT_TRUE(trigger.sent);
  EXPECT_TRUE(jeep->activeSelf());
}

TEST_F(StoryTest, BaseStoryWaitsAndEndsWithoutEffect) {
  auto& story = engine.createObject("Base").addComponent<LevelStoryController>();
  story.StartStory();
  EXPECT_EQ(engine.routineCount(), 1u);
  // The base routine only waits out a short time, with no task needed: its count goes from 1 to 0
  // although Next was never set.
  engine.runFor(0.2);
  EXPECT_EQ(engine.routineCount(), 0u);
  EXPECT_EQ(hud->completes, 0);
}

}  // namespace
}  // namespace vantor::test
