// The NPC side end to end, as a game agent uses it: a spawner makes a
// rifleman, the rifleman's routine fires at the player through the physics
// world, the player's rifle kills it, and the spawner sends the next one.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/shooter_fixture.h"
#include "platform/shooter/spawner.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct Rifleman : NPCAgent {
  int spawns = 0;
  void SpawnNPC() override {
    ++spawns;
    startRoutine(VANTOR_ROUTINE(Fight()));
  }
  Routine Fight() {
    while (true) {
      co_await seconds(0.5f);
      if (SceneObject* p = engine().find("Player")) lastVisibleTargetPosition = p->transform().position() + Vec3::up();
      if (auto* gun = object().getComponent<NPCAttack>()) gun->Fire();
    }
  }
};

TEST_F(ShooterTest, ASpawnedRiflemanFightsDiesAndIsReplaced) {
  SceneObject& player = makePlayer();
  player.addComponent<CapsuleCollider>().center = {0, 1, 0};
  auto* body = player.getComponent<FPSPlayer>();
  SceneObject& gun = e.createObject("Rifle", &player.transform());
  gun.transform().setLocalPosition({0, 1.7f, 0});
  auto& rifle = gun.addComponent<WeaponBehavior>();
  rifle.carried = true;
  rifle.damage = 30;

  auto soldier = std::make_shared<Template>();
  soldier->name = "Rifleman";
  soldier->build = [](Engine& engine) -> SceneObject& {
    SceneObject& o = engine.createObject("Rifleman");
    o.addComponent<Rifleman>().factionNum = 2;
    o.addComponent<CharacterDamage>().hitPoints = 50;
    auto& attack = o.addComponent<NPCAttack>();
    attack.spread = 0;
    attack.damage = 5;
    SceneObject& torso = engine.createObject("Body", &o.transform());
    torso.addComponent<HitZone>();
    torso.addComponent<BoxCollider>().size = {0.6f, 2, 0.4f};
    torso.transform().setLocalPosition({0, 1, 0});
    return o;
  };
  SceneObject& gate = e.createObject("Gate");
  gate.transform().setPosition({0, 0, 10});
  auto& spawner = gate.addComponent<NPCSpawner>();
  spawner.NPCPrefab = soldier;
  spawner.totalNpcs = 2;
  int kills = 0;
  hooks().npcKilled = [&](CharacterDamage&, const DamageHit& hit) {
    ++kills;
    EXPECT_TRUE(hit.fromPlayer);
  };

  e.step();
  ASSERT_EQ(registry->count(), 1u);
  auto* first = dynamic_cast<Rifleman*>(spawner.spawnedNpcs.front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->spawns, 1);
  e.runFor(1.1);
  EXPECT_FLOAT_EQ(body->hitPoints, 90);  // two shots from its eye, through its own body

  ASSERT_TRUE(rifle.Fire());
  e.runFor(0.2);
  ASSERT_TRUE(rifle.Fire());
  EXPECT_EQ(kills, 1);
  int firedBeforeDeath = first->object().getComponent<NPCAttack>()->shotsFired;
  e.runFor(1.2);
  EXPECT_EQ(first->object().getComponent<NPCAttack>()->shotsFired, firedBeforeDeath);  // its routine stopped
  EXPECT_EQ(spawner.spawnCount, 2);
  ASSERT_EQ(registry->count(), 1u);
  EXPECT_LT(body->hitPoints, 90);  // the second one fires in turn

  // The corpse would stop the next bullets; clear it away as the game does.
  first->object().setActive(false);
  e.step();
  ASSERT_TRUE(rifle.Fire());
  e.runFor(0.2);
  ASSERT_TRUE(rifle.Fire());
  EXPECT_EQ(kills, 2);
  e.runFor(2);
  EXPECT_EQ(spawner.spawnCount, 2);
  EXPECT_EQ(registry->count(), 0u);
}

}  // namespace
