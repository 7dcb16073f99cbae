// Scene data: every missions class is known by its name, and each
// scene-configured field lands in its own member (a swap shows here).

#include "missions_fixture.h"
#include "platform/anim/anim.h"
#include "platform/engine/scene_loader.h"

namespace vantor::test {
namespace {

// Checks that values configured in a scene end up in the right component members. The scene text
// is written to a file and loaded through the engine's scene list; the components are then fetched
// by object name and compared with what the text says. Within one component, sibling links point
// at different plain objects, A to D, and sibling numbers differ, so two exchanged fields cannot
// both still match. A second test hands SceneLoader a bad link directly and reads the error that
// comes back.
constexpr const char* kScene = R"({
  "templates": [ { "name": "Kit", "tag": "HeathKit" } ],
  "objects": [
    { "name": "A" }, { "name": "B" }, { "name": "C" }, { "name": "D" },
    { "name": "Story1", "components": [ { "type": "Level1Story", "Jeep": "A", "startingPoint": "B", "HUD": "C" } ] },
    { "name": "Story2", "components": [ { "type": "Level2Story", "Jeep": "A", "TraillerTruck": "B",
                                          "StaticTrailer": "C", "Task1": "D" } ] },
    { "name": "Task", "components": [ { "type": "TaskCompleteBroadCaster", "PlayerTag": "Player" } ] },
    { "name": "GM", "tag": "GameMaster",
      "components": [ { "type": "VantorGameController", "completeController": "A", "failController": "B",
                        "minimap": "C", "healthKit": "Kit", "RewardCash": 11, "RewardScore": 22 } ] },
    { "name": "Offers", "components": [ { "type": "OnLevelCompleteBuyGuns", "ShotGunPopUp": "A",
                                          "Ak47PopUp": "B", "M4PopUp": "C" } ] },
    { "name": "Door", "components": [ { "type": "Animator" },
                                      { "type": "AnimationsController", "TriggerList": ["Open", "Close"] } ] },
    { "name": "Volume", "components": [ { "type": "AnimationPlayer", "controller": "Door", "ActivatorTag": "Player",
                                          "TriggerEnterAnimationTag": "Open", "TriggerExitAnimationTag": "Close" } ] },
    { "name": "Health", "components": [ { "type": "HEalthManager", "healthTotal": 33, "healthbar": "A",
                                         "healthText": "B", "healthValueForBar": 0.33 } ] },
    { "name": "Misc", "components": [ { "type": "GameController" }, { "type": "Level" }, { "type": "StoryLevel" },
                                      { "type": "LevelStoryController", "Next": true },
                                      { "type": "HealthPickerForPlayer" }, { "type": "HealthPopupScript" },
                                      { "type": "Culler" } ] }
  ]
})";

class SceneFieldsTest : public MissionsTest {};

TEST_F(SceneFieldsTest, EveryFieldLandsInItsOwnMember) {
  // The list entry carries a scene name and a file path and leaves its third part, the builder
  // function, empty. The load has to succeed before anything else is checked, because the lines
  // below follow the found objects without testing for null.
  engine.setSceneList({{"Fields", dir.write("fields.json", kScene), {}}});
  ASSERT_TRUE(engine.loadSceneNow("Fields")) << engine.log().texts().back();
  SceneObject* a = engine.find("A");
  SceneObject* b = engine.find("B");
  SceneObject* c = engine.find("C");
  SceneObject* d = engine.find("D");

  auto* s1 = engine.find("Story1")->getComponent<Level1Story>();
  EXPECT_EQ(s1->Jeep.get(), a);
  EXPECT_EQ(s1->startingPoint.get(), b);
  EXPECT_EQ(s1->HUD.get(), c);
  auto* s2 = engine.find("Story2")->getComponent<Level2Story>();
  EXPECT_EQ(s2->Jeep.get(), a);
  EXPECT_EQ(s2->TraillerTruck.get(), b);
  EXPECT_EQ(s2->StaticTrailer.get(), c);
  EXPECT_EQ(s2->Task1.get(), d);
  EXPECT_EQ(engine.find("Task")->getComponent<TaskCompleteBroadCaster>()->PlayerTag, "Player");

  auto* gc = engine.find("GM")->getComponent<VantorGameController>();
  EXPECT_EQ(gc->completeController.get(), a);
  EXPECT_EQ(gc->failController.get(), b);
  EXPECT_EQ(gc->minimap.get(), c);
  // Kit stands under "templates", not "objects", so the link has to resolve to a template and is
  // compared with findTemplate instead of find.
  EXPECT_EQ(gc->healthKit, engine.findTemplate("Kit"));
  // The two reward numbers are read back through doubleReward(); an exchange would give 22 here.
  EXPECT_EQ(gc->doubleReward().cash, 11);
  EXPECT_EQ(gc->doubleReward().score, 22);

  auto* offers = engine.find("Offers")->getComponent<OnLevelCompleteBuyGuns>();
  EXPECT_EQ(offers->ShotGunPopUp.get(), a);
  EXPECT_EQ(offers->Ak47PopUp.get(), b);
  EXPECT_EQ(offers->M4PopUp.get(), c);

  auto* door = engine.find("Door")->getComponent<AnimationsController>();
  EXPECT_EQ(door->TriggerList, (std::vector<std::string>{"Open", "Close"}));
  // The scene sets no value for _animator, yet it must hold the Animator that sits on the same
  // object.
  EXPECT_EQ(door->_animator.get(), engine.find("Door")->getComponent<Animator>());
  auto* volume = engine.find("Volume")->getComponent<AnimationPlayer>();
  // The scene names the object Door, but the member holds the AnimationsController on it: the
  // loader turns an object name into a component of the linked type.
  EXPECT_EQ(volume->controller.get(), door);
  EXPECT_EQ(volume->ActivatorTag, "Player");
  EXPECT_EQ(volume->TriggerEnterAnimationTag, "Open");
  EXPECT_EQ(volume->TriggerExitAnimationTag, "Close");

  auto* health = engine.find("Health")->getComponent<HEalthManager>();
  EXPECT_EQ(health->healthbar.get(), a);
  EXPECT_EQ(health->healthText.get(), b);
  EXPECT_EQ(health->healthTotal, 33);
  // 0.33 has no exact binary form, so the comparison leaves room for float rounding.
  EXPECT_FLOAT_EQ(health->healthValueForBar, 0.33f);
  EXPECT_TRUE(engine.find("Misc")->getComponent<LevelStoryController>()->Next);
}

TEST_F(SceneFieldsTest, HudLinkToAnObjectWithoutAHudFailsTheLoad) {
  // Plain exists in this scene, so the name itself resolves; the load must fail because the object
  // carries no HUD.
  const char* bad = R"({ "objects": [ { "name": "Plain" },
    { "name": "GM", "components": [ { "type": "VantorGameController", "hudMenu": "Plain" } ] } ] })";
  auto r = SceneLoader::loadText(engine, bad, "bad.json");
  // The error has to name the field as well as the reason, so that whoever edits the scene can
  // find the bad link.
  EXPECT_NE(r.error.find("hudMenu"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("no HUD screen"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace vantor::test
