// The behaviour routines: waypoint order, patrols that end, the shot-angle
// rule and the shot cadence, turns stopped by order or by name, the wait
// after the scene loads, the chase range after a hit, and NPCs removed while
// their routines wait.
#include <gmock/gmock.h>

#include "ai/ai_fixture.h"
#include "support/param_names.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Drives NPCs through simulated frames and checks the state they expose: current behaviour, speed,
// target, shot count, yaw. A test calls `world()` first, then `waypoints()` if it patrols, then
// `makeNpc()`, because the configuring lambdas read `group` while the NPC is being made. After
// that it advances the engine and reads the result. Many waits last 0.35 s, just over the 0.3 s
// decision tick, so that at least one decision falls inside them. `PatrolEnds` builds on the same
// route helpers, while `Factions` needs no route and starts from `AiTest` directly.
class Behaviour : public AiTest {
 protected:
  // Null until `waypoints()` runs; lambdas that assign it to an NPC must therefore run later.
  WaypointGroup* group = nullptr;
  /// Waypoints along +X, 6 units apart, at z = 0.
  void waypoints(int n) {
    SceneObject& g = e.createObject("Route");
    // The route stays inactive until its children and its group component exist, so the group
    // becomes active with the whole route in place.
    g.setActive(false);
    for (int i = 0; i < n; ++i) {
      SceneObject& w = e.createObject("W" + std::to_string(i), &g.transform());
      // Four waypoints land at x = -9, -3, 3 and 9.
      w.transform().setPosition({-9 + 6.0f * float(i), 0, 0});
    }
    group = &g.addComponent<WaypointGroup>();
    g.setActive(true);
  }
  /// The waypoint indices the NPC heads for, each change once, over `seconds`.
  std::vector<int> visits(AI& npc, double seconds) {
    // Samples before each step, so the waypoint chosen at spawn is the first entry. An index
    // counts when the NPC starts heading for it, not when it arrives.
    std::vector<int> seen;
    double end = e.unscaledTimeExact() + seconds;
    while (e.unscaledTimeExact() < end) {
      int i = group->indexOf(npc.curWayPoint.get());
      if (seen.empty() || seen.back() != i) seen.push_back(i);
      e.step();
    }
    return seen;
  }
};

TEST_F(Behaviour, PickNextWaypointRunsBackAndForth) {
  world({0, 0, -15});
  waypoints(4);
  AI& npc = makeNpc("P", {0, 0, 5}, 2, [&](AI& a) { a.waypointGroup = group; });
  // With its own patrol stopped, the direct calls below are the only ones that advance the route.
  npc.stopAllRoutines();
  std::vector<int> order{0};
  // Each pick is fed the index before it. Index 2 leads to 3 the first time and to 1 the second,
  // so the direction of travel is remembered by the NPC and can't be derived from the argument.
  for (int k = 0; k < 9; ++k) order.push_back(group->indexOf(npc.PickNextWaypoint(order.back())));
  EXPECT_THAT(order, ::testing::ElementsAre(0, 1, 2, 3, 2, 1, 0, 1, 2, 3));
}

TEST_F(Behaviour, APatrolVisitsTheWaypointsBackAndForth) {
  // The player stands 35 units from the line of waypoints, beyond the default attack range of 30,
  // so the patrol isn't interrupted by a target.
  world({0, 0, -35}, 40);
  waypoints(4);
  AI& npc = makeNpc("P", {-9, 0, 3}, 2, [&](AI& a) {
    a.waypointGroup = group;
    a.walkSpeed = 4;
  });
  EXPECT_EQ(npc.behaviour(), AI::Behaviour::Patrol);
  EXPECT_EQ(npc.curWayPoint.get(), group->waypoint(0));
  // The eighth entry appears once the NPC is back at waypoint 0: 3 units to the route plus six
  // legs of 6 is 39 units, about 10 s at speed 4. The rest of the 26 s is slack.
  std::vector<int> route = visits(npc, 26);
  // Must come before the resize, which would pad a short route with zeros. The resize itself drops
  // further entries, whose number depends on timing.
  ASSERT_GE(route.size(), 8u);
  route.resize(8);
  EXPECT_THAT(route, ::testing::ElementsAre(0, 1, 2, 3, 2, 1, 0, 1));
}

