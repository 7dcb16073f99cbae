// Scenarios on a small map (tests/fixtures/ai_map.json: cover walls, crates,
// a waypoint route, the player with rifle, silenced pistol and knife) with
// the NPC kinds of scenes/prefabs/npcs.json, the player driven by scripted
// input. Each is deterministic for its seed.
#include <gmock/gmock.h>

#include "ai/ai_classes.h"
#include "ai/ai_fixture.h"
#include "platform/engine/engine.h"
#include "platform/input/input_script.h"
#include "platform/physics/capsule_mover.h"
#include "support/param_names.h"

using namespace vantor;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Plays whole encounters on one map with the real agent, physics and weapons, and checks what
// comes out of them: who was seen, where someone went, how long it took, who was hurt. SetUp loads
// the NPC templates and the map, place adds NPCs, and scripted keys, teleports or direct calls
// move the player. Time passes only through step, runFor and runUntil, so a test sets up its
// situation between frames and then waits for a condition with a time limit. The limits are
// generous where only the outcome matters and tight where the timing itself is tested.
const std::filesystem::path kMap = std::filesystem::path(VANTOR_SOURCE_DIR) / "tests/fixtures/ai_map.json";
const std::filesystem::path kNpcs = std::filesystem::path(VANTOR_SOURCE_DIR) / "scenes/prefabs/npcs.json";

// The seed must be in the configuration before the engine is built, as it cannot be handed over as
// a bare number.
EngineConfig seeded(std::uint64_t seed) {
  EngineConfig c;
  c.seed = seed;
  return c;
}

class Scenario : public ::testing::Test {
 protected:
  // The test framework creates a new fixture for each test, so each starts with a fresh engine and
  // the same seed.
  Engine e{seeded(7)};
  SceneObject* player = nullptr;
  FPSPlayer* body = nullptr;

  void SetUp() override {
    // The classes come first, because the templates and the map refer to them by name.
    test::registerNpcSceneClasses(e.registry());
    ASSERT_TRUE(e.loadTemplates(kNpcs));
    e.setSceneList({{"Map", kMap, {}}});
    ASSERT_TRUE(e.loadSceneNow("Map")) << (e.log().lines().empty() ? "" : e.log().lines().back().text);
    player = e.find("Player");
    ASSERT_NE(player, nullptr);
    body = player->getComponent<FPSPlayer>();
  }

  /// An NPC of kind `kind` at `at` facing `yaw`; `tune` changes its fields
  /// and it enters the world again with them, as a spawner hands over orders.
  AI& place(const char* kind, Vec3 at, float yaw = 0, const std::function<void(AI&)>& tune = {}) {
    SceneObject* o = e.instantiate(e.findTemplate(kind), at, Quat::euler(0, yaw, 0));
    // A fatal assertion needs a function returning void, so this one that returns a reference uses
    // EXPECT.
    EXPECT_NE(o, nullptr) << kind;
    AI& ai = *o->getComponent<AI>();
    if (tune) {
      tune(ai);
      // Instantiating has already spawned the NPC with its template's values. Spawning again makes
      // it act on the changed fields, such as a new faction or route.
      ai.SpawnNPC();
    }
    return ai;
  }
  void script(const std::string& text) {
    std::string error;
    ASSERT_TRUE(e.system<InputScript>().load(text, "scenario", error)) << error;
  }
  bool runUntil(const std::function<bool()>& done, double seconds) { return test::runUntil(e, done, seconds); }
  Vec3 playerAt() const { return player->transform().position(); }
  void teleportPlayer(Vec3 p) { player->getComponent<CapsuleMover>()->teleport(p); }
  // A fatal assertion leaves only this helper; the calling test goes on.
  void selectWeapon(int i) { ASSERT_TRUE(body->weapons()->SelectWeapon(i)); }
};

