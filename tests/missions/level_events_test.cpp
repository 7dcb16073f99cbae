// Level events: the singleton rule, the broadcast to active listeners, the
// level controller and the story level's wiring.

#include <functional>
#include <string>
#include <vector>

#include "missions_fixture.h"
#include "progress/data_centre.h"

namespace vantor::test {
namespace {

/// Records every level event it hears, in order.
class RecordingListener : public GameController {
 public:
  // Points at a list owned by the test. put() writes through it without a null check, so it must
  // be set before the first event arrives.
  std::vector<std::string>* log = nullptr;
  std::string name;
  std::function<void()> onStartEvent;  // extra work inside OnLevelStart

  // The entry is logged before the extra work runs, so whatever that work triggers appears after
  // this listener's own start.
  void OnLevelStart() override {
    put("start");
    if (onStartEvent) onStartEvent();
  }
  void OnLevelFailed() override { put("failed"); }
  void OnLevelRestart() override { put("restart"); }
  void OnLevelRevive() override { put("revive"); }
  void OnLevelPaused() override { put("paused"); }
  void OnLevelResume() override { put("resume"); }
  void OnLevelComplete() override { put("complete"); }
  void OnTaskComplete() override { put("task"); }

 private:
  // Entries read as name, colon, event: a listener named "A" that hears a failure adds "A:failed".
  void put(const char* e) { log->push_back(name + ":" + e); }
};

class LevelEventsTest : public MissionsTest {
 protected:
  // The manager registers while it is being added, so Instance() can be compared with the result
  // at once, with no engine step between.
  GameManager& makeManager(const char* name = "Manager") {
    return engine.createObject(name).addComponent<GameManager>();
  }
  // Without `on` the listener gets a new object of the same name; with it, the listener joins an
  // existing object, which lets a test place one under a hidden parent.
  RecordingListener& listener(const char* name, SceneObject* on = nullptr) {
    SceneObject& o = on ? *on : engine.createObject(name);
    auto& l = o.addComponent<RecordingListener>();
    l.log = &events;
    l.name = name;
    return l;
  }
  // Shared by the listeners of a test, so it shows the order across listeners as well as the
  // events themselves.
  std::vector<std::string> events;
};

TEST_F(LevelEventsTest, EachOperationCallsItsOwnEvent) {
  GameManager& gm = makeManager();
  listener("A");
  const std::vector<std::pair<void (GameManager::*)(), std::string>> cases = {
      {&GameManager::LevelStart, "A:start"},       {&GameManager::LevelFailed, "A:failed"},
      {&GameManager::LevelRestart, "A:restart"},   {&GameManager::LevelRevive, "A:revive"},
      {&GameManager::LevelPaused, "A:paused"},     {&GameManager::LevelResume, "A:resume"},
      {&GameManager::LevelComplete, "A:complete"}, {&GameManager::TaskCompleted, "A:task"},
  };
  for (auto& [op, expected] : cases) {
    // Clearing before each call makes the comparison exact: a second event from the same
    // operation, or one left from the previous case, would fail it.
    events.clear();
    (gm.*op)();
    EXPECT_EQ(events, std::vector<std::string>{expected});
  }
  events.clear();
  gm.LoadScene(3);
  EXPECT_TRUE(events.empty());
}

// Two kinds of inactivity are covered. "Off" is switched off itself, while "Child" keeps its own
// flag on and is inactive only through its parent, so checking an object's own flag would not be
// enough.
TEST_F(LevelEventsTest, BroadcastReachesOnlyListenersOnActiveObjects) {
  GameManager& gm = makeManager();
  listener("A");
  SceneObject& hiddenParent = engine.createObject("Hidden");
  SceneObject& child = engine.createObject("Child", &hiddenParent.transform());
  listener("Child", &child);
  listener("Off").object().setActive(false);
  hiddenParent.setActive(false);
  engine.step();
  gm.LevelComplete();
  EXPECT_EQ(events, std::vector<std::string>{"A:complete"});
}

TEST_F(LevelEventsTest, ListenerActivatedDuringBroadcastWaitsForTheNext) {
  GameManager& gm = makeManager();
  RecordingListener& late = listener("Late");
  late.object().setActive(false);
  RecordingListener& first = listener("First");
  // Switches the other listener on in the middle of the broadcast. Only "First:start" is expected,
  // so the receivers must be settled before the first handler runs; the second broadcast then
  // reaches both.
  first.onStartEvent = [&] { late.object().setActive(true); };
  gm.LevelStart();
  EXPECT_EQ(events, std::vector<std::string>{"First:start"});
  events.clear();
  first.onStartEvent = nullptr;
  gm.LevelStart();
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(LevelEventsTest, BroadcastWithoutListenersDoesNothing) {
  GameManager& gm = makeManager();
  gm.LevelFailed();
  gm.TaskCompleted();
  EXPECT_TRUE(events.empty());
}

TEST_F(LevelEventsTest, DuplicateDestroysItsOwnObjectAndFirstSurvivesLoads) {
  // Each scene holds its own GameManager, like a reloaded mission scene.
  engine.setSceneList({{"Mission", {}, [](Engine& e) {
                          e.createObject("GM").addComponent<GameManager>();
                          e.createObject("Level").addComponent<Level>();
                        }}});
  ASSERT_TRUE(engine.loadSceneNow("Mission"));
  GameManager* first = GameManager::Instance();
  ASSERT_NE(first, nullptr);
  // Each reload builds another GameManager next to the kept one. The step completes the removal of
  // the newcomer, leaving one manager at the same address as before.
  for (int reload = 0; reload < 2; ++reload) {
    ASSERT_TRUE(engine.loadSceneNow("Mission"));
    engine.step();
    EXPECT_EQ(engine.findAll<GameManager>().size(), 1u);
    EXPECT_EQ(GameManager::Instance(), first);
  }
  EXPECT_TRUE(first->object().keptAcrossLoads());
}

TEST_F(LevelEventsTest, DestroyedInstanceReadsAsAbsentAndANewOneRegisters) {
  GameManager& gm = makeManager();
  engine.destroy(gm.object());
  engine.step();
  EXPECT_EQ(GameManager::Instance(), nullptr);
  GameManager& next = makeManager("Next");
  EXPECT_EQ(GameManager::Instance(), &next);

  // A replacement made in the frame its predecessor is destroyed stays.
  engine.destroy(next.object());
  // Made before the step that removes its predecessor. An object already given up to an immediate
  // destroy doesn't count as the instance, so the new manager registers and is not removed as a
  // duplicate.
  GameManager& third = makeManager("Third");
  engine.step();
  EXPECT_EQ(GameManager::Instance(), &third);
  EXPECT_EQ(engine.findAll<GameManager>().size(), 1u);
}

TEST_F(LevelEventsTest, AnInstanceWhoseRemovalIsScheduledStaysTheInstanceUntilItIsGone) {
  GameManager& gm = makeManager();
  Ref<GameManager> first(&gm);
  // A delayed destroy differs from an immediate one: during that second the manager is still the
  // instance, and a newcomer loses to it.
  engine.destroy(gm.object(), 1.0f);
  engine.step();
  makeManager("Early");  // still alive: this one is the duplicate
  engine.step();
  EXPECT_EQ(GameManager::Instance(), &gm);
  EXPECT_EQ(engine.find("Early"), nullptr);
  engine.runFor(1.0);
  // The Ref turns false once its target is gone, so the test can ask about the old manager without
  // touching a pointer to a destroyed component.
  EXPECT_FALSE(first);
  EXPECT_EQ(GameManager::Instance(), nullptr);
  GameManager& late = makeManager("Late");
  EXPECT_EQ(GameManager::Instance(), &late);
}

TEST_F(LevelEventsTest, LevelControllerShowsTheCurrentLevelAndHidesAllWhenInactive) {
  SceneObject& holder = engine.createObject("Levels");
  // The holder is inactive while the list is filled, so the controller first acts on activation,
  // with all ten levels and CurrentLevel in place.
  holder.setActive(false);
  auto& lc = holder.addComponent<LevelController>();
  for (int i = 0; i < 10; ++i) {
    SceneObject& level = engine.createObject("Level" + std::to_string(i));
    level.setActive(i == 7);  // one the scene shows by itself
    lc.Levels.emplace_back(&level);
  }
  DataCentre::CurrentLevel = 3;
  holder.setActive(true);
  // Activation shows level 3 and leaves level 7 as it was: the controller doesn't hide the others.
  // Deactivation below hides all ten, including the one it never showed.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(lc.Levels[static_cast<std::size_t>(i)]->activeSelf(), i == 3 || i == 7) << i;
  holder.setActive(false);
  for (auto& level : lc.Levels) EXPECT_FALSE(level->activeSelf());

  // The indices just outside 0 to 9. Activation must then show nothing and must not index the
  // list.
  for (int outside : {-1, 10}) {
    DataCentre::CurrentLevel = outside;
    holder.setActive(true);
    for (auto& level : lc.Levels) EXPECT_FALSE(level->activeSelf()) << outside;
    holder.setActive(false);
  }
}

TEST_F(LevelEventsTest, TaskCompleteReachesTheStoryControllerButNotAPlainLevel) {
  GameManager& gm = makeManager();
  SceneObject& story = engine.createObject("Story");
  auto& controller = story.addComponent<LevelStoryController>();
  // Added after the controller because the story level looks for one on its own object; the link
  // is already expected before any engine step.
  auto& storyLevel = story.addComponent<StoryLevel>();
  engine.createObject("Plain").addComponent<Level>();
  EXPECT_EQ(storyLevel.storyController.get(), &controller);
  gm.TaskCompleted();
  EXPECT_TRUE(controller.Next);

  // Without a story controller, level start and task complete do nothing.
  auto& lone = engine.createObject("Lone").addComponent<StoryLevel>();
  EXPECT_FALSE(lone.storyController);
  // These two calls have no result to compare: the test passes if they return with a story level
  // that has no controller among the listeners.
  gm.LevelStart();
  gm.TaskCompleted();
}

}  // namespace
}  // namespace vantor::test
