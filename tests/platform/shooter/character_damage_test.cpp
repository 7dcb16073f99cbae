/*
 * Drives hits into NPCs built by the ShooterTest fixture and checks what is left of their hit
 * points, who counts as killed and whom their agent turns on. A hit enters either at a hit zone,
 * which scales the damage and passes it on to the CharacterDamage component, or at that component
 * directly. Hooks are set on the fixture before the hit that should call them, and an NPC starts
 * with 100 hit points unless makeNpc is given another number. Retaliation is read from the agent's
 * damaged, target and TargetAIComponent fields.
 */
#include <gmock/gmock.h>

#include "platform/shooter/shooter_fixture.h"
#include "support/param_names.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using vantor::test::PrintTo;  // cases print as their names

using NpcDamage = ShooterTest;

TEST_F(NpcDamage, KillHookRunsOnceBeforeTheFrameworkDeathHandling) {
  Npc npc = makeNpc("Soldier", {0, 0, 10});
  SceneObject& player = makePlayer();
  int kills = 0;
  hooks().npcKilled = [&](CharacterDamage& cd, const DamageHit& hit) {
    ++kills;
    EXPECT_EQ(&cd, npc.damage);
    EXPECT_LE(cd.hitPoints, 0);
    EXPECT_TRUE(hit.fromPlayer);
    // The framework's own death handling has not run yet.
    EXPECT_TRUE(registry->contains(*npc.agent));
    EXPECT_TRUE(npc.agent->enabled());
    EXPECT_EQ(npc.agent->deaths, 0);
  };
  npc.damage->ApplyDamage(playerHit(player, 60));
  EXPECT_EQ(kills, 0);
  EXPECT_EQ(registry->count(), 1u);

  npc.damage->ApplyDamage(playerHit(player, 60));
  EXPECT_EQ(kills, 1);
  EXPECT_TRUE(npc.damage->dead);
  EXPECT_FALSE(registry->contains(*npc.agent));
  EXPECT_EQ(registry->count(), 0u);
  EXPECT_FALSE(npc.agent->enabled());
  EXPECT_EQ(npc.agent->deaths, 1);

  // A corpse takes no more damage and is never counted twice.
  npc.damage->ApplyDamage(playerHit(player, 60));
  npc.damage->Die();
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(npc.agent->deaths, 1);
  // The two counted hits give 100 - 60 - 60 = -20; a third subtraction would have left -80.
  EXPECT_FLOAT_EQ(npc.damage->hitPoints, -20);
}

TEST_F(NpcDamage, AnyAttackerCountsAndWithoutHooksDeathStillLeavesTheRegistry) {
  Npc a = makeNpc("A", {0, 0, 5});
  Npc b = makeNpc("B", {5, 0, 5});
  DamageHit blast;
  blast.damage = 500;
  blast.explosion = true;  // no attacker at all
  a.damage->ApplyDamage(blast);
  EXPECT_TRUE(a.damage->dead);

  // The hook goes in only after A is dead, so the count of 1 below can come from B alone.
  int kills = 0;
  hooks().npcKilled = [&](CharacterDamage&, const DamageHit&) { ++kills; };
  DamageHit byNpc;
  byNpc.damage = 500;
  byNpc.attacker = a.object;
  b.damage->ApplyDamage(byNpc);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(registry->count(), 0u);
}

TEST_F(NpcDamage, ZeroDamageDoesNothing) {
  Npc npc = makeNpc("A", {0, 0, 5}, 2, 10);
  DamageHit none;
  none.damage = 0;
  npc.damage->ApplyDamage(none);
  none.damage = -5;
  npc.damage->ApplyDamage(none);
  EXPECT_FLOAT_EQ(npc.damage->hitPoints, 10);
  // A real hit stamps this field with the engine time, so -16 shows that neither call got as far
  // as the stamp.
  EXPECT_FLOAT_EQ(npc.agent->attackedTime, -16);
}