// One row of the patrol table: the route settings, the indices expected from `visits()`, and the
// resting place. `first` counts from 1 but `route` holds indices from 0, so first = 3 gives route
// {2}.
struct OnceCase {
  const char* name;
  int waypoints;
  int first;        // counted from 1
  bool once;
  std::vector<int> route;
  float homeX;      // where it stands watch at the end
};

class PatrolEnds : public Behaviour, public ::testing::WithParamInterface<OnceCase> {};

TEST_P(PatrolEnds, OncePatrolsAndSingleWaypointsEndInStandWatch) {
  const OnceCase& c = GetParam();
  world({0, 0, -35}, 40);
  waypoints(c.waypoints);
  // Starts at x = -12, which is no waypoint, so a home position left at the spawn point would fail
  // every row.
  AI& npc = makeNpc("P", {-12, 0, 0}, 2, [&](AI& a) {
    a.waypointGroup = group;
    a.firstWaypoint = c.first;
    a.patrolOnce = c.once;
    a.walkSpeed = 4;
  });
  EXPECT_EQ(visits(npc, 14), c.route) << c.name;
  EXPECT_EQ(npc.behaviour(), AI::Behaviour::StandWatch) << c.name;
  // The home position has moved to the last waypoint exactly, for example -9 + 2 * 6 = 3 for index
  // 2. The body gets a looser 2.5 units, since it may stop short of the point.
  EXPECT_NEAR(npc.startPosition.x, c.homeX, 0.01f) << c.name;
  EXPECT_NEAR(npc.transform().position().x, c.homeX, 2.5f) << c.name;
}

// The last argument turns each row's name into the test's name, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, PatrolEnds,
                         ::testing::Values(OnceCase{"once_from_the_first", 3, 1, true, {0, 1, 2}, 3},
                                           OnceCase{"once_from_the_last", 3, 3, true, {2}, 3},
                                           OnceCase{"one_waypoint", 1, 1, false, {0}, -9}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Behaviour, AMissingFirstWaypointMeansStandWatch) {
  world({0, 0, -35}, 40);
  waypoints(2);
  // Empties the slot that firstWaypoint = 2 selects, since that setting counts from 1. The group
  // still has two slots, so the number is in range but leads to nothing.
  group->wayPoints[1].reset();
  AI& npc = makeNpc("P", {0, 0, 0}, 2, [&](AI& a) {
    a.waypointGroup = group;
    a.firstWaypoint = 2;
  });
  EXPECT_EQ(npc.behaviour(), AI::Behaviour::StandWatch);
}

TEST_F(Behaviour, ItFiresOnlyOnceItFacesTheTargetWithinThreeDegrees) {
  world({0, 0, 10});
  // Facing 90 degrees away from the player, who stands in its shooting range.
  AI& guard = makeNpc("Guard", {0, 0, 0}, 2, {}, 90);
  playerFires();  // heard: it engages at once
  int firstShotFrame = -1;
  float angleAtShot = 0;
  // The time limit ends the loop if no shot comes; `firstShotFrame` then stays -1 and the
  // assertion below stops the test.
  while (e.unscaledTime() < 6 && firstShotFrame < 0) {
    int before = guard.NPCAttackComponent->shotsFired;
    e.step();
    if (guard.NPCAttackComponent->shotsFired > before) {
      firstShotFrame = static_cast<int>(e.frameCount());
      Vec3 to = player.object->transform().position() - guard.transform().position();
      // Height is dropped from the direction, so only the error in yaw is measured.
      angleAtShot = angleBetween(guard.transform().forward(), {to.x, 0, to.z});
    }
  }
  ASSERT_GT(firstShotFrame, 0);
  EXPECT_LT(angleAtShot, 3.5f);  // the raise of 0.35 s follows the 3-degree test
  EXPECT_LT(player.body->hitPoints, 100);
}

