// The sight test, hearing, leaning, the blind zone behind the NPC and the
// pursuit step. The NPCs here run no routines: each case calls CanSeeTarget
// itself, so the table pins the test and nothing else.
#include <gmock/gmock.h>

#include "ai/ai_fixture.h"
#include "support/param_names.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Base for the parameterised suites below too. A test calls setUpGuard first and then changes
// single fields, so each case differs from a known quiet state by just what it sets.
class Sight : public AiTest {
 protected:
  // Null until setUpGuard runs; the spawn grace test builds its own NPC and leaves it so.
  AI* guard = nullptr;
  /// A quiet guard at the origin facing +Z (toward `playerAt`), out of its spawn grace.
  void setUpGuard(Vec3 playerAt, float yaw = 0, int faction = 2) {
    // The world comes first because player.object is read further down.
    world(playerAt, 40);
    guard = &makeNpc("Guard", {0, 0, 0}, faction, {}, yaw);
    // With the routines stopped, run() only moves the clock on: no watch tick can pick a target or
    // test sight behind the test's back.
    guard->stopAllRoutines();
    // Just past the one second grace; without it CanSeeTarget would return early and leave the
    // fields at their defaults.
    run(1.1);
    // Set by hand, since no routine is left to search for a target. The 0.5 eye height belongs to
    // the player's own object; the leaning cases expect it back whenever the lean point is given
    // up.
    guard->target = player.object;
    guard->targetEyeHeight = 0.5f;
  }
};

// Brackets the grace from both sides: at 0.9 s the call does nothing, at 1.05 s the same call sees
// the player.
TEST_F(Sight, TheSpawnGraceChangesNothingForASecond) {
  world({0, 0, 10});
  AI& npc = makeNpc("Guard", {0, 0, 0}, 2);
  npc.stopAllRoutines();
  npc.target = player.object;
  npc.targetEyeHeight = 0.5f;
  run(0.9);
  npc.CanSeeTarget();
  EXPECT_FALSE(npc.targetVisible);
  // Still the default, so the call left before it recorded a position, rather than testing sight
  // and failing.
  EXPECT_EQ(npc.targetPos, Vec3{});
  run(0.15);
  npc.CanSeeTarget();
  EXPECT_TRUE(npc.targetVisible);
}

// Covers three outcomes of the cast: the target is hit, nothing is hit, a wall is hit. An empty
// hit list counts as a clear view, so only a foreign hit blocks.
TEST_F(Sight, AWallBlocksAndNoHitsAtAllIsVisible) {
  setUpGuard({0, 0, 10});
  guard->CanSeeTarget();
  EXPECT_TRUE(guard->targetVisible);
  EXPECT_FALSE(guard->sightBlocked);
  EXPECT_NEAR(guard->targetDistance, 10, 0.05f);
  EXPECT_EQ(guard->attackHit.object(), player.object);
  // The same with the player on a layer the cast does not test: no hits at all.
  player.object->setLayer(5);
  // The lean point and the guard itself move as well, as either could otherwise still turn up in
  // the hits and the empty case would not be reached.
  player.lean->setLayer(5);
  guard->object().setLayer(5);
  guard->CanSeeTarget();
  EXPECT_TRUE(guard->hits.empty());
  EXPECT_TRUE(guard->targetVisible);
  // Halfway to the player and standing on the floor, 3 high around a centre at 1.5, so it covers
  // the whole line of sight. It keeps its own layer, which the cast does test.
  wall({0, 1.5f, 5}, {4, 3, 0.4f});
  guard->CanSeeTarget();
  EXPECT_TRUE(guard->sightBlocked);
  EXPECT_FALSE(guard->targetVisible);
}

struct RangeCase {
  const char* name;
  float beyond;  // target distance minus attackRangeAmt
  bool tested;
};

class RangeEdge : public Sight, public ::testing::WithParamInterface<RangeCase> {};

// The range is inclusive. Beyond it the sight test is skipped and reported as blocked, although
// nothing stands in between.
TEST_P(RangeEdge, ExactlyAtTheChaseRangeIsTested) {
  setUpGuard({0, 0, 20});
  guard->CanSeeTarget();
  // Derived from the distance the first call measured, not from the 20 of the setup, so that
  // beyond = 0 gives exact equality. With 0.01 the range ends a centimetre short of the player.
  guard->attackRangeAmt = guard->targetDistance - GetParam().beyond;
  // The first call has left this true; cleared, it shows what the second call decides.
  guard->targetVisible = false;
  guard->CanSeeTarget();
  EXPECT_EQ(guard->targetVisible, GetParam().tested);
  EXPECT_EQ(guard->sightBlocked, !GetParam().tested);
}

