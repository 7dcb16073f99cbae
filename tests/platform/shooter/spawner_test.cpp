// The NPC spawner: templates in code and in a scene file, the hand-over of
// orders before SpawnNPC, the limits, and deaths freeing a place.
#include <gtest/gtest.h>

#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/shooter/move_trigger.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/shooter_fixture.h"
#include "platform/shooter/spawner.h"
#include "support/test_support.h"
#include "support/param_names.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Records what it saw at activation and at SpawnNPC.
struct SpawnAgent : TestAgent {
  int spawns = 0;
  // Starts as the opposite of what the test expects, so an onEnable that never ran would show as a
  // failure; walkOnPatrolAtSpawn does the same for SpawnNPC.
  bool spawnedAtEnable = true;
  bool registeredAtSpawn = false;
  bool walkOnPatrolAtSpawn = true;
  WaypointGroup* groupAtSpawn = nullptr;
  void onEnable() override { spawnedAtEnable = spawned; }
  void SpawnNPC() override {
    ++spawns;
    walkOnPatrolAtSpawn = walkOnPatrol;
    groupAtSpawn = waypointGroup.get();
    // True only when the link to the registry is already set and the registry already lists this
    // agent; the first half also keeps a missing link from being followed.
    registeredAtSpawn = NPCRegistryComponent && NPCRegistryComponent->contains(*this);
  }
};

struct Spawning : ShooterTest {
  NPCSpawner* spawner = nullptr;
  WaypointGroup* group = nullptr;

  // Sets up one spawner at (4, 0, 7), turned by 90 degrees, with a route, a first waypoint and the
  // hunt flag, so that these orders have values to recognise on the copy. Its template is a build
  // function that makes a new soldier on each call.
  Spawning() {
    auto t = std::make_shared<Template>();
    t->name = "Soldier";
    t->build = [](Engine& engine) -> SceneObject& {
      SceneObject& o = engine.createObject("Soldier");
      o.addComponent<SpawnAgent>().factionNum = 2;
      o.addComponent<CharacterDamage>();
      o.addComponent<NavAgent>();
      return o;
    };
    group = &e.createObject("Route").addComponent<WaypointGroup>();
    SceneObject& s = e.createObject("Spawner");
    s.transform().setPosition({4, 0, 7});
    s.transform().setRotation(Quat::euler({0, 90, 0}));
    spawner = &s.addComponent<NPCSpawner>();
    spawner->NPCPrefab = t;
    spawner->waypointGroup = group;
    spawner->firstWaypoint = 3;
    spawner->huntPlayer = true;
    // Off here so that a test can call Spawn itself; the tests of automatic spawning turn it on
    // before the first step.
    spawner->spawnOnStart = false;
  }

  static SpawnAgent* agentOf(const Ref<NPCAgent>& r) { return dynamic_cast<SpawnAgent*>(r.get()); }
};

// The values ending in AtSpawn were taken inside SpawnNPC, so they prove the order of the
// hand-over and not just its result: route, patrol flag and registration came before the call.
TEST_F(Spawning, HandsOverOrdersRegistersThenCallsSpawnNpc) {
  e.step();
  NPCAgent* made = spawner->Spawn();
  ASSERT_NE(made, nullptr);
  auto* agent = dynamic_cast<SpawnAgent*>(made);
  ASSERT_NE(agent, nullptr);

  EXPECT_EQ(agent->transform().position(), Vec3(4, 0, 7));
  EXPECT_NEAR(agent->transform().eulerAngles().y, 90, 1e-3);
  // The copy was active before the spawner set `spawned`.
  EXPECT_FALSE(agent->spawnedAtEnable);
  EXPECT_EQ(agent->spawns, 1);
  EXPECT_TRUE(agent->spawned);
  EXPECT_TRUE(agent->huntPlayer);
  EXPECT_EQ(agent->NPCSpawnerComponent.get(), spawner);
  EXPECT_EQ(agent->groupAtSpawn, group);
  EXPECT_EQ(agent->firstWaypoint, 3);
  EXPECT_FALSE(agent->walkOnPatrolAtSpawn);
  EXPECT_FALSE(agent->standWatch);
  EXPECT_TRUE(agent->registeredAtSpawn);
  EXPECT_EQ(registry->count(), 1u);
  EXPECT_EQ(spawner->activeCount(), 1);
  EXPECT_EQ(spawner->spawnCount, 1);

  // Without its own hunt flag the spawner leaves the template's.
  spawner->huntPlayer = false;
  EXPECT_FALSE(spawner->Spawn()->huntPlayer);
}

