// The NPC kinds of scenes/prefabs/npcs.json: what each kind is, and a mission
// scene that imports the file and tunes its NPCs from scene data.
#include <gtest/gtest.h>

#include <filesystem>

#include "ai/ai_classes.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_world.h"
#include "support/test_support.h"
#include "support/param_names.h"

using namespace vantor;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Built from the source directory, so the tests do not depend on where they are run. This is the
// real data file: editing a kind there can fail the table below.
const std::filesystem::path kNpcs = std::filesystem::path(VANTOR_SOURCE_DIR) / "scenes/prefabs/npcs.json";

struct Kind {
  const char* name;
  int faction;
  bool hunt, standWatch, follow, followOnUse;
  bool fightNpcs;  // the friends fight enemy soldiers; the base's own go for the player alone
};

// The plain TEST cases further down share this name but not the fixture; they take no parameter.
class NpcKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(NpcKinds, EachKindIsASoldierWithItsOwnOrders) {
  const Kind& k = GetParam();
  Engine e;
  // Must precede loading, since the file names its components by type.
  test::registerNpcSceneClasses(e.registry());
  ASSERT_TRUE(e.loadTemplates(kNpcs));
  SceneObject* o = e.instantiate(e.findTemplate(k.name), {}, Quat::identity());
  ASSERT_NE(o, nullptr);
  AI* ai = o->getComponent<AI>();
  ASSERT_NE(ai, nullptr);
  // A kind's own AI settings have to land in the one component it already has; a second AI on the
  // object would mean they were added beside it.
  EXPECT_EQ(o->getComponents<AI>().size(), 1u);
  EXPECT_EQ(ai->factionNum, k.hunt ? 2 : k.faction);
  EXPECT_EQ(ai->huntPlayer, k.hunt);
  EXPECT_EQ(ai->standWatch, k.standWatch);
  EXPECT_EQ(ai->followPlayer, k.follow);
  EXPECT_EQ(ai->followOnUse, k.followOnUse);
  EXPECT_EQ(ai->fightNpcs, k.fightNpcs);
  // The references to the sibling components must be filled in by instantiation alone, as no step
  // has run yet.
  EXPECT_TRUE(ai->agent && ai->NPCAttackComponent && ai->CharacterDamageComponent && ai->AnimationComponent);
  EXPECT_EQ(o->layer(), 10);
  EXPECT_EQ(ai->colliders.size(), 2u);  // body and head
}

INSTANTIATE_TEST_SUITE_P(Table, NpcKinds,
                         ::testing::Values(Kind{"Guard", 2, false, true, false, false, false},
                                           Kind{"Patroller", 2, false, false, false, false, false},
                                           Kind{"Hunter", 2, true, false, false, false, false},
                                           Kind{"Follower", 1, false, false, true, true, true},
                                           Kind{"Ally", 1, false, false, false, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The head stands clear of the body: a level shot at the head from any side
// meets the head zone first, so head shots can be made from in front.
TEST(NpcKinds, ALevelShotAtTheHeadMeetsTheHeadZoneFirst) {
  Engine e;
  test::registerNpcSceneClasses(e.registry());
  ASSERT_TRUE(e.loadTemplates(kNpcs));
  SceneObject* o = e.instantiate(e.findTemplate("Guard"), {}, Quat::identity());
  ASSERT_NE(o, nullptr);
  e.step();
  auto& physics = e.system<PhysicsWorld>();
  // Front, back and one side, each 10 away at head height. From (0, 1.62, 10) the direction comes
  // to (0, 0, -1), and the length of 20 reaches well past the head.
  for (Vec3 from : {Vec3{0, 1.62f, 10}, Vec3{0, 1.62f, -10}, Vec3{10, 1.62f, 0}}) {
    auto hit = physics.raycast(from, (Vec3{0, 1.62f, 0} - from).normalized(), 20);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object()->name(), "Head") << "from " << from.x << ", " << from.z;
  }
  // The counter-check: a shot at chest height must meet something else, so the head zone does not
  // simply cover the whole figure.
  auto body = physics.raycast({0, 1.0f, 10}, {0, 0, -1}, 20);
  ASSERT_TRUE(body.has_value());
  EXPECT_NE(body->object()->name(), "Head");
}

TEST(NpcKinds, AMissionSceneImportsTheKindsAndTunesThem) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "prefabs");
  // The copy sits beside the mission file at the relative path that its import names.
  std::filesystem::copy_file(kNpcs, dir.path() / "prefabs/npcs.json");
  // Sentry and Walker repeat component types their templates already have, giving only the fields
  // that differ. Walker refers to its route by object name.
  auto scene = dir.write("mission.json", R"({
    "imports": ["prefabs/npcs.json"],
    "objects": [
      { "name": "NPC Manager", "components": [ { "type": "NPCRegistry" } ] },
      { "name": "Ground", "position": [0, -0.5, 0],
        "components": [ { "type": "BoxCollider", "size": [30, 1, 30], "walkable": true } ] },
      { "name": "Route", "components": [ { "type": "WaypointGroup" } ],
        "children": [ { "name": "A", "position": [-5, 0, 5] }, { "name": "B", "position": [5, 0, 5] } ] },
      { "name": "Sentry", "template": "Guard", "position": [0, 0, -5],
        "components": [ { "type": "AI", "factionNum": 3, "shootRange": 20 },
                        { "type": "CharacterDamage", "hitPoints": 250 } ] },
      { "name": "Walker", "template": "Patroller", "position": [-5, 0, 0],
        "components": [ { "type": "AI", "waypointGroup": "Route", "patrolOnce": true } ] }
    ] })");
  Engine e;
  test::registerNpcSceneClasses(e.registry());
  // loadSceneNow looks the scene up by name, so the list has to be set first. On failure the last
  // log line is printed, if there is one.
  e.setSceneList({{"Mission", scene, {}}});
  ASSERT_TRUE(e.loadSceneNow("Mission")) << (e.log().lines().empty() ? "" : e.log().lines().back().text);
  AI* sentry = e.find("Sentry")->getComponent<AI>();
  // Naming AI again in the scene tunes the template's component and adds none.
  EXPECT_EQ(e.find("Sentry")->getComponents<AI>().size(), 1u);
  EXPECT_EQ(sentry->factionNum, 3);
  EXPECT_FLOAT_EQ(sentry->shootRange, 20);
  EXPECT_FLOAT_EQ(sentry->eyeHeight, 1.5f);  // the kind's own value stays
  EXPECT_TRUE(sentry->standWatch);
  // The scene gives hitPoints; the starting value must follow it to 250 and not keep the
  // template's.
  EXPECT_FLOAT_EQ(sentry->CharacterDamageComponent->initialHitPoints, 250);
  AI* walker = e.find("Walker")->getComponent<AI>();
  // Patrol follows from the scene data alone: the template names no standing watch, and the route
  // comes from the scene.
  EXPECT_EQ(walker->behaviour(), AI::Behaviour::Patrol);
  EXPECT_TRUE(walker->patrolOnce);
  e.step();
  // Sentry and Walker only: the imported templates themselves must not register as NPCs.
  EXPECT_EQ(NPCRegistry::find(e)->count(), 2u);
}

}  // namespace