INSTANTIATE_TEST_SUITE_P(Table, RangeEdge, ::testing::Values(RangeCase{"AtTheRange", 0, true}, RangeCase{"JustBeyond", 0.01f, false}),
                         [](const auto& i) { return std::string(i.param.name); });

struct BehindCase {
  const char* name;
  float angle;        // of the player around the guard, 0 ahead
  bool sprint, hurt, searching, heard, hunting;
  bool seen;
};

class Behind : public Sight, public ::testing::WithParamInterface<BehindCase> {};

TEST_P(Behind, APlayerBehindAQuietGuardIsNotSeen) {
  const BehindCase& c = GetParam();
  float r = c.angle * kDeg2Rad;
  // A circle of radius 8 around a guard facing +Z: angle 0 puts the player at (0, 0, 8), 90 at (8,
  // 0, 0) and 180 at (0, 0, -8).
  setUpGuard({8 * std::sin(r), 0, 8 * std::cos(r)});
  player.walker->sprintActive = c.sprint;
  float now = e.time();
  if (c.hurt) guard->attackedTime = now - 5;
  // timeout is a point in time, not a duration: one second ahead means a search is still going on.
  if (c.searching) guard->timeout = now + 1;
  guard->heardPlayer = c.heard;
  guard->huntPlayer = c.hunting;
  guard->CanSeeTarget();
  EXPECT_EQ(guard->targetVisible, c.seen) << c.name;
  // The flag means ignored for being behind, not the bare geometry: in the sprinting row the
  // player stands at 180 degrees and it stays false.
  EXPECT_EQ(guard->playerIsBehind, !c.seen) << c.name;
}

// Every row with a flag stands at 180 degrees and sets just one, so each exception is shown to be
// enough by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, Behind,
    ::testing::Values(BehindCase{"ahead", 0, false, false, false, false, false, true},
                      BehindCase{"side_110", 110, false, false, false, false, false, true},
                      // Either side of the edge (the line of sight dips a little to the player's
                      // aim point, so the edge lies at 117 degrees here).
                      BehindCase{"side_116", 116, false, false, false, false, false, true},
                      BehindCase{"behind_118", 118, false, false, false, false, false, false},
                      BehindCase{"behind_120", 120, false, false, false, false, false, false},
                      BehindCase{"behind_180", 180, false, false, false, false, false, false},
                      BehindCase{"sprinting", 180, true, false, false, false, false, true},
                      BehindCase{"hurt_5s_ago", 180, false, true, false, false, false, true},
                      BehindCase{"searching", 180, false, false, true, false, false, true},
                      BehindCase{"heard", 180, false, false, false, true, false, true},
                      BehindCase{"hunting", 180, false, false, false, false, true, true}),
    [](const auto& i) { return std::string(i.param.name); });

struct HearCase {
  const char* name;
  float shotAgo;    // seconds before the test; negative: never fired
  float droppedAgo; // seconds; negative: never
  bool silent;
  float distance;
  bool heard;
  // The two ranges have defaults so that only the rows that tell them apart need to name them.
  float listenRange = 30;
  float chaseRange = 30;  // attackRangeAmt: hearing must not use it
};

class Hearing : public Sight, public ::testing::WithParamInterface<HearCase> {};

