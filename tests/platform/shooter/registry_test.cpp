#include <gmock/gmock.h>

#include "platform/shooter/shooter_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

TEST(Factions, HostilityTable) {
  struct Row {
    int self, other;
    bool hostile;
  } rows[] = {{1, 1, false}, {1, 2, true},  {1, 3, true},  {2, 1, true}, {2, 2, false},
              {2, 3, true},  {3, 1, true},  {3, 2, true},  {3, 3, false}, {3, 7, true}, {4, 1, false}};
  for (const Row& r : rows) EXPECT_EQ(factionsHostile(r.self, r.other), r.hostile) << r.self << " vs " << r.other;
}

using ClosestTarget = ShooterTest;

TEST_F(ClosestTarget, PicksTheNearestHostileWithinRange) {
  Npc me = makeNpc("Me", {0, 0, 0}, 1);
  Npc friendNear = makeNpc("Friend", {0, 0, 2}, 1);
  Npc far = makeNpc("Far", {0, 0, 20}, 2);
  Npc near = makeNpc("Near", {0, 0, 8}, 3);
  Npc outOfRange = makeNpc("Out", {0, 0, 31}, 2);
  near.agent->eyeHeight = 0.6f;
  (void)friendNear, (void)far, (void)outOfRange;

  registry->FindClosestTarget(*me.object, *me.agent, {0, 0, 0}, 30, 1);
  EXPECT_EQ(me.agent->target.get(), near.object);
  EXPECT_EQ(me.agent->TargetAIComponent.get(), near.agent);
  EXPECT_FLOAT_EQ(me.agent->targetEyeHeight, 0.6f);
  EXPECT_EQ(me.agent->lastVisibleTargetPosition, (Vec3{0, 0.6f, 8}));
}

TEST_F(ClosestTarget, NothingInRangeKeepsThePreviousTarget) {
  Npc me = makeNpc("Me", {0, 0, 0}, 2);
  Npc far = makeNpc("Far", {0, 0, 50}, 1);
  Npc mate = makeNpc("Mate", {0, 0, 1}, 2);
  me.agent->target = mate.object;
  registry->FindClosestTarget(*me.object, *me.agent, {0, 0, 0}, 30, 2);
  EXPECT_EQ(me.agent->target.get(), mate.object);
  (void)far;
}

struct PlayerLimitCase {
  const char* name;
  bool crouched, prone, heard;
  float playerDistance;
  bool chosen;
};

std::string limitName(const ::testing::TestParamInfo<PlayerLimitCase>& p) { return p.param.name; }

class PlayerLimit : public ShooterTest, public ::testing::WithParamInterface<PlayerLimitCase> {};

TEST_P(PlayerLimit, CrouchAndProneShrinkTheLimitUntilHeard) {
  const PlayerLimitCase& c = GetParam();
  Npc guard = makeNpc("Guard", {0, 0, 0}, 2);
  SceneObject& player = makePlayer({0, 0, c.playerDistance});
  auto* walker = player.getComponent<PlayerWalker>();
  walker->crouched = c.crouched;
  walker->prone = c.prone;
  guard.agent->playerObj = &player;
  guard.agent->FPSWalker = walker;
  guard.agent->heardPlayer = c.heard;  // sneakRangeMod 0.4: limits 30, 12 crouched, 9 prone
  registry->FindClosestTarget(*guard.object, *guard.agent, {0, 0, 0}, 30, 2);
  EXPECT_EQ(guard.agent->target.get() == &player, c.chosen) << c.name;
  if (c.chosen) {
    EXPECT_FLOAT_EQ(guard.agent->targetEyeHeight, 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, PlayerLimit,
                         ::testing::Values(PlayerLimitCase{"standing_29", false, false, false, 29, true},
                                           PlayerLimitCase{"standing_30", false, false, false, 30, false},
                                           PlayerLimitCase{"crouched_15", true, false, false, 15, false},
                                           PlayerLimitCase{"crouched_11", true, false, false, 11, true},
                                           PlayerLimitCase{"prone_10", false, true, false, 10, false},
                                           PlayerLimitCase{"prone_8", false, true, false, 8, true},
                                           PlayerLimitCase{"crouched_heard_15", true, false, true, 15, true}),
                         limitName);

TEST_F(ClosestTarget, PlayerAgainstNpcCandidates) {
  Npc guard = makeNpc("Guard", {0, 0, 0}, 2);
  Npc ally = makeNpc("Ally", {0, 0, 5}, 1);
  SceneObject& player = makePlayer({0, 0, 10});
  guard.agent->playerObj = &player;
  // The NPC is nearer than the player.
  registry->FindClosestTarget(*guard.object, *guard.agent, {0, 0, 0}, 30, 2);
  EXPECT_EQ(guard.agent->target.get(), ally.object);
  // A hunter always takes the player, whatever is nearer.
  guard.agent->huntPlayer = true;
  registry->FindClosestTarget(*guard.object, *guard.agent, {0, 0, 0}, 30, 2);
  EXPECT_EQ(guard.agent->target.get(), &player);
  EXPECT_FALSE(guard.agent->TargetAIComponent);
  // A friendly NPC never picks the player.
  Npc friendly = makeNpc("Friendly", {0, 0, 9}, 1);
  friendly.agent->playerObj = &player;
  registry->FindClosestTarget(*friendly.object, *friendly.agent, {0, 0, 9}, 30, 1);
  EXPECT_EQ(friendly.agent->target.get(), guard.object);
}

using MoveOrder = ShooterTest;

TEST_F(MoveOrder, SendsFollowersAndTheFirstWithAVoiceSpeaks) {
  Npc follower = makeNpc("Follower", {0, 0, 0}, 1);
  follower.agent->followPlayer = true;
  Npc ordered = makeNpc("Ordered", {1, 0, 0}, 1);
  ordered.agent->orderedMove = true;
  Npc leader = makeNpc("Leader", {2, 0, 0}, 1);
  leader.agent->followPlayer = true;
  leader.agent->leadPlayer = true;
  Npc idle = makeNpc("Idle", {3, 0, 0}, 1);
  Npc enemy = makeNpc("Enemy", {4, 0, 0}, 2);
  enemy.agent->followPlayer = true;
  for (Npc* n : {&follower, &ordered}) {
    n->agent->moveToFx1 = testClip("move1");
    n->agent->moveToFx2 = testClip("move2");
    n->agent->vocalFx = &n->object->addComponent<AudioSource>();
    n->agent->vocalFx->spatialBlend = 1;
  }

  registry->MoveOrder({5, 0, 5});
  EXPECT_THAT(follower.agent->moves, ::testing::ElementsAre(Vec3{5, 0, 5}));
  EXPECT_THAT(ordered.agent->moves, ::testing::ElementsAre(Vec3{5, 0, 5}));
  EXPECT_TRUE(leader.agent->moves.empty());
  EXPECT_TRUE(idle.agent->moves.empty());
  EXPECT_TRUE(enemy.agent->moves.empty());
  EXPECT_FALSE(follower.agent->followPlayer);
  EXPECT_TRUE(follower.agent->orderedMove);

  AudioSource* first = follower.agent->vocalFx.get();
  EXPECT_EQ(first->oneShotCount(), 1u);
  EXPECT_FLOAT_EQ(first->spatialBlend, 0);
  EXPECT_GE(first->pitch, 0.94f);
  EXPECT_LE(first->pitch, 1.0f);
  EXPECT_EQ(ordered.agent->vocalFx->oneShotCount(), 0u);
}

}  // namespace
