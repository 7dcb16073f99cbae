// The NPC attack: hitscan from the agent's eye through the real physics
// world, who takes the damage, who is spared, and the shot's spread.
#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/shooter_fixture.h"
#include "support/param_names.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using vantor::test::PrintTo;  // cases print as their names

struct NpcFire : ShooterTest {
  Npc shooter;
  NPCAttack* gun = nullptr;
  SceneObject* player = nullptr;
  FPSPlayer* body = nullptr;

  NpcFire() {
    shooter = makeNpc("Shooter", {0, 0, 0}, 2);
    shooter.agent->eyeHeight = 1.5f;
    // Its own rifle sticks out along the line of fire and must not stop the shot.
    SceneObject& rifle = e.createObject("Rifle", &shooter.object->transform());
    rifle.transform().setLocalPosition({0, 1.5f, 0.8f});
    rifle.addComponent<BoxCollider>().size = {0.1f, 0.1f, 0.8f};
    gun = &shooter.object->addComponent<NPCAttack>();
    gun->spread = 0;
    player = &makePlayer({0, 0, 10});
    body = player->getComponent<FPSPlayer>();
    player->addComponent<CapsuleCollider>().center = {0, 1, 0};
  }

  Npc target(const char* name, float z, int faction) {
    Npc n = makeNpc(name, {0, 0, z}, faction);
    n.head->object().addComponent<SphereCollider>().radius = 0.3f;
    n.body->object().transform().setLocalPosition({0, 0.8f, 0});
    n.body->object().addComponent<BoxCollider>().size = {0.6f, 1.2f, 0.4f};
    return n;
  }

  bool fireAt(Vec3 point) {
    shooter.agent->lastVisibleTargetPosition = point;
    return gun->Fire();
  }
};