TEST_P(Hearing, GunfireIsHeardThroughWallsForTwoSeconds) {
  const HearCase& c = GetParam();
  setUpGuard({0, 0, c.distance}, 180);  // facing away, with a wall between
  wall({0, 1.5f, c.distance / 2}, {6, 3, 0.4f});
  // Cleared so that finding the player here afterwards proves that hearing assigned the target.
  guard->target.reset();
  guard->listenRange = c.listenRange;
  guard->attackRange = guard->attackRangeAmt = c.chaseRange;
  // Brings the clock past 4 s, so the times set below, up to 3 s back, stay positive.
  run(3);
  float now = e.time();
  if (c.shotAgo >= 0) player.rifle->shotStartTime = now - c.shotAgo;
  if (c.droppedAgo >= 0) player.walker->dropTime = now - c.droppedAgo;
  player.rifle->silentShots = c.silent;
  guard->CanSeeTarget();
  EXPECT_EQ(guard->heardPlayer, c.heard) << c.name;
  // The weapon is noted whether or not a shot is heard: the silent row, 20 away with range 30,
  // still expects the rifle. The recent drop is matched by its table value 2, so a row with
  // another short drop time needs a change here.
  EXPECT_EQ(guard->WeaponBehaviorComponent.get(), c.distance < c.listenRange && c.droppedAgo != 2 ? player.rifle : nullptr)
      << c.name;
  if (c.heard) {
    EXPECT_EQ(guard->target.get(), player.object);
    // A heard shot starts a six second search from the moment of the call.
    EXPECT_FLOAT_EQ(guard->timeout, now + 6);
    EXPECT_FALSE(guard->targetVisible);  // hearing returns before sight
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Hearing,
                         ::testing::Values(HearCase{"shot_1s_ago", 1, -1, false, 20, true},
                                           HearCase{"shot_2_1s_ago", 2.1f, -1, false, 20, false},
                                           HearCase{"never_fired", -1, -1, false, 20, false},
                                           HearCase{"silent", 1, -1, true, 20, false},
                                           HearCase{"out_of_listen_range", 1, -1, false, 31, false},
                                           HearCase{"dropped_2s_ago", 1, 2, false, 20, false},
                                           HearCase{"dropped_3s_ago", 1, 3, false, 20, true},
                                           HearCase{"beyond_a_listen_range_short_of_the_chase_range", 1, -1, false,
                                                    20, false, 15, 30},
                                           HearCase{"within_a_listen_range_past_the_chase_range", 1, -1, false, 35,
                                                    true, 40, 30}),
                         [](const auto& i) { return std::string(i.param.name); });

// Guard, player and enemy stand in line at 0, 10 and 15. To a friend the player is one more thing
// in the way, and the player's gunfire goes unheard.
TEST_F(Sight, AFriendRunsNoPlayerHandlingAndSeesThePlayerAsAnObstacle) {
  setUpGuard({0, 0, 10}, 0, 1);
  playerFires();
  // An enemy behind the player, for the friend to look at.
  AI& enemy = makeNpc("Enemy", {0, 0, 15}, 2);
  enemy.stopAllRoutines();
  guard->target = &enemy.object();
  // An NPC target takes three fields that must agree: the object, its AI and its own eye height.
  guard->TargetAIComponent = &enemy;
  guard->targetEyeHeight = enemy.eyeHeight;
  guard->CanSeeTarget();
  EXPECT_FALSE(guard->heardPlayer);
  EXPECT_TRUE(guard->sightBlocked);
  EXPECT_FALSE(guard->targetVisible);
  // The same enemy seen past the player.
  player.object->transform().setPosition({5, 0, 10});
  guard->CanSeeTarget();
  EXPECT_TRUE(guard->targetVisible);
}

struct LeanCase {
  const char* name;
  float distance;
  float lean;
  bool hurt, heard;
  bool startOnLean;
  bool onLean;  // the target afterwards is the lean point
};

class Leaning : public Sight, public ::testing::WithParamInterface<LeanCase> {};

// The switch needs an alert (hurt or heard), enough lean to either side and some distance: -0.5 at
// 8 is enough, 0.05 is too little, and 1.2 is too close.
TEST_P(Leaning, TheLeanPointBecomesTheTargetOnlyWhenAlerted) {
  const LeanCase& c = GetParam();
  setUpGuard({0, 0, c.distance});
  player.walker->leanAmt = c.lean;
  float now = e.time();
  if (c.hurt) guard->attackedTime = now - 1;
  guard->heardPlayer = c.heard;
  // Recreates what an earlier switch leaves behind, eye height 0 included, so these rows test
  // whether the guard stays on the lean point or returns to the player.
  if (c.startOnLean) {
    guard->target = player.lean;
    guard->targetEyeHeight = 0;
  }
  guard->CanSeeTarget();
  EXPECT_EQ(guard->target.get() == player.lean, c.onLean) << c.name;
  EXPECT_FLOAT_EQ(guard->targetEyeHeight, c.onLean ? 0.0f : 0.5f) << c.name;
  // pursueTarget is compared only after a successful sight test; a row that ends unseen says
  // nothing about it.
  if (guard->targetVisible) {
    EXPECT_EQ(guard->pursueTarget, c.onLean) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Leaning,
                         ::testing::Values(LeanCase{"quiet_guard", 8, 1, false, false, false, false},
                                           LeanCase{"hurt_guard", 8, 1, true, false, false, true},
                                           LeanCase{"heard_guard", 8, -0.5f, false, true, false, true},
                                           LeanCase{"small_lean", 8, 0.05f, true, false, false, false},
                                           LeanCase{"too_close", 1.2f, 1, true, false, false, false},
                                           LeanCase{"upright_again", 8, 0, true, false, true, false},
                                           LeanCase{"close_again", 1.2f, 1, true, false, true, false},
                                           LeanCase{"still_leaning", 8, 1, true, false, true, true}),
                         [](const auto& i) { return std::string(i.param.name); });

struct NpcHearCase {
  const char* name;
  float listenRange;  // the target fires 10 away, behind cover
  bool heard;
};

class NpcHearing : public Sight, public ::testing::WithParamInterface<NpcHearCase> {};

TEST_P(NpcHearing, AnNpcTargetThatFiredBehindCoverIsHeardWithinTheListenRange) {
  const NpcHearCase& c = GetParam();
  // The player is put far behind the guard, away from the line to the enemy.
  setUpGuard({0, 0, -30});
  guard->listenRange = c.listenRange;
  AI& enemy = makeNpc("Enemy", {0, 0, 10}, 3);
  enemy.stopAllRoutines();
  wall({0, 1.5f, 5}, {6, 3, 0.4f});
  guard->target = &enemy.object();
  guard->TargetAIComponent = &enemy;
  guard->targetEyeHeight = enemy.eyeHeight;
  guard->CanSeeTarget();
  EXPECT_FALSE(guard->heardTarget) << c.name;  // it has not fired
  // An unheard shot must leave the search time as it was, so the old value is kept for comparison.
  const float before = guard->timeout;
  // The first call, with this field untouched, heard nothing; moving it ahead of the clock is the
  // only change before the second.
  enemy.attackTime = e.time() + 1.5f;  // fired half a second ago
  guard->CanSeeTarget();
  EXPECT_EQ(guard->heardTarget, c.heard) << c.name;
  EXPECT_FLOAT_EQ(guard->timeout, c.heard ? e.time() + 6 : before) << c.name;
  EXPECT_FALSE(guard->targetVisible) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, NpcHearing,
                         ::testing::Values(NpcHearCase{"within_listen_range", 30, true},
                                           NpcHearCase{"beyond_listen_range", 8, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Sight, ADeadOrDeactivatedTargetIsDropped) {
  setUpGuard({0, 0, -30});
  AI& enemy = makeNpc("Enemy", {0, 0, 10}, 3);
  enemy.stopAllRoutines();
  guard->target = &enemy.object();
  guard->TargetAIComponent = &enemy;
  // Set beforehand, like targetVisible, so that the checks below show them being cleared and not
  // merely never set.
  guard->heardTarget = true;
  guard->targetVisible = true;
  enemy.setEnabled(false);
  guard->CanSeeTarget();
  EXPECT_FALSE(guard->target);
  EXPECT_FALSE(guard->TargetAIComponent);
  EXPECT_FALSE(guard->targetVisible);
  EXPECT_FALSE(guard->heardTarget);
}

// Three calls in order: an unfinished attack holds everything back, even with no target; then a
// target is run after; then a missing target ends the pursuit.
TEST_F(Sight, SearchTargetWaitsForTheShotAndClearsAPursuitWithoutTarget) {
  setUpGuard({0, 0, 10});
  guard->damaged = true;
  guard->timeout = e.time() + 3;
  guard->attackFinished = false;
  guard->target.reset();
  guard->SearchTarget();
  EXPECT_TRUE(guard->damaged);
  EXPECT_GT(guard->timeout, 0);
  guard->attackFinished = true;
  guard->target = player.object;
  guard->SearchTarget();
  EXPECT_TRUE(guard->agent->hasPath());
  EXPECT_NEAR(guard->agent->destination().z, 10, 0.3f);
  EXPECT_FLOAT_EQ(guard->speedAmt, guard->runSpeed);
  // attackFinished is still true here, which lets this call reach the clean-up that the first one
  // did not.
  guard->target.reset();
  guard->SearchTarget();
  EXPECT_FALSE(guard->damaged);
  EXPECT_FLOAT_EQ(guard->timeout, 0);
}

struct SneakCase {
  const char* name;
  bool crouched, prone;
  float distance;
  bool chosen;
};

// Built on AiTest, not Sight, because the guard's routines must run: the search under test is
// theirs.
class Sneaking : public AiTest, public ::testing::WithParamInterface<SneakCase> {};

TEST_P(Sneaking, AGuardsSearchPicksACrouchingPlayerOnlyWithinTheLimit) {
  const SneakCase& c = GetParam();
  world({0, 0, c.distance}, 30);
  AI& g = makeNpc("Guard", {0, 0, 0}, 2);
  player.walker->crouched = c.crouched;
  player.walker->prone = c.prone;
  e.step();
  // Dropped after the step, so a target picked up during it cannot pass for the result of the
  // search.
  g.target.reset();
  run(0.35);  // one watch tick: the registry's search with the chase range 30
  EXPECT_EQ(g.target.get() == player.object, c.chosen) << c.name;
}

// The rows bracket each limit: crouching between 11 and 15, prone between 8 and 10. Standing at 15
// is picked, so posture and not distance alone rules out the crouched row.
INSTANTIATE_TEST_SUITE_P(Table, Sneaking,
                         ::testing::Values(SneakCase{"crouched_15", true, false, 15, false},
                                           SneakCase{"crouched_11", true, false, 11, true},
                                           SneakCase{"prone_10", false, true, 10, false},
                                           SneakCase{"prone_8", false, true, 8, true},
                                           SneakCase{"standing_15", false, false, 15, true}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
