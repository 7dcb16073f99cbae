/*
 * Checks the player body's health, its sounds and its use action. Damage and healing change
 * hitPoints and are pushed to the health readout, which also polls the body each frame; the use
 * action takes the first ray hit that is not the player and either commands the NPC there or sends
 * the followers to the point.
 */
#include <gmock/gmock.h>

#include "platform/shooter/shooter_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using PlayerBody = ShooterTest;

TEST_F(PlayerBody, DamageDeathAndHealing) {
  SceneObject& p = makePlayer();
  auto* body = p.getComponent<FPSPlayer>();
  auto& readout = e.createObject("HUD").addComponent<HealthText>();
  body->ApplyDamage(30);
  EXPECT_FLOAT_EQ(body->hitPoints, 70);
  EXPECT_FLOAT_EQ(readout.shownHealth, 70);  // pushed at once, not a frame later
  body->HealPlayer(50);
  EXPECT_FLOAT_EQ(body->hitPoints, 100);  // the maximum caps healing
  body->ApplyDamage(0);
  body->ApplyDamage(-10);
  EXPECT_FLOAT_EQ(body->hitPoints, 100);

  body->ApplyDamage(103.2f);
  EXPECT_TRUE(body->dead);
  EXPECT_NEAR(body->hitPoints, -3.2f, 1e-5);  // not clamped: the shown health goes below 0
  EXPECT_NEAR(readout.shownHealth, -3.2f, 1e-5);
  // Death is final for both calls: healing would otherwise bring the body back to 46.8, and damage
  // would take it to -13.2.
  body->HealPlayer(50);
  body->ApplyDamage(10);
  EXPECT_NEAR(body->hitPoints, -3.2f, 1e-5);
}

TEST_F(PlayerBody, ShownHealthCatchesUpWithDirectWritesEachFrame) {
  auto& readout = e.createObject("HUD").addComponent<HealthText>();
  e.step();
  EXPECT_FLOAT_EQ(readout.shownHealth, 100);  // default, no player yet
  SceneObject& p = makePlayer();
  auto* body = p.getComponent<FPSPlayer>();
  // This write bypasses ApplyDamage and its push to the readout, so only the per-frame update can
  // pick it up. The readout was also created before the player and has to find him by itself.
  body->hitPoints = 42;  // as a health kit does
  e.step();
  EXPECT_EQ(readout.playerBody.get(), body);
  EXPECT_FLOAT_EQ(readout.shownHealth, 42);
}

TEST_F(PlayerBody, SoundsTakeTheGameVolume) {
  float volume = 0.25f;
  // The lambda reads volume by reference, so each later change shows that the volume is asked for
  // again at every sound.
  hooks().soundVolume = [&] { return volume; };
  SceneObject& p = makePlayer();
  auto* body = p.getComponent<FPSPlayer>();
  body->painLittleFx = testClip("pain");
  body->dieFx = testClip("die");
  body->hitMarkerFx = testClip("marker");
  ASSERT_TRUE(body->generalSource);
  ASSERT_TRUE(body->hitMarkerSource);
  // Separate sources keep the hit marker's volume from changing that of a pain sound still
  // playing.
  EXPECT_NE(body->generalSource.get(), body->hitMarkerSource.get());

  body->ApplyDamage(10);
  EXPECT_FLOAT_EQ(body->generalSource->volume, 0.25f);
  EXPECT_EQ(body->generalSource->oneShotCount(), 1u);
  volume = 0.5f;
  body->PlayHitMarker();
  EXPECT_FLOAT_EQ(body->hitMarkerSource->volume, 0.5f);
  // A volume of 0 silences the death sound but does not skip it: the one-shot count still rises to
  // 2.
  volume = 0;
  body->ApplyDamage(200);
  EXPECT_FLOAT_EQ(body->generalSource->volume, 0);
  EXPECT_EQ(body->generalSource->oneShotCount(), 2u);  // pain, death
}

using UseAction = ShooterTest;

TEST_F(UseAction, CommandsAFriendlyNpcOrOrdersTheFollowers) {
  // From here the rays are answered from the scripted list, in the order given.
  scriptRays();
  SceneObject& p = makePlayer();
  auto* body = p.getComponent<FPSPlayer>();
  Npc buddy = makeNpc("Buddy", {0, 0, 2}, 1);
  buddy.agent->followOnUse = true;
  Npc follower = makeNpc("Follower", {5, 0, 0}, 1);
  follower.agent->followPlayer = true;
  SceneObject& wall = e.createObject("Wall");

  // The player's own collider comes first and is passed over.
  scripted = {{&p, nullptr, {0, 0, 0.3f}, {}, 0.3f}, {buddy.body ? &buddy.body->object() : nullptr, nullptr, {0, 1, 2}, {}, 2}};
  body->UseAction();
  EXPECT_EQ(buddy.agent->commanded, 1);
  EXPECT_TRUE(follower.agent->moves.empty());

  // A hostile or disabled NPC takes no command, and no move order is given.
  buddy.agent->factionNum = 2;
  // Even a refused NPC uses up the action: the follower is ready to move, yet gets no order,
  // because the ray ended on a character and not on the ground.
  body->UseAction();
  buddy.agent->factionNum = 1;
  buddy.agent->setEnabled(false);
  body->UseAction();
  EXPECT_EQ(buddy.agent->commanded, 1);
  EXPECT_TRUE(follower.agent->moves.empty());

  // The wall carries no NPC, so its hit point becomes the follower's move order.
  scripted = {{&wall, nullptr, {1, 0, 2}, {}, 2}};
  body->UseAction();
  EXPECT_THAT(follower.agent->moves, ::testing::ElementsAre(Vec3{1, 0, 2}));
}

}  // namespace