TEST_F(Behaviour, ShotCadenceWithTheAnimatorAndTheClipPlayer) {
  world({0, 0, 8});
  // The two shooters differ in what times the shot: A has an Animator and keeps its random delay,
  // B plays a 0.5 s clip with the delay set to zero, which makes its interval a fixed number.
  AI& a = makeNpc("A", {-2, 0, 0}, 2, [&](AI& n) {
    n.useAnimora = true;
    n.object().addComponent<Animator>();
  });
  AI& b = makeNpc("B", {2, 0, 0}, 2, [&](AI& n) {
    n.randShotDelay = 0;
    n.object().addComponent<ClipPlayer>().addClip("shoot", 0.5f);
  });
  // Both already face the player, so turning doesn't stretch the first shots.
  a.transform().setRotation(Quat::lookRotation(player.object->transform().position() - a.transform().position()));
  b.transform().setRotation(Quat::lookRotation(player.object->transform().position() - b.transform().position()));
  // Enough health to outlast 12 s of fire from two NPCs.
  player.body->hitPoints = 1e9f;
  playerFires();
  std::vector<float> shotsA, shotsB;
  while (e.time() < 12) {
    // Counts are taken before the step and compared after it, which ties each shot to the frame
    // that fired it.
    int sa = a.NPCAttackComponent->shotsFired, sb = b.NPCAttackComponent->shotsFired;
    e.step();
    if (a.NPCAttackComponent->shotsFired > sa) shotsA.push_back(e.time());
    if (b.NPCAttackComponent->shotsFired > sb) shotsB.push_back(e.time());
    if (a.NPCAttackComponent->shotsFired > sa) {
      EXPECT_TRUE(a.AnimatorComponent->GetBool("Attacking"));
      // A shot pushes `attackTime` 2 s ahead of the current time; the follower test below sets the
      // same value by hand to imitate a shot.
      EXPECT_FLOAT_EQ(a.attackTime, e.time() + 2);
    }
  }
  ASSERT_GE(shotsA.size(), 4u);
  ASSERT_GE(shotsB.size(), 4u);
  // Animator: 0.35 raise + 0.35 + [0, 0.75] + the 0.3 tick (and a frame or two).
  for (std::size_t i = 1; i < shotsA.size(); ++i) {
    EXPECT_GE(shotsA[i] - shotsA[i - 1], 1.0f - 0.05f);
    EXPECT_LE(shotsA[i] - shotsA[i - 1], 1.75f + 0.1f);
  }
  // Clip player without random delay: 0.35 + 0.5 clip + 0.35 + 0.3 = 1.5 s.
  for (std::size_t i = 1; i < shotsB.size(); ++i) EXPECT_NEAR(shotsB[i] - shotsB[i - 1], 1.5f, 0.07f);
}

