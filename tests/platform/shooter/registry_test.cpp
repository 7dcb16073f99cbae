/*
 * Checks which factions are hostile, whom the NPC registry picks as a target and whom a move order
 * sends off. The search tests stand agents and the player at known distances, call
 * FindClosestTarget and read the outcome from the searcher's own fields. A longer test repeats
 * random searches against a plain scan of the registry's list while agents move, die and leave. A
 * target from an earlier search survives one that finds nobody, so repeated searches must clear it
 * or expect it.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "platform/shooter/shooter_fixture.h"
#include "support/param_names.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Each row gives one direction, self towards other. Different factions among 1 to 3 are hostile
// and equal ones are not; 3 is hostile even to 7, while 4 is not hostile to 1.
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

// The only hostile stands at 50, past the range of 30. The preset target is a faction mate, which
// no search would pick, so finding it still there proves the field was left alone.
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

// The player is the only candidate, so a distance past the limit leaves the target unset. The
// limit itself is out: 30 fails against 30 while 29 passes. Crouched at 15 is past 12 and goes
// unseen, but the same 15 with heardPlayer set is taken.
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
  // The first search left the ally's agent here; choosing the player must clear it, as the player
  // is no NPC agent.
  EXPECT_FALSE(guard.agent->TargetAIComponent);
  // A friendly NPC never picks the player.
  Npc friendly = makeNpc("Friendly", {0, 0, 9}, 1);
  friendly.agent->playerObj = &player;
  // The player is only 1 away and the guard 9, yet the guard is taken; the ally, 4 away, shares
  // the faction.
  registry->FindClosestTarget(*friendly.object, *friendly.agent, {0, 0, 9}, 30, 1);
  EXPECT_EQ(friendly.agent->target.get(), guard.object);
}

// The search keeps an index of where the agents stand; whatever moves, dies
// or leaves, it picks what a scan of the list in order picks: the nearest
// hostile within range, and of equally near ones the first listed.
TEST_F(ClosestTarget, PicksWhatAScanOfTheListPicksWhateverMovesDiesOrLeaves) {
  Random random(7);
  SceneObject& squad = e.createObject("Squad");  // half of them move with it
  std::vector<TestAgent*> agents;
  auto add = [&](int i) {
    SceneObject& o = e.createObject("N" + std::to_string(i), i % 2 ? &squad.transform() : nullptr);
    // Whole-unit spots, so that equal distances (ties) happen often.
    o.transform().setPosition({float(random.range(-30, 30)), 0, float(random.range(-30, 30))});
    auto& a = o.addComponent<TestAgent>();
    a.factionNum = random.range(1, 4);
    registry->Register(a);
    agents.push_back(&a);
  };
  for (int i = 0; i < 200; ++i) add(i);
  // The reference answer. Walking the list in order with a strict less-than keeps the first listed
  // of equally near agents; a NaN distance or range fails the comparison, so it matches nobody.
  auto scan = [&](NPCAgent& self, Vec3 at, float range) -> NPCAgent* {
    NPCAgent* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Ref<NPCAgent>& r : registry->Npcs) {
      NPCAgent* o = r.get();
      if (!o || o == &self) continue;
      float d = distance(at, o->transform().position());
      if (d < range && factionsHostile(self.factionNum, o->factionNum) && d < bestDistance) best = o, bestDistance = d;
    }
    return best;
  };
  // Range 0 and NaN must find nobody, and infinity sets no limit. The nine ranges go round with k,
  // so the searches from a random point, one in three, use 0, 4 and 200.
  const float ranges[] = {0, 1, 3, 4, 7.5f, 30, 200, std::numeric_limits<float>::infinity(), std::nanf("")};
  int searches = 0, found = 0;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    for (int k = 0; k < 40; ++k) {
      TestAgent* self = agents[std::size_t(random.range(0, int(agents.size())))];
      if (!registry->contains(*self)) continue;
      Vec3 at = k % 3 ? self->transform().position() : Vec3{random.range(-40.0f, 40.0f), 0, random.range(-40.0f, 40.0f)};
      float range = ranges[std::size_t(k) % std::size(ranges)];
      NPCAgent* expected = scan(*self, at, range);
      // A search without a match leaves the old target standing, so without this reset an earlier
      // find would pass for a new one.
      self->TargetAIComponent.reset();
      registry->FindClosestTarget(self->object(), *self, at, range, self->factionNum);
      ASSERT_EQ(self->TargetAIComponent.get(), expected) << "search " << k << " range " << range;
      ++searches;
      found += expected != nullptr;
    }
    // Between rounds: moves, a squad move, deaths, leavers and newcomers.
    for (int m = 0; m < 30; ++m) {
      TestAgent* a = agents[std::size_t(random.range(0, int(agents.size())))];
      if (registry->contains(*a))
        a->transform().setPosition({float(random.range(-30, 30)), 0, float(random.range(-30, 30))});
    }
    // Half the agents move here without being touched themselves, so an index refreshed only by an
    // agent's own moves would go stale.
    squad.transform().setPosition({float(random.range(-5, 5)), 0, float(random.range(-5, 5))});
    // A NaN position is at no measurable distance, so this agent must be passed over without
    // spoiling the search for the others.
    if (round == 3) agents[1]->transform().setPosition({std::nanf(""), 0, 0});
    // The three kinds of removal draw from separate index bands, 4 to 15, 40 to 51 and 80 to 91,
    // so no agent is taken out twice.
    if (round % 2 == 0) e.destroy(agents[std::size_t(4 + round)]->object());
    if (round % 3 == 0) e.destroy(*agents[std::size_t(40 + round)]);  // the agent alone: its object stays
    if (round % 4 == 1) registry->Unregister(*agents[std::size_t(80 + round)]);
    if (round % 2 == 1) add(1000 + round);
    e.step();
  }
  // Guards against an empty pass: if the scan mostly found nobody, agreement with it would prove
  // little.
  EXPECT_GT(found, searches / 2);
}

using MoveOrder = ShooterTest;

// An order reaches those of faction 1 that follow or are already under orders. The leader follows
// too but leadPlayer exempts it, the idle one does neither, and the enemy follows but is of
// faction 2.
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