// Nothing steps the engine after the damage, so the checks also prove that a death clears both
// lists at once, within ApplyDamage.
TEST_F(Spawning, DeathTakesTheNpcOffBothListsAndStopsItsNavigation) {
  e.step();
  NPCAgent* a = spawner->Spawn();
  NPCAgent* b = spawner->Spawn();
  auto* nav = a->object().getComponent<NavAgent>();
  // Sets the agent going first, so that isStopped below can only come from the death.
  nav->resume();
  a->object().getComponent<CharacterDamage>()->ApplyDamage(DamageHit{.damage = 500});
  EXPECT_TRUE(nav->isStopped());
  EXPECT_FALSE(registry->contains(*a));
  ASSERT_EQ(spawner->spawnedNpcs.size(), 1u);
  EXPECT_EQ(spawner->spawnedNpcs[0].get(), b);

  // An NPC that some scene gave a spawner link without `spawned` stays on that list.
  b->spawned = false;
  b->object().getComponent<CharacterDamage>()->ApplyDamage(DamageHit{.damage = 500});
  EXPECT_EQ(spawner->activeCount(), 1);
  EXPECT_EQ(registry->count(), 0u);
}

// The first spawn comes within 1.1 seconds and the second within the next 3; then both places are
// taken and the third waits for a death. Counted from that death, 0.5 seconds is too early for a
// delay of 1 and 1.2 is enough.
TEST_F(Spawning, KeepsToItsLimitsAndDeathsFreeAPlace) {
  spawner->maxActiveNpcs = 2;
  spawner->totalNpcs = 3;
  spawner->spawnDelay = 1;
  spawner->spawnOnStart = true;
  e.step();
  EXPECT_EQ(spawner->spawnCount, 0);  // each spawn waits its delay, the first too
  e.runFor(1.1);
  EXPECT_EQ(spawner->spawnCount, 1);
  e.runFor(3);
  EXPECT_EQ(spawner->spawnCount, 2);  // two alive at once, no more
  EXPECT_EQ(registry->count(), 2u);

  CharacterDamage* first = spawner->spawnedNpcs.front()->object().getComponent<CharacterDamage>();
  first->ApplyDamage(DamageHit{.damage = 500});
  EXPECT_EQ(spawner->activeCount(), 1);
  EXPECT_EQ(registry->count(), 1u);
  e.runFor(0.5);
  EXPECT_EQ(spawner->spawnCount, 2);  // the delay runs from the free place
  e.runFor(0.7);
  EXPECT_EQ(spawner->spawnCount, 3);

  // Loops over a copy, since each death takes its entry out of spawnedNpcs and would upset a loop
  // over the list itself.
  for (const Ref<NPCAgent>& r : std::vector<Ref<NPCAgent>>(spawner->spawnedNpcs))
    r->object().getComponent<CharacterDamage>()->ApplyDamage(DamageHit{.damage = 500});
  e.runFor(5);
  EXPECT_EQ(spawner->spawnCount, 3);  // the total is reached
  EXPECT_EQ(registry->count(), 0u);
}

// How many a spawner keeps alive at once: its limit, one for a limit below
// one, and never more than its total.
struct AliveCase {
  const char* name;
  int maxActive, total;
  int aliveAtOnce;
};