TEST_F(Behaviour, ATurnStopsWhenCancelledOrStoppedByName) {
  world({0, 0, 10});
  AI& npc = makeNpc("N", {0, 0, 0}, 1, {}, 90);
  // Leaves the NPC with no routine of its own, so any change in yaw comes from the turns started
  // here.
  npc.stopAllRoutines();
  npc.startRotateTowards({0.5f, 0, 10}, 10, 2, false);
  EXPECT_TRUE(npc.turning);
  e.runFrames(5);
  float yaw = yawOf(npc);
  EXPECT_LT(yaw, 89.0f);
  npc.GoToPosition({3, 0, 3}, true);  // an order cancels the turn at its next frame
  // The order only raises the flag. The turn routine sees it on its next frame, ends, and clears
  // both flags, hence the checks on either side of the step.
  EXPECT_TRUE(npc.cancelRotate);
  e.step();
  EXPECT_FALSE(npc.turning);
  EXPECT_FALSE(npc.cancelRotate);
  float stopped = yawOf(npc);
  e.runFrames(10);
  EXPECT_FLOAT_EQ(yawOf(npc), stopped);

  npc.startRotateTowards({0.5f, 0, 10}, 10, 2, false);
  e.runFrames(3);
  // Stopping by name takes effect at once, so the yaw is read with no step in between.
  npc.stopRoutines(NPCAgent::kRotateRoutine);
  float byName = yawOf(npc);
  e.runFrames(10);
  EXPECT_FLOAT_EQ(yawOf(npc), byName);

  // Left alone, it turns to face the point within the time it has, a point
  // due north included.
  npc.startRotateTowards({0, 0, 10}, 10, 2, false);
  run(2.2);
  EXPECT_FALSE(npc.turning);
  EXPECT_NEAR(yawOf(npc), 0, 1.0f);
}

TEST_F(Behaviour, TheAttackWaitsASecondAfterTheSceneLoads) {
  world({0, 0, 8});
  AI& npc = makeNpc("Hunter", {0, 0, 0}, 2, [](AI& a) { a.huntPlayer = true; });
  // Faces the player from the start, so neither aiming nor turning can explain the delay.
  npc.transform().setRotation(Quat::identity());
  // Spawned in the scene's first frames: no decision before a second has passed.
  while (e.time() < 0.95f) {
    e.step();
    EXPECT_EQ(npc.NPCAttackComponent->shotsFired, 0);
    EXPECT_FALSE(npc.turning);
  }
  EXPECT_TRUE(runUntil([&] { return npc.NPCAttackComponent->shotsFired > 0; }, 3));
}

TEST_F(Behaviour, AHitWithinSixSecondsWidensTheChaseRange) {
  // The player at 100 is outside the normal range of 30 and inside the widened 180; the floor
  // reaches 110 so that there is ground under it.
  world({0, 0, 100}, 110);
  AI& guard = makeNpc("Guard", {0, 0, 0}, 2);
  run(0.4);
  EXPECT_FLOAT_EQ(guard.attackRangeAmt, 30);
  // Fakes a hit 3 s ago, inside the six-second window, without doing any damage.
  guard.attackedTime = e.time() - 3;
  run(0.35);
  EXPECT_FLOAT_EQ(guard.attackRangeAmt, 180);
  EXPECT_EQ(guard.target.get(), player.object);  // the search now reaches the player at 100
  // By now the faked hit is over 7 s old (3 + 0.35 + 4), so only the engagement can be holding the
  // range at 180.
  run(4);
  EXPECT_EQ(guard.behaviour(), AI::Behaviour::Attack);
  EXPECT_FLOAT_EQ(guard.attackRangeAmt, 180);  // kept for good once engaged
}

TEST_F(Behaviour, AnNpcDestroyedWhileItsRoutinesWaitIsSimplyGone) {
  world({0, 0, 8});
  AI& shooter = makeNpc("Shooter", {0, 0, 0}, 2);
  // Faces directly away from the player, so it has to turn before it can shoot.
  AI& turner = makeNpc("Turner", {3, 0, 0}, 2, {}, 180);
  AI& walker = makeNpc("Walker", {-3, 0, 0}, 2);
  playerFires();
  ASSERT_TRUE(runUntil([&] { return !shooter.attackFinished; }, 4));  // mid-shot
  ASSERT_TRUE(runUntil([&] { return turner.turning; }, 4));
  // Taken before the destruction, because the plain references can't be used after it, while a
  // `Ref` then tests false.
  Ref<AI> a = &shooter, b = &turner, c = &walker;
  e.destroy(shooter.object());
  e.destroy(turner.object());
  e.destroy(walker.object());
  // Long enough for the interrupted waits to run out, so a routine that outlived its NPC would
  // resume here.
  run(3);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_FALSE(c);
  EXPECT_EQ(registry->count(), 0u);
}