TEST_F(NpcDamage, RegistryCountIgnoresDestroyedAgents) {
  Npc a = makeNpc("A", {0, 0, 5});
  makeNpc("B", {0, 0, 6});
  e.destroy(*a.object);
  e.step();
  EXPECT_EQ(registry->count(), 1u);
  EXPECT_EQ(NPCRegistry::find(e), registry);
}

// ---- hit zones and head shots ------------------------------------------------

TEST_F(NpcDamage, HitZoneScalesTheDamage) {
  Npc npc = makeNpc("A", {0, 0, 5});
  SceneObject& player = makePlayer();
  npc.head->ApplyDamage(playerHit(player, 10));
  EXPECT_FLOAT_EQ(npc.damage->hitPoints, 80);
  // The multiplier is read when a hit arrives, so the change already applies to the next line: 80
  // - 10 x 0.5 = 75.
  npc.body->damageMultiplier = 0.5f;
  npc.body->ApplyDamage(playerHit(player, 10));
  EXPECT_FLOAT_EQ(npc.damage->hitPoints, 75);
}

struct HeadShotCase {
  const char* name;
  bool fromPlayer;
  bool explosion;
  float distance;     // from the head zone
  float damage;       // before the head's x2
  bool headZone;      // hit the head (else the body zone, which has no head-shot sound)
  int expected;
};