TEST_F(NpcFire, HitsThePlayerFromItsEyeUntilAWallOrTheRangeStopsIt) {
  e.step();
  ASSERT_TRUE(fireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 90);

  // Aimed from the eye: a point level with the origin but above the capsule's top misses.
  ASSERT_TRUE(fireAt({0, 4.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 90);

  SceneObject& wall = e.createObject("Wall");
  wall.transform().setPosition({0, 1.5f, 5});
  wall.addComponent<BoxCollider>().size = {4, 4, 0.2f};
  e.step();
  ASSERT_TRUE(fireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 90);

  wall.setActive(false);
  gun->range = 8;
  e.step();
  ASSERT_TRUE(fireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 90);
  gun->range = 100;
  ASSERT_TRUE(fireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 80);
  EXPECT_EQ(gun->shotsFired, 5);
}

TEST_F(NpcFire, AnNpcTakesItThroughTheHitZoneWithTheShooterAsAttacker) {
  Npc enemy = target("Enemy", 8, 1);
  e.step();
  Vec3 head = enemy.head->transform().position();
  ASSERT_TRUE(fireAt(head));
  ASSERT_TRUE(fireAt(head));
  EXPECT_FLOAT_EQ(enemy.damage->hitPoints, 60);  // 10 x the head's 2, twice
  EXPECT_FALSE(enemy.agent->damaged);             // not yet below 0.65 when hit
  EXPECT_FALSE(enemy.agent->target);

  ASSERT_TRUE(fireAt(head));
  EXPECT_FLOAT_EQ(enemy.damage->hitPoints, 40);
  EXPECT_TRUE(enemy.agent->damaged);  // it turns on the NPC that shot it
  EXPECT_EQ(enemy.agent->target.get(), shooter.object);
  EXPECT_EQ(enemy.agent->TargetAIComponent.get(), shooter.agent);
  EXPECT_FALSE(enemy.agent->playerAttacked);
  EXPECT_FLOAT_EQ(body->hitPoints, 100);  // the body behind was covered
}

TEST_F(NpcFire, TheLeanColliderCountsAsThePlayerWhereverItSits) {
  // The lean point is its own root object here, not under the body.
  player->transform().setPosition({5, 0, 10});
  SceneObject& lean = e.createObject("Lean");
  lean.transform().setPosition({0, 1.5f, 10});
  auto& leanCol = lean.addComponent<SphereCollider>();
  leanCol.radius = 0.2f;
  auto* walker = player->getComponent<PlayerWalker>();
  e.step();
  ASSERT_TRUE(fireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 100);  // a stray ball without the agent's walker link

  walker->leanCol = &leanCol;
  shooter.agent->FPSWalker = walker;
  ASSERT_TRUE(fireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 90);
}

struct AllyCase {
  const char* name;
  int shooterFaction;
  bool playerAttacked;
  int victimFaction;  // 0: the player's body
  bool hurt;
};

class NpcFireAllies : public NpcFire, public ::testing::WithParamInterface<AllyCase> {};

TEST_P(NpcFireAllies, OnlyHostileVictimsAreHurtAndAlliesStopTheBullet) {
  const AllyCase& c = GetParam();
  shooter.agent->factionNum = c.shooterFaction;
  shooter.agent->playerAttacked = c.playerAttacked;
  Npc victim{};
  if (c.victimFaction != 0) {
    player->transform().setPosition({0, 0, 20});
    victim = target("Victim", 6, c.victimFaction);
  }
  e.step();
  ASSERT_TRUE(fireAt({0, 1, 10}));  // the victim's body, below its head
  float left = c.victimFaction == 0 ? body->hitPoints : victim.damage->hitPoints;
  EXPECT_FLOAT_EQ(left, c.hurt ? 90 : 100);
  // Nothing behind the victim is reached either way.
  if (c.victimFaction != 0) {
    EXPECT_FLOAT_EQ(body->hitPoints, 100);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, NpcFireAllies,
                         ::testing::Values(AllyCase{"HostileShootsPlayer", 2, false, 0, true},
                                           AllyCase{"FriendSparesPlayer", 1, false, 0, false},
                                           AllyCase{"HurtFriendShootsPlayer", 1, true, 0, true},
                                           AllyCase{"SameFaction2", 2, false, 2, false},
                                           AllyCase{"SameFaction3", 3, false, 3, false},
                                           AllyCase{"Faction2OnFaction3", 2, false, 3, true},
                                           AllyCase{"Faction3OnFaction1", 3, false, 1, true},
                                           AllyCase{"FriendOnFaction2", 1, false, 2, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(NpcFire, NoShotWhenDeadSwitchedOffOrAimedAtItsOwnEye) {
  e.step();
  EXPECT_FALSE(fireAt({0, 1.5f, 0}));  // the eye itself: no direction
  gun->setEnabled(false);
  EXPECT_FALSE(fireAt({0, 1.5f, 10}));
  gun->setEnabled(true);
  shooter.damage->ApplyDamage(DamageHit{.damage = 500});
  EXPECT_FALSE(fireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 100);
  EXPECT_EQ(gun->shotsFired, 0);

  // Without an agent there is no aim point to fire at, but a point still works.
  SceneObject& turret = e.createObject("Turret");
  turret.transform().setPosition({0, 1.5f, 3});
  auto& bare = turret.addComponent<NPCAttack>();
  bare.spread = 0;
  EXPECT_FALSE(bare.Fire());
  e.step();
  EXPECT_TRUE(bare.FireAt({0, 1.5f, 10}));
  EXPECT_FLOAT_EQ(body->hitPoints, 90);
}

TEST_F(NpcFire, RaysStartAtTheEyeAndScatterWithinTheSpread) {
  std::vector<std::pair<Vec3, Vec3>> rays;
  ShooterSystem::of(e).setRaycaster([&](Vec3 origin, Vec3 direction, float, std::uint32_t) {
    rays.emplace_back(origin, direction);
    return std::vector<ShotHit>{};
  });
  shooter.object->transform().setEulerAngles({30, 45, 10});  // the eye stays straight above the origin
  Vec3 point{3, 2, 9};
  Vec3 eye{0, 1.5f, 0};
  Vec3 aim = (point - eye).normalized();

  ASSERT_TRUE(fireAt(point));
  ASSERT_EQ(rays.size(), 1u);
  EXPECT_NEAR(distance(rays[0].first, eye), 0, 1e-5);
  EXPECT_NEAR(dot(rays[0].second, aim), 1, 1e-6);

  rays.clear();
  gun->spread = 5;
  gun->projectileCount = 6;
  ASSERT_TRUE(fireAt(point));
  ASSERT_EQ(rays.size(), 6u);
  float cosLimit = std::cos(5.0f * kDeg2Rad);
  int offAxis = 0;
  for (auto& [origin, direction] : rays) {
    EXPECT_NEAR(direction.length(), 1, 1e-5);
    EXPECT_GE(dot(direction, aim), cosLimit - 1e-6f);
    if (dot(direction, aim) < 0.99999f) ++offAxis;
  }
  EXPECT_GT(offAxis, 3);
}

TEST_F(NpcFire, EachShotSoundsAtTheGameLevelAndFlashesBriefly) {
  gun->fireFx = testClip("bang");
  SceneObject& flash = e.createObject("Flash", &shooter.object->transform());
  flash.setActive(false);
  gun->muzzleFlash = &flash;
  hooks().soundVolume = [] { return 0.0f; };
  e.step();
  ASSERT_TRUE(fireAt({0, 1.5f, 10}));
  ASSERT_TRUE(gun->fireSource);
  EXPECT_EQ(gun->fireSource->oneShotCount(), 1u);
  EXPECT_TRUE(flash.activeSelf());
  EXPECT_FLOAT_EQ(gun->lastFireTime, e.time());
  e.runFor(0.1);
  EXPECT_FALSE(flash.activeSelf());
}

}  // namespace