TEST_F(Behaviour, AnAllyThePlayerHurtsTurnsOnThePlayerUnlessItIgnoresFriendlyFire) {
  world({0, 0, 0});
  AI& hurt = makeNpc("Hurt", {-3, 0, 6}, 1, {}, 180);
  AI& loyal = makeNpc("Loyal", {3, 0, 6}, 1, [](AI& a) { a.ignoreFriendlyFire = true; }, 180);
  // Gets past the one-second hold after the scene loads, so it can't delay the retaliation.
  run(1.2);
  DamageHit hit;
  hit.damage = 40;
  hit.attacker = player.object;
  hit.fromPlayer = true;
  for (AI* a : {&hurt, &loyal}) {
    // Each hit is judged on the health it finds. The first finds 100 and the second 60, which is
    // under 65 percent, so only the second provokes the ally.
    a->CharacterDamageComponent->ApplyDamage(hit);  // 60 left: not yet below 0.65
    EXPECT_FALSE(a->playerAttacked);
    EXPECT_FLOAT_EQ(a->attackedTime, e.time());
    a->CharacterDamageComponent->ApplyDamage(hit);  // retaliation comes before this damage
  }
  EXPECT_TRUE(hurt.playerAttacked);
  EXPECT_TRUE(hurt.damaged);
  EXPECT_EQ(hurt.target.get(), player.object);
  EXPECT_FALSE(loyal.playerAttacked);
  EXPECT_TRUE(runUntil([&] { return hurt.NPCAttackComponent->shotsFired > 0; }, 4));
  EXPECT_LT(player.body->hitPoints, 100);
  EXPECT_EQ(loyal.NPCAttackComponent->shotsFired, 0);
}

TEST_F(Behaviour, AFollowerRunsFarWalksNearAndStopsClose) {
  world({0, 0, 0});
  AI& ally = makeNpc("Ally", {0, 0, 2}, 1, [](AI& a) {
    a.followPlayer = true;
    a.walkSpeed = 2;
  });
  run(0.5);
  EXPECT_FLOAT_EQ(ally.speedAmt, 0);  // within pickNextDestDist: stopped
  // Puts the player 14 units from the ally, far enough to make it run.
  player.capsule->teleport({0, 0, -12});
  run(0.35);
  EXPECT_FLOAT_EQ(ally.speedAmt, ally.runSpeed);
  ASSERT_TRUE(runUntil([&] { return distance(ally.transform().position(), {0, 0, -12}) < 4.9f; }, 5));
  run(0.35);
  EXPECT_FLOAT_EQ(ally.speedAmt, ally.runSpeed);  // keeps running for 2 s after it last had to
  run(2.2);
  EXPECT_TRUE(ally.speedAmt == ally.walkSpeed || ally.speedAmt == 0);
  EXPECT_TRUE(runUntil([&] { return ally.speedAmt == 0; }, 4));
}

// A follower who sees an enemy soldier: of a kind that fights NPCs it shoots
// him down and goes back to following; otherwise, engaged, it pursues only
// the player, whom a friend never shoots, and the enemy is left alone.
class FriendFights : public Behaviour, public ::testing::WithParamInterface<bool> {};