// Turns a case name into a legal gtest name, which may hold only letters, digits and underscores:
// "from 14.9 units" becomes from_14_9_units. Two cases must still differ after the replacement,
// because gtest refuses duplicate names.
std::string caseName(const ::testing::TestParamInfo<HeadShotCase>& p) {
  std::string n = p.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

class HeadShots : public ShooterTest, public ::testing::WithParamInterface<HeadShotCase> {};

TEST_P(HeadShots, CountOnlyThePlayersCloseKillingHeadHit) {
  const HeadShotCase& c = GetParam();
  Npc npc = makeNpc("A", {0, 0, 0});
  SceneObject& player = makePlayer({0, 1.7f, c.distance});
  int headShots = 0;
  hooks().headShot = [&](HitZone& zone, const DamageHit&) {
    ++headShots;
    EXPECT_EQ(&zone, npc.head);
  };
  DamageHit hit = playerHit(player, c.damage);
  // playerHit marks the hit as the player's; overriding the flag makes the "not the player" case
  // differ from the killing one in nothing else.
  hit.fromPlayer = c.fromPlayer;
  hit.explosion = c.explosion;
  (c.headZone ? npc.head : npc.body)->ApplyDamage(hit);
  EXPECT_EQ(headShots, c.expected) << c.name;
}

// With the head's x2, 60 becomes 120 and kills, while 40 becomes 80 and leaves 20. The distance
// limit is exclusive: 14.9 counts and 15 does not. The body case kills too, 100 - 120 = -20, so
// only the zone keeps its count at 0.
INSTANTIATE_TEST_SUITE_P(Table, HeadShots,
                         ::testing::Values(HeadShotCase{"killing head shot", true, false, 5, 60, true, 1},
                                           HeadShotCase{"not a kill", true, false, 5, 40, true, 0},
                                           HeadShotCase{"from 15 units", true, false, 15, 60, true, 0},
                                           HeadShotCase{"from 14.9 units", true, false, 14.9f, 60, true, 1},
                                           HeadShotCase{"explosion", true, true, 5, 60, true, 0},
                                           HeadShotCase{"not the player", false, false, 5, 60, true, 0},
                                           HeadShotCase{"body zone", true, false, 5, 120, false, 0}),
                         caseName);

TEST_F(NpcDamage, HeadShotOnlyForTheKillingHitAndOncePerZone) {
  Npc npc = makeNpc("A", {0, 0, 0});
  SceneObject& player = makePlayer({0, 0, 3});
  int headShots = 0;
  hooks().headShot = [&](HitZone&, const DamageHit&) { ++headShots; };
  npc.body->ApplyDamage(playerHit(player, 150));  // killed by a body shot
  npc.head->ApplyDamage(playerHit(player, 50));   // then the corpse's head is hit
  EXPECT_EQ(headShots, 0);
  // The zone marks itself only when its own hit does the killing, so a late hit on a corpse leaves
  // the flag clear.
  EXPECT_FALSE(npc.head->headShotDone);

  Npc other = makeNpc("B", {2, 0, 0});
  other.head->ApplyDamage(playerHit(player, 60));
  other.head->ApplyDamage(playerHit(player, 60));
  EXPECT_EQ(headShots, 1);
  EXPECT_TRUE(other.head->headShotDone);
  // The framework's own head-shot sound plays on the zone.
  AudioSource* s = other.head->object().getComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  // Two hits but one sound, because the second found the NPC already dead.
  EXPECT_EQ(s->oneShotCount(), 1u);
}

// ---- retaliation -----------------------------------------------------------------

TEST_F(NpcDamage, RetaliatesOnceBelowTwoThirdsOfItsHitPoints) {
  Npc npc = makeNpc("A", {0, 0, 0}, 1);
  SceneObject& player = makePlayer({0, 0, 5});
  npc.agent->FPSWalker = player.getComponent<PlayerWalker>();
  e.runFor(1.0);
  npc.damage->ApplyDamage(playerHit(player, 30));  // 100 -> 70: was not below 65 before the hit
  EXPECT_FALSE(npc.agent->damaged);
  EXPECT_NEAR(npc.agent->attackedTime, e.time(), 1e-6);

  // The limit is 0.65 of the full 100, compared with the hit points before the hit is taken off.
  // That is why the drop from 70 to 60 does nothing and the next hit, arriving at 60, triggers the
  // reaction.
  npc.damage->ApplyDamage(playerHit(player, 10));  // 70 is not below 65 either
  EXPECT_FALSE(npc.agent->damaged);
  npc.damage->ApplyDamage(playerHit(player, 10));  // 60 < 65: turns on the player
  EXPECT_TRUE(npc.agent->damaged);
  EXPECT_TRUE(npc.agent->playerAttacked);
  EXPECT_EQ(npc.agent->target.get(), &player);
  EXPECT_FALSE(npc.agent->TargetAIComponent);
  EXPECT_FLOAT_EQ(npc.agent->targetEyeHeight, 0.5f);  // capsule 2 x 0.25
}

TEST_F(NpcDamage, RetaliationTargetsThePlayerAsTheAgentKnowsHim) {
  // The agent knows the player's rig; the shot comes from the body below it.
  SceneObject& rig = e.createObject("Rig");
  SceneObject& body = makePlayer({0, 0, 5});
  body.transform().setParent(&rig.transform());
  Npc npc = makeNpc("A", {0, 0, 0}, 2);
  npc.agent->playerObj = &rig;
  npc.damage->hitPoints = 50;
  npc.damage->ApplyDamage(playerHit(body, 1));
  EXPECT_TRUE(npc.agent->damaged);
  EXPECT_EQ(npc.agent->target.get(), &rig);
}

TEST_F(NpcDamage, RetaliationRules) {
  SceneObject& player = makePlayer({0, 0, 5});
  // Builds an NPC at 50 of 100 hit points, under the limit of 65, so whether it reacts to a hit of
  // 1 depends on the rule under test and not on its health.
  auto wounded = [&](const char* name, int faction) {
    Npc n = makeNpc(name, {0, 0, 0}, faction);
    n.damage->hitPoints = 50;
    return n;
  };
  // Friendly fire ignored.
  Npc loyal = wounded("Loyal", 1);
  // Faction 1 alone does not hold it back: the NPC in RetaliatesOnceBelowTwoThirdsOfItsHitPoints
  // has the same faction without this flag and does turn on the player.
  loyal.agent->ignoreFriendlyFire = true;
  loyal.damage->ApplyDamage(playerHit(player, 1));
  EXPECT_FALSE(loyal.agent->damaged);
  EXPECT_FALSE(loyal.agent->playerAttacked);

  // Explosions and hunters never retaliate.
  Npc blasted = wounded("Blasted", 2);
  DamageHit blast = playerHit(player, 1);
  blast.explosion = true;
  blasted.damage->ApplyDamage(blast);
  EXPECT_FALSE(blasted.agent->damaged);
  Npc hunter = wounded("Hunter", 2);
  hunter.agent->huntPlayer = true;
  hunter.damage->ApplyDamage(playerHit(player, 1));
  EXPECT_FALSE(hunter.agent->damaged);

  // An NPC of another faction becomes the target; one of the same faction does not.
  Npc shooter = makeNpc("Shooter", {3, 0, 0}, 3);
  shooter.agent->eyeHeight = 0.7f;
  DamageHit fromNpc;
  fromNpc.damage = 1;
  fromNpc.attacker = shooter.object;
  Npc victim = wounded("Victim", 2);
  victim.damage->ApplyDamage(fromNpc);
  EXPECT_TRUE(victim.agent->damaged);
  EXPECT_EQ(victim.agent->target.get(), shooter.object);
  EXPECT_EQ(victim.agent->TargetAIComponent.get(), shooter.agent);
  EXPECT_FLOAT_EQ(victim.agent->targetEyeHeight, 0.7f);
  Npc sibling = wounded("Sibling", 3);
  // The same hit as before; only the victim's faction, now equal to the shooter's 3, changes the
  // outcome.
  sibling.damage->ApplyDamage(fromNpc);
  EXPECT_FALSE(sibling.agent->damaged);
}

TEST_F(NpcDamage, MeleeFromBehindTakes32TimesUnlessTheHitKillsAnyway) {
  SceneObject& player = makePlayer({0, 0, -1});
  SceneObject& inventory = e.createObject("Weapons", &player.transform());
  auto& weapons = inventory.addComponent<PlayerWeapons>();
  SceneObject& knife = e.createObject("Knife", &inventory.transform());
  auto& blade = knife.addComponent<WeaponBehavior>();
  blade.melee = true;
  // The bonus depends on the weapon in hand, reached from the agent through
  // PlayerWeaponsComponent, weaponOrder and currentWeapon, so the whole chain has to be set up.
  weapons.weaponOrder[0] = &knife;
  weapons.currentWeapon = 0;

  Npc guard = makeNpc("Guard", {0, 0, 0});
  guard.agent->PlayerWeaponsComponent = &weapons;
  guard.agent->playerIsBehind = true;
  guard.damage->ApplyDamage(playerHit(player, 2));
  EXPECT_FLOAT_EQ(guard.damage->hitPoints, 100 - 64);

  Npc other = makeNpc("Other", {1, 0, 0}, 2, 5);
  other.agent->PlayerWeaponsComponent = &weapons;
  other.agent->playerIsBehind = true;
  other.damage->ApplyDamage(playerHit(player, 6));  // kills without the bonus
  // 5 - 6 = -1; with the bonus it would have been 5 - 192 = -187.
  EXPECT_FLOAT_EQ(other.damage->hitPoints, -1);

  // A gun from behind, and an NPC's hit while the player holds a knife, are plain hits.
  Npc third = makeNpc("Third", {2, 0, 0});
  third.agent->PlayerWeaponsComponent = &weapons;
  third.agent->playerIsBehind = true;
  // This hit has to land while blade.melee is still true, otherwise it would not show that a knife
  // in the player's hand gives no bonus to someone else's hit.
  DamageHit npcHit;
  npcHit.damage = 2;
  third.damage->ApplyDamage(npcHit);
  EXPECT_FLOAT_EQ(third.damage->hitPoints, 98);
  blade.melee = false;
  third.damage->ApplyDamage(playerHit(player, 2));
  EXPECT_FLOAT_EQ(third.damage->hitPoints, 96);
}

}  // namespace