TEST_F(Scenario, AGuardDoesNotSeeThePlayerBehindItButHearsAShotThroughTheWall) {
  // The guard faces away from the player, with the cover wall between them.
  AI& guard = place("Guard", {0, 0, 3});
  // Four seconds take the guard well past its spawn grace, so not seeing the player is a decision
  // and not the grace.
  e.runFor(4);
  EXPECT_EQ(guard.behaviour(), AI::Behaviour::StandWatch);
  EXPECT_FALSE(guard.targetVisible);
  EXPECT_TRUE(guard.sightBlocked);
  EXPECT_TRUE(guard.playerIsBehind);  // behind it: the wall is not even looked at
  // A silenced pistol is not heard.
  selectWeapon(1);
  script("0.1 key down mouse0\n0.3 key up mouse0\n");
  e.runFor(1);
  // Proves that the pistol really fired after the wait. Without this, an unheard shot and no shot
  // would look the same.
  EXPECT_GT(body->weapons()->CurrentWeaponBehavior()->shotStartTime, 3.5f);
  EXPECT_FALSE(guard.heardPlayer);
  // The rifle is.
  selectWeapon(0);
  script("0.1 key down mouse0\n0.2 key up mouse0\n");
  // Hearing is polled every frame, as the guard only notices the shot on one of its own checks.
  ASSERT_TRUE(runUntil([&] { return guard.heardPlayer; }, 1));
  EXPECT_EQ(guard.behaviour(), AI::Behaviour::Attack);
  // It comes round the wall and shoots.
  EXPECT_TRUE(runUntil([&] { return body->hitPoints < 100; }, 12));
}

TEST_F(Scenario, APatrolVisitsTheRouteBackAndForth) {
  SceneObject* route = e.find("Route");
  // The group is set in the tuning step, so that the second spawn starts the patrol with it.
  AI& npc = place("Patroller", {-14, 0, 14}, 90, [&](AI& a) { a.waypointGroup = route->getComponent<WaypointGroup>(); });
  WaypointGroup& group = *npc.waypointGroup;
  std::vector<int> seen;
  while (e.time() < 40 && seen.size() < 8) {
    int i = group.indexOf(npc.curWayPoint.get());
    // Only changes are recorded, since the same waypoint stays current for many frames.
    if (seen.empty() || seen.back() != i) seen.push_back(i);
    e.step();
  }
  // The route has four points and is walked back and forth: after 3 comes 2, not 0, and after 0
  // comes 1 again. Neither end is visited twice in a row.
  EXPECT_THAT(seen, ::testing::ElementsAre(0, 1, 2, 3, 2, 1, 0, 1));
  EXPECT_EQ(npc.behaviour(), AI::Behaviour::Patrol);
}

TEST_F(Scenario, AHunterRunsToThePlayer) {
  AI& hunter = place("Hunter", {-20, 0, 30}, 180);
  float start = distance(hunter.transform().position(), playerAt());
  // Confirms that the hunter starts out of reach: from (-20, 30) to the player at (0, -6) it is
  // about 41.
  EXPECT_GT(start, 30);
  // The hunter has no sight of the player to begin with being required here; only the distance
  // closing to its shooting range counts.
  ASSERT_TRUE(runUntil([&] { return distance(hunter.transform().position(), playerAt()) < hunter.shootRange; }, 12));
  EXPECT_EQ(hunter.factionNum, 2);
  EXPECT_TRUE(runUntil([&] { return body->hitPoints < 100; }, 6));
}