TEST_P(FriendFights, AFollowerFightsAnEnemyAndFollowsAgainOnlyWhenItsKindFightsNpcs) {
  const bool fights = GetParam();
  world({0, 0, -20});
  AI& mate = makeNpc("Mate", {2, 0, -18}, 1, [&](AI& a) {
    a.followPlayer = true;
    a.fightNpcs = fights;
  });
  AI& enemy = makeNpc("Enemy", {0, 0, 4}, 2, [](AI& a) {
    a.standWatch = true;
    a.attackRange = 10;  // the player, 24 away, is none of its business
  });
  enemy.CharacterDamageComponent->hitPoints = 15;
  ASSERT_TRUE(runUntil([&] { return mate.behaviour() == AI::Behaviour::Attack; }, 3));
  if (fights) {
    ASSERT_TRUE(runUntil([&] { return enemy.CharacterDamageComponent->dead; }, 10));
    EXPECT_TRUE(runUntil([&] { return mate.behaviour() == AI::Behaviour::StandWatch; }, 2));
    EXPECT_TRUE(runUntil([&] { return distance(mate.transform().position(), {0, 0, -20}) < 2 * mate.pickNextDestDist; }, 8));
  } else {
    run(10);
    EXPECT_FALSE(enemy.CharacterDamageComponent->dead);
    EXPECT_FLOAT_EQ(enemy.CharacterDamageComponent->hitPoints, 15);
    EXPECT_EQ(mate.behaviour(), AI::Behaviour::Attack);
    EXPECT_TRUE(!mate.target || mate.target.get() == player.object);
  }
  EXPECT_EQ(mate.NPCAttackComponent->shotsFired > 0, fights);
  EXPECT_FLOAT_EQ(player.body->hitPoints, 100);
}

INSTANTIATE_TEST_SUITE_P(Table, FriendFights, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "fights_npcs" : "by_default"); });

// An engaged guard with the player out of its chase range stands down at
// the end of each search; only a kind that fights NPCs then looks for an
// enemy soldier nearby (the one search of the attack routine) and takes him on.
class StandDown : public Behaviour, public ::testing::WithParamInterface<bool> {};

TEST_P(StandDown, TheEndOfASearchPicksAnEnemyNpcOnlyForNpcFighters) {
  const bool fights = GetParam();
  world({0, 0, -25});
  AI& guard = makeNpc("Guard", {0, 0, 0}, 2, [&](AI& a) {
    a.standWatch = true;
    a.attackRange = 10;
    a.fightNpcs = fights;
  });
  AI& enemy = makeNpc("Enemy", {0, 0, 8}, 3);
  enemy.stopAllRoutines();
  run(1.1);
  guard.stopAllRoutines();
  guard.startRoutine("AttackTarget", guard.AttackTarget());
  bool targetedEnemy = false;
  double end = e.time() + 6;
  while (e.time() < end) {
    e.step();
    targetedEnemy = targetedEnemy || guard.TargetAIComponent.get() == &enemy;
  }
  EXPECT_EQ(targetedEnemy, fights);
  EXPECT_EQ(guard.NPCAttackComponent->shotsFired > 0, fights);
  EXPECT_EQ(enemy.CharacterDamageComponent->hitPoints < enemy.CharacterDamageComponent->initialHitPoints, fights);
}

INSTANTIATE_TEST_SUITE_P(Table, StandDown, ::testing::Values(true, false),
                         [](const auto& i) { return std::string(i.param ? "fights_npcs" : "by_default"); });

// ---- shared steps of stand watch and patrol ------------------------------------------------

TEST_F(Behaviour, ContactsWithThePlayerGoOffAtTheFirstWatchTickAndStayOff) {
  world({0, 0, 20});
  // With the player inactive, the watch ticks in the first 0.7 s have nobody to switch contacts
  // off for.
  player.object->setActive(false);
  AI& guard = makeNpc("Guard", {0, 0, 0}, 2, [&](AI& a) {
    // The head is added while the NPC is still inactive, so it is counted with the body capsule:
    // two colliders, and both must ignore the player.
    SceneObject& head = e.createObject("Head", &a.transform());
    head.transform().setLocalPosition({0, 1.6f, 0});
    head.addComponent<SphereCollider>().radius = 0.17f;
  });
  auto& physics = e.system<PhysicsWorld>();
  ASSERT_EQ(guard.colliders.size(), 2u);
  run(0.7);
  EXPECT_FALSE(guard.collisionState);  // no active player yet
  player.object->setActive(true);
  run(0.35);
  EXPECT_TRUE(guard.collisionState);
  for (const Ref<Collider>& c : guard.colliders) EXPECT_TRUE(physics.isIgnored(*c, *player.capsule));
  // A hunter never stands watch, so its body keeps blocking the player.
  AI& hunter = makeNpc("Hunter", {5, 0, 0}, 2, [](AI& a) { a.huntPlayer = true; });
  run(1);
  EXPECT_FALSE(hunter.collisionState);
  EXPECT_FALSE(physics.isIgnored(*hunter.colliders[0], *player.capsule));
}