class SpawnLimits : public Spawning, public ::testing::WithParamInterface<AliveCase> {};

// Nobody dies here, so the number spawned equals the number alive. Five seconds hold ten delays of
// 0.5, more than the three spawns the largest case allows, so a spawner that ignored its limit
// would overshoot.
TEST_P(SpawnLimits, KeepsAsManyAliveAsItsLimitSays) {
  const AliveCase& c = GetParam();
  spawner->maxActiveNpcs = c.maxActive;
  spawner->totalNpcs = c.total;
  spawner->spawnDelay = 0.5f;
  spawner->spawnOnStart = true;
  e.step();
  e.runFor(5);
  EXPECT_EQ(spawner->activeCount(), c.aliveAtOnce) << c.name;
  EXPECT_EQ(spawner->spawnCount, c.aliveAtOnce) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, SpawnLimits,
                         ::testing::Values(AliveCase{"two", 2, 5, 2}, AliveCase{"one", 1, 5, 1},
                                           AliveCase{"zero_counts_as_one", 0, 5, 1},
                                           AliveCase{"negative_counts_as_one", -3, 5, 1},
                                           AliveCase{"the_total_first", 4, 3, 3}),
                         [](const auto& i) { return std::string(i.param.name); });

// An object destroyed without any damage must free its place too. The count is 1 at first, 2 after
// the first loss, stays at 2 for five frames while the spawner is inactive, and reaches 3 once it
// is active again.
TEST_F(Spawning, ADestroyedNpcFreesItsPlaceAndSwitchingOffPauses) {
  spawner->totalNpcs = 0;  // no limit
  spawner->spawnOnStart = true;
  e.step();
  ASSERT_EQ(spawner->spawnCount, 1);
  e.destroy(spawner->spawnedNpcs.front()->object());
  e.runFrames(2);
  EXPECT_EQ(spawner->spawnCount, 2);

  spawner->object().setActive(false);
  e.destroy(spawner->spawnedNpcs.back()->object());
  e.runFrames(5);
  EXPECT_EQ(spawner->spawnCount, 2);
  spawner->object().setActive(true);
  e.runFrames(2);
  EXPECT_EQ(spawner->spawnCount, 3);
}

// A spawner without a template logs it and makes nothing, even with no total to stop it. A
// template without an agent still gets built, so Spawn returns null and counts nothing, but the
// Crate object remains in the scene.
TEST_F(Spawning, BrokenTemplatesAreLoggedAndStopTheSpawning) {
  spawner->NPCPrefab = nullptr;
  spawner->spawnOnStart = true;
  spawner->totalNpcs = 0;
  e.runFrames(3);
  EXPECT_EQ(spawner->spawnCount, 0);
  EXPECT_TRUE(e.log().contains("has no NPC template"));

  auto bare = std::make_shared<Template>();
  bare->name = "Crate";
  bare->build = [](Engine& engine) -> SceneObject& { return engine.createObject("Crate"); };
  spawner->NPCPrefab = bare;
  EXPECT_EQ(spawner->Spawn(), nullptr);
  EXPECT_TRUE(e.log().contains("template 'Crate' has no NPC agent"));
  EXPECT_NE(e.find("Crate"), nullptr);  // the copy stays
  EXPECT_EQ(spawner->spawnCount, 0);
  EXPECT_EQ(registry->count(), 0u);
}