TEST_F(Scenario, AFollowerFollowsStaysAndRunsToAnOrderedPoint) {
  teleportPlayer({8, 0, -6});
  AI& mate = place("Follower", {10, 0, -8});
  // The player walks forward beside the cover; the follower keeps up.
  script("0.2 axis Vertical 1\n4.2 axis Vertical 0\n");
  e.runFor(5.5);
  EXPECT_GT(playerAt().z, 6);
  // The allowance is twice the follower's stopping distance and a little slack, as it does not
  // close up completely.
  EXPECT_LT(distance(mate.transform().position(), playerAt()), 2 * mate.pickNextDestDist + 0.5f);
  EXPECT_TRUE(mate.followPlayer);

  // Face the follower and use: it stays.
  Vec3 to = mate.transform().position() - playerAt();
  // The height is left out, so the body turns only about the vertical axis and the view does the
  // tilting.
  player->transform().setRotation(Quat::lookRotation({to.x, 0, to.z}));
  SceneObject* view = e.find("Player/View");
  view->transform().setLocalRotation(Quat::identity());
  // The angle from an eye height of 1.6 down to a point at 1.2 on the follower: at a horizontal
  // distance of 3 it is atan(0.4 / 3), about 7.6 degrees.
  float lookDown = std::atan2(1.6f - 1.2f, std::sqrt(to.x * to.x + to.z * to.z)) * kRad2Deg;
  view->transform().setLocalRotation(Quat::euler(lookDown, 0, 0));
  body->UseAction();
  EXPECT_FALSE(mate.followPlayer);
  // Told to stay, the follower keeps this position as its place and must still be near it three
  // seconds later.
  Vec3 home = mate.startPosition;
  script("0.1 axis Vertical -1\n2.1 axis Vertical 0\n");
  e.runFor(3);
  EXPECT_LT(distance(mate.transform().position(), home), mate.pickNextDestDist + 0.3f);

  // Follow again, then a move order on the ground ahead.
  e.runFor(0.6);
  // Calls the order directly, without aiming, because the use key was already tested above.
  mate.CommandNPC();
  ASSERT_TRUE(mate.followPlayer);
  e.runFor(1);
  player->transform().setRotation(Quat::identity());
  // Looking 30 degrees down makes the use ray meet the ground and not the follower, which turns it
  // into a move order.
  view->transform().setLocalRotation(Quat::euler(30, 0, 0));
  body->UseAction();
  EXPECT_FALSE(mate.followPlayer);
  EXPECT_TRUE(mate.orderedMove);
  Vec3 goal = mate.startPosition;
  // The ray starts 1.6 above the ground, so it lands 1.6 / tan(30) = 2.77 ahead of the player.
  EXPECT_NEAR(goal.z, playerAt().z + 1.6f / std::tan(30 * kDeg2Rad), 0.3f);
  ASSERT_TRUE(runUntil([&] { return mate.speedAmt == mate.runSpeed; }, 1));
  EXPECT_TRUE(runUntil([&] { return distance(mate.transform().position(), goal) < mate.pickNextDestDist; }, 6));
  e.runFor(1);
  // Having arrived, it stands still and does not return to the player.
  EXPECT_FLOAT_EQ(mate.speedAmt, 0);
}

TEST_F(Scenario, AGuardTurnsAndFiresOnlyFacingThePlayer) {
  teleportPlayer({8, 0, 8});
  AI& guard = place("Guard", {0, 0, 8}, 0);  // the player is 90 degrees to its right, 8 away
  int shots = 0;
  float worst = 0;
  // Stops at the first damage, so the angles measured are those of the opening shots.
  while (e.time() < 8 && body->hitPoints >= 100) {
    // Comparing the counter before and after the frame picks out the frames with a shot, and only
    // there is the angle taken.
    int before = guard.NPCAttackComponent->shotsFired;
    e.step();
    if (guard.NPCAttackComponent->shotsFired > before) {
      ++shots;
      Vec3 to = playerAt() - guard.transform().position();
      worst = std::max(worst, angleBetween(guard.transform().forward(), {to.x, 0, to.z}));
    }
  }
  // Without a shot the worst angle would stay 0 and the next check would pass for nothing.
  EXPECT_GE(shots, 1);
  EXPECT_LT(worst, 3.5f);
  EXPECT_LT(body->hitPoints, 100);
}