TEST_F(Behaviour, AFollowerHoldsStillForTwoSecondsAfterItsShot) {
  world({0, 0, 0});
  AI& ally = makeNpc("Ally", {0, 0, 2}, 1, [](AI& a) { a.followPlayer = true; });
  run(0.5);
  player.capsule->teleport({0, 0, -12});
  ally.attackTime = e.time() + 2;  // as a shot leaves it
  // Two seconds of hold are pending, so after 1.8 s it must still be here although the player is
  // 14 units away.
  Vec3 at = ally.transform().position();
  run(1.8);
  EXPECT_LT(distance(ally.transform().position(), at), 0.01f);
  EXPECT_TRUE(runUntil([&] { return distance(ally.transform().position(), at) > 1; }, 1.5));
  EXPECT_FLOAT_EQ(ally.speedAmt, ally.runSpeed);
}

TEST_F(Behaviour, AVisibleTargetBeyondShootRangeIsChasedNotShot) {
  world({0, 0, 14});
  // The player at 14 is far outside this shooting range of 6, so the guard has to close in first.
  AI& guard = makeNpc("Guard", {0, 0, 0}, 2, [](AI& a) { a.shootRange = 6; });
  player.body->hitPoints = 1e6f;
  playerFires();  // heard: it engages at once
  ASSERT_TRUE(runUntil([&] { return guard.targetVisible; }, 2));
  const Vec3 playerAt = player.object->transform().position();
  bool ranAtIt = false;
  // The loop ends half a unit before shooting range, so a shot that is allowed can't fail the
  // check inside it. The time limit covers a guard that never gets there.
  while (distance(guard.transform().position(), playerAt) > guard.shootRange + 0.5f && e.time() < 8) {
    EXPECT_EQ(guard.NPCAttackComponent->shotsFired, 0);
    // Remembers whether running with a path was seen at least once, since the first frames may
    // pass before the chase starts.
    ranAtIt = ranAtIt || (guard.speedAmt == guard.runSpeed && guard.agent->hasPath());
    e.step();
  }
  EXPECT_TRUE(ranAtIt);
  EXPECT_LT(distance(guard.agent->destination(), playerAt), 1);  // where the player is now
  EXPECT_TRUE(runUntil([&] { return guard.NPCAttackComponent->shotsFired > 0; }, 4));
  EXPECT_LT(distance(guard.transform().position(), playerAt), guard.shootRange);
}

TEST_F(Behaviour, APatrolGivenAnOrderedMoveStopsThereAndStandsWatch) {
  world({0, 0, -35}, 40);
  waypoints(4);
  AI& npc = makeNpc("P", {-9, 0, 3}, 1, [&](AI& a) {
    a.waypointGroup = group;
    a.walkSpeed = 3;
  });
  run(2);
  ASSERT_EQ(npc.behaviour(), AI::Behaviour::Patrol);
  // Given in the middle of the patrol, and off the route's line, so arriving there can't be
  // confused with reaching a waypoint.
  npc.GoToPosition({10, 0, 10}, true);
  run(0.35);
  EXPECT_FLOAT_EQ(npc.speedAmt, npc.runSpeed);
  ASSERT_TRUE(runUntil([&] { return npc.behaviour() == AI::Behaviour::StandWatch; }, 8));
  EXPECT_LT(distance(npc.transform().position(), {10, 0, 10}), npc.pickNextDestDist);
  EXPECT_FLOAT_EQ(npc.speedAmt, 0);
  // Two more seconds show that it neither resumes the route nor returns to where it spawned.
  Vec3 stood = npc.transform().position();
  run(2);
  EXPECT_LT(distance(npc.transform().position(), stood), 0.01f);  // it stays at the ordered point
}