// Links are written as names or paths, which the load must resolve: the gate names the Guard
// template and the Route, the door names B under Route.
constexpr const char* kScene = R"({
  "templates": [
    { "name": "Guard", "components": [ { "type": "SpawnAgent", "factionNum": 3, "walkOnPatrol": true } ] }
  ],
  "objects": [
    { "name": "NPC Manager", "components": [ { "type": "NPCRegistry" } ] },
    { "name": "Route", "components": [ { "type": "WaypointGroup" } ],
      "children": [ { "name": "A", "position": [1, 0, 0] }, { "name": "B", "position": [2, 0, 0] } ] },
    { "name": "Gate", "position": [0, 0, 5],
      "components": [ { "type": "NPCSpawner", "NPCPrefab": "Guard", "waypointGroup": "Route",
                        "firstWaypoint": 2, "maxActiveNpcs": 2, "totalNpcs": 2 } ] },
    { "name": "Guide", "components": [ { "type": "SpawnAgent", "followOnUse": true, "pickNextDestDist": 1.5 },
                                       { "type": "NPCAttack", "damage": 25, "spread": 0, "projectileCount": 3,
                                         "fireFx": "shot" } ] },
    { "name": "Door", "components": [ { "type": "BoxCollider", "isTrigger": true },
                                      { "type": "MoveTrigger", "npcToMove": "Guide", "movePosition": "Route/B",
                                        "runToGoal": false, "voiceFx": ["click", "shot"] } ] }
  ]
})";

TEST(NpcSpawnerScene, ASceneSpawnerCopiesItsTemplateOnItsFirstFrames) {
  TempDir dir;
  Engine e;
  registerShooterClasses(e.registry());
  registerPhysicsClasses(e.registry());
  // SpawnAgent exists only in this test, so it is registered by hand, and before the load, which
  // needs the scene's type names to be known.
  e.registry().add<SpawnAgent>();
  e.setSceneList({{"Mission", dir.write("mission.json", kScene), {}}});
  ASSERT_TRUE(e.loadSceneNow("Mission")) << (e.log().lines().empty() ? "" : e.log().lines().back().text);
  e.runFrames(2);

  auto* spawner = e.find("Gate")->getComponent<NPCSpawner>();
  ASSERT_EQ(spawner->spawnCount, 2);
  auto* group = e.find("Route")->getComponent<WaypointGroup>();
  auto* guard = dynamic_cast<SpawnAgent*>(spawner->spawnedNpcs[1].get());
  ASSERT_NE(guard, nullptr);
  EXPECT_EQ(guard->factionNum, 3);
  EXPECT_EQ(guard->groupAtSpawn, group);
  EXPECT_EQ(guard->firstWaypoint, 2);
  // The template sets this to true and the gate says nothing of a patrol, yet the copy ends with
  // it off: the spawner's setting replaces the template's.
  EXPECT_FALSE(guard->walkOnPatrol);
  EXPECT_EQ(guard->transform().position(), Vec3(0, 0, 5));
  // The Guide carries an agent as well, but the count covers just the two guards the spawner made.
  EXPECT_EQ(NPCRegistry::find(e)->count(), 2u);
  EXPECT_EQ(group->waypoint(1), e.find("B"));

  // The other NPC-side classes as the scene set them.
  auto* guide = e.find("Guide")->getComponent<SpawnAgent>();
  auto* attack = e.find("Guide")->getComponent<NPCAttack>();
  // The scene does not write this link; the attack ends up tied to the agent on its own object.
  EXPECT_EQ(attack->AIComponent.get(), guide);
  EXPECT_FLOAT_EQ(attack->damage, 25);
  EXPECT_EQ(attack->projectileCount, 3);
  EXPECT_TRUE(attack->fireFx);
  auto* door = e.find("Door")->getComponent<MoveTrigger>();
  EXPECT_EQ(door->npcToMove.get(), guide);
  EXPECT_EQ(door->goal(), Vec3(2, 0, 0));
  EXPECT_FALSE(door->runToGoal);
  EXPECT_EQ(door->voiceFx.size(), 2u);
  EXPECT_TRUE(guide->leadPlayer);  // the trigger made it a leader
  // The scene wrote true here; becoming a leader turned it off.
  EXPECT_FALSE(guide->followOnUse);
  EXPECT_FLOAT_EQ(guide->pickNextDestDist, 1.5f);
}

}  // namespace