TEST_F(Scenario, AnNpcThatLosesSightSearchesForSixSecondsThenGivesUp) {
  teleportPlayer({0, 0, 20});
  // At a speed of 1.2 the guard covers at most about 7 in a six-second search, so it cannot catch
  // up with the player again.
  AI& guard = place("Guard", {0, 0, 0}, 0, [](AI& a) { a.runSpeed = 1.2f; });
  // The player has to survive being shot at until the search is over.
  body->hitPoints = 1e6f;
  ASSERT_TRUE(runUntil([&] { return guard.targetVisible; }, 3));
  // The player slips away out of its chase range.
  teleportPlayer({-30, 0, 36});
  float lost = e.time();
  ASSERT_TRUE(runUntil([&] { return !guard.targetVisible; }, 1));
  // The search is timed from the teleport, and the tolerance of 0.5 below takes in the delay until
  // the guard notices.
  float lastSeen = lost;
  Vec3 before = guard.transform().position();
  // Giving up means all three together: the timeout has run out, the guard stands still and the
  // target is gone.
  ASSERT_TRUE(runUntil([&] { return guard.timeout <= e.time() && guard.speedAmt == 0 && !guard.target; }, 9));
  float gaveUp = e.time();
  EXPECT_NEAR(gaveUp - lastSeen, 6, 0.5f);
  EXPECT_GT(distance(guard.transform().position(), before), 3);  // it searched on the way
  Vec3 stoppedAt = guard.transform().position();
  // Three more seconds show that the search does not start again.
  e.runFor(3);
  EXPECT_LT(distance(guard.transform().position(), stoppedAt), 0.3f);
  EXPECT_FALSE(guard.heardPlayer);
}

// Two red and two blue guards in sight of each other. Soldiers of a kind
// that fights NPCs fight it out while the player watches from afar; the
// others, once engaged, pursue only the player, whatever they engaged for.
struct FightCase {
  const char* name;
  bool fightNpcs;
  Vec3 playerAt;
  bool oneSideFalls;  // otherwise no NPC is hurt and the player is
};

class Fights : public Scenario, public ::testing::WithParamInterface<FightCase> {};