TEST_F(Behaviour, AGuardToldToHuntSpawnsAgainAsAHunter) {
  world({0, 0, -20}, 30);
  AI& guard = makeNpc("Guard", {0, 0, 20}, 1, [](AI& a) { a.standWatch = true; });
  run(0.5);
  ASSERT_EQ(guard.behaviour(), AI::Behaviour::StandWatch);
  // Changed on a live NPC, not during setup; the next tick must notice it and spawn the NPC again
  // with a hunter's faction and range.
  guard.huntPlayer = true;
  run(0.35);
  EXPECT_EQ(guard.behaviour(), AI::Behaviour::Attack);
  EXPECT_EQ(guard.factionNum, 2);
  EXPECT_FLOAT_EQ(guard.attackRange, 2048);
  // Spawning again reuses the same component, so the `guard` reference stays valid.
  EXPECT_EQ(guard.object().getComponents<AI>().size(), 1u);
  EXPECT_TRUE(runUntil([&] { return distance(guard.transform().position(), {0, 0, -20}) < guard.shootRange; }, 10));
}

// Whom the watch tick's search picks: the nearest NPC of a hostile faction,
// never one of its own, the player only for factions 2 and 3 and only when
// nearer than every candidate.
struct FactionCase {
  // The player stands at `playerDistance` on the side away from F2, and `chosen` is compared with
  // the target object's name.
  const char* name;
  int faction;
  float playerDistance;
  const char* chosen;  // object name, or "Player"
};

class Factions : public AiTest, public ::testing::WithParamInterface<FactionCase> {};

TEST_P(Factions, TheSearchPicksTheNearestHostile) {
  const FactionCase& c = GetParam();
  world({0, 0, -c.playerDistance}, 30);
  AI& watcher = makeNpc("Watcher", {0, 0, 0}, c.faction, [](AI& a) { a.standWatch = true; });
  // A mate of its own faction nearest, then one of each faction.
  std::vector<AI*> others{&makeNpc("Mate", {3, 0, 0}, c.faction), &makeNpc("F1", {-6, 0, 0}, 1),
                          &makeNpc("F2", {0, 0, 8}, 2), &makeNpc("F3", {10, 0, 0}, 3)};
  // The others stay where they were put and don't fight, so the distances hold while the watcher
  // searches.
  for (AI* o : others) o->stopAllRoutines();
  e.step();  // all registered
  // Discards a target picked before all the NPCs were registered, so the result comes from a fresh
  // search.
  watcher.target.reset();
  run(0.35);
  SceneObject* t = watcher.target.get();
  ASSERT_NE(t, nullptr) << c.name;
  EXPECT_EQ(t->name(), c.chosen) << c.name;
  // The player has no AI component, so this reference is null exactly when the player is the
  // target.
  EXPECT_EQ(watcher.TargetAIComponent.get() == nullptr, std::string(c.chosen) == "Player") << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Factions,
                         ::testing::Values(FactionCase{"friend_never_the_player", 1, 2, "F2"},
                                           FactionCase{"red_takes_the_nearer_friend", 2, 12, "F1"},
                                           FactionCase{"red_takes_the_nearer_player", 2, 4, "Player"},
                                           FactionCase{"blue_takes_the_nearer_friend", 3, 12, "F1"},
                                           FactionCase{"blue_takes_the_nearer_player", 3, 5, "Player"}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