TEST_P(Fights, HostileFactionsFightEachOtherOnlyWhenTheirKindDoes) {
  const FightCase& c = GetParam();
  teleportPlayer(c.playerAt);
  std::vector<AI*> red, blue, all;
  for (int i = 0; i < 2; ++i) {
    red.push_back(&place("Guard", {-8 + 4.0f * float(i), 0, 14}, 90, [&](AI& a) {
      a.standWatch = true;
      a.fightNpcs = c.fightNpcs;
    }));
    blue.push_back(&place("Guard", {6 + 4.0f * float(i), 0, 18}, -90, [&](AI& a) {
      a.factionNum = 3;
      a.standWatch = true;
      a.fightNpcs = c.fightNpcs;
    }));
    all.push_back(red.back());
    all.push_back(blue.back());
  }
  auto alive = [](const std::vector<AI*>& side) {
    int n = 0;
    for (AI* a : side) n += a->CharacterDamageComponent && !a->CharacterDamageComponent->dead;
    return n;
  };
  if (c.oneSideFalls) {
    ASSERT_TRUE(runUntil([&] { return alive(red) == 0 || alive(blue) == 0; }, 120)) << c.name;
    EXPECT_FLOAT_EQ(body->hitPoints, 100) << c.name;  // nobody turned on the watching player
    EXPECT_LT(alive(red) + alive(blue), 4) << c.name;
    return;
  }
  body->hitPoints = 1e6f;
  ASSERT_TRUE(runUntil([&] {
    for (AI* a : all)
      if (a->behaviour() != AI::Behaviour::Attack) return false;
    return true;
  }, 5)) << c.name << ": they engage (each sees an enemy first)";
  e.runFor(10);
  for (AI* a : all) {
    EXPECT_FLOAT_EQ(a->CharacterDamageComponent->hitPoints, a->CharacterDamageComponent->initialHitPoints) << c.name;
    EXPECT_TRUE(!a->target || a->target.get() == player) << c.name;
    EXPECT_FALSE(a->TargetAIComponent) << c.name;
  }
  EXPECT_LT(body->hitPoints, 1e6f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Fights,
                         ::testing::Values(FightCase{"npc_fighters_fight", true, {0, 0, -36}, true},
                                           FightCase{"by_default_only_the_player", false, {16, 0, 8}, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Scenario, TheSameSeedPlaysTheSameFight) {
  auto fight = [](std::uint64_t seed) {
    // Each run has its own engine, since a second fight in a used one would start from a different
    // state.
    Engine local{seeded(seed)};
    test::registerNpcSceneClasses(local.registry());
    local.loadTemplates(kNpcs);
    local.setSceneList({{"Map", kMap, {}}});
    local.loadSceneNow("Map");
    local.instantiate(local.findTemplate("Hunter"), {10, 0, 20}, Quat::identity());
    local.instantiate(local.findTemplate("Guard"), {-6, 0, 6}, Quat::euler(0, 180, 0));
    local.runFor(8);
    return local.find("Player")->getComponent<FPSPlayer>()->hitPoints;
  };
  // The hit points are compared exactly: any difference in a shot or its damage over the eight
  // seconds may show here.
  EXPECT_EQ(fight(3), fight(3));
}

// ---- the framework's hand-overs, with the real agent ------------------------------------------

TEST_F(Scenario, ASpawnedPatrollerRunsToItsFirstWaypointThenWalks) {
  SceneObject& at = e.createObject("Spawner");
  at.transform().setPosition({-16, 0, 8});
  auto& spawner = at.addComponent<NPCSpawner>();
  spawner.NPCPrefab = e.findTemplate("Patroller");
  spawner.waypointGroup = e.find("Route")->getComponent<WaypointGroup>();
  // The number counts from 1, so 2 means the waypoint with index 1.
  spawner.firstWaypoint = 2;
  // The spawner must not act by itself, so that the explicit Spawn call produces the only NPC.
  spawner.spawnOnStart = false;
  AI* npc = dynamic_cast<AI*>(spawner.Spawn());
  ASSERT_NE(npc, nullptr);
  WaypointGroup& group = *npc->waypointGroup;
  EXPECT_TRUE(npc->spawned);
  EXPECT_EQ(npc->NPCSpawnerComponent.get(), &spawner);
  EXPECT_EQ(npc->behaviour(), AI::Behaviour::Patrol);  // its own spawn at activation was replaced
  EXPECT_EQ(group.indexOf(npc->curWayPoint.get()), 1);
  // A spawned NPC runs to its first waypoint; walking is switched on again once it gets there.
  EXPECT_FALSE(npc->walkOnPatrol);
  EXPECT_FLOAT_EQ(npc->speedAmt, npc->runSpeed);
  // The current waypoint moving on to index 2 is the sign that index 1 was reached.
  ASSERT_TRUE(runUntil([&] { return group.indexOf(npc->curWayPoint.get()) == 2; }, 8));
  EXPECT_TRUE(npc->walkOnPatrol);
  // The walking speed is applied on the next pass of the patrol routine, not at the moment of
  // arrival.
  e.runFor(0.35);
  EXPECT_FLOAT_EQ(npc->speedAmt, npc->walkSpeed);
  e.step();
  // The replaced first spawn must not leave a second entry in the registry.
  EXPECT_EQ(NPCRegistry::find(e)->count(), 1u);
}

TEST_F(Scenario, AMoveTriggerLeadsAnAllyThatThenTurnsToThePlayer) {
  AI& guide = place("Ally", {-6, 0, -8});
  SceneObject& goal = e.createObject("Goal");
  goal.transform().setPosition({-14, 0, 8});
  SceneObject& zone = e.createObject("Zone");
  zone.transform().setPosition({0, 1, -12});
  auto& box = zone.addComponent<BoxCollider>();
  box.size = {4, 2, 4};
  box.isTrigger = true;
  auto& trigger = zone.addComponent<MoveTrigger>();
  trigger.npcToMove = &guide;
  trigger.movePosition = &goal;
  // One frame lets the trigger mark its NPC as a leader, before the player has come near the zone.
  e.step();
  EXPECT_TRUE(guide.leadPlayer);
  EXPECT_FALSE(guide.followOnUse);
  // A leader takes no use orders and no move orders.
  guide.CommandNPC();
  EXPECT_FALSE(guide.followPlayer);
  NPCRegistry::find(e)->MoveOrder({5, 0, 5});
  EXPECT_FALSE(guide.orderedMove);

  // The box is 4 wide and centred at (0, 1, -12), so this point lies in the middle of it.
  teleportPlayer({0, 0, -12});
  ASSERT_TRUE(runUntil([&] { return trigger.fired; }, 0.5));
  EXPECT_TRUE(guide.orderedMove);
  EXPECT_TRUE(guide.followed);
  // The goal is copied exactly, which allows a comparison without tolerance.
  EXPECT_EQ(guide.startPosition, goal.transform().position());
  // The zone switches itself off when the guide arrives, so its state serves as the arrival
  // signal.
  ASSERT_TRUE(runUntil([&] { return !zone.activeSelf(); }, 8));
  EXPECT_LT(distance(guide.transform().position(), goal.transform().position()), guide.pickNextDestDist);
  EXPECT_FALSE(guide.followed);
  EXPECT_TRUE(guide.turning);
  e.runFor(2.2);
  Vec3 to = playerAt() - guide.transform().position();
  EXPECT_LT(angleBetween(guide.transform().forward(), {to.x, 0, to.z}), 5);
  // The guide turned on the spot: it faces the player but did not walk back to him.
  EXPECT_LT(distance(guide.transform().position(), goal.transform().position()), guide.pickNextDestDist);
}

// ---- among others: the crowd -------------------------------------------------------------------

TEST_F(Scenario, FollowersKeepUpWithoutPushingThePlayer) {
  teleportPlayer({8, 0, -6});
  std::vector<AI*> mates;
  for (float x : {6.0f, 8.0f, 10.0f}) mates.push_back(&place("Follower", {x, 0, 6}));
  // Standing still, the player is not moved by those who gather round him.
  e.runFor(4);
  // The tolerance is one hundredth, so even a slight push by an arriving follower fails the test.
  EXPECT_LT(distance(playerAt(), {8, 0, -6}), 0.01f);
  for (AI* m : mates) {
    EXPECT_LT(distance(m->transform().position(), playerAt()), 2 * m->pickNextDestDist);
    EXPECT_FLOAT_EQ(m->speedAmt, 0);
  }
  // Walking straight back through them, his line is his own.
  script("4.2 axis Vertical 1\n7.2 axis Vertical 0\n");
  // The player walks along Z, so any change in x comes from being pushed aside.
  double x0 = playerAt().x;
  double worst = 0;
  while (e.time() < 8) {
    e.step();
    worst = std::max(worst, std::fabs(playerAt().x - x0));
    // Checked on every frame, because a follower squeezed upwards for a moment would be back down
    // by the end.
    for (AI* m : mates) EXPECT_NEAR(m->transform().position().y, 0, 0.02f);  // on the floor
  }
  EXPECT_GT(playerAt().z, 4);
  EXPECT_LT(worst, 0.01);
  e.runFor(3);
  // Half a unit more is allowed than before, since the player has moved and the followers had to
  // regroup.
  for (AI* m : mates) EXPECT_LT(distance(m->transform().position(), playerAt()), 2 * m->pickNextDestDist + 0.5f);
}

TEST_F(Scenario, HuntersFromAcrossTheMapAllReachAndShootThePlayer) {
  std::vector<AI*> hunters;
  // The hunters start in a row at x = -12, -4, 4 and 12.
  for (int i = 0; i < 4; ++i) hunters.push_back(&place("Hunter", {-12.0f + 8.0f * float(i), 0, 30}, 180));
  // The player must outlast all four, as the test waits until the last of them has fired.
  body->hitPoints = 1e6f;
  auto allShot = [&] {
    for (AI* h : hunters)
      if (h->NPCAttackComponent->shotsFired == 0) return false;
    return true;
  };
  ASSERT_TRUE(runUntil(allShot, 15));
  for (AI* h : hunters) {
    // Taken at the moment the last hunter has fired, so the earlier ones must still be in range as
    // well.
    EXPECT_LT(distance(h->transform().position(), playerAt()), h->shootRange);
    EXPECT_NEAR(h->transform().position().y, 0, 0.02f);
  }
  EXPECT_LT(body->hitPoints, 1e6f);
  EXPECT_LT(distance(playerAt(), {0, 0, -6}), 0.01f);  // they went round him, not through
}

}  // namespace
