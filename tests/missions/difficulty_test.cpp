// The difficulty setting: each enemy is scaled once, as he enters the
// registry, by the setting in the engine's store (Normal when it is missing
// or unknown); friends never are.

#include "missions/difficulty.h"

#include "missions/missions_fixture.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/npc_attack.h"

namespace vantor::test {
namespace {

class DifficultyTest : public MissionsTest {
 protected:
  void SetUp() override { registry = &engine.createObject(NPCRegistry::kObjectName).addComponent<NPCRegistry>(); }
  struct Soldier {
    TestNpc* agent;
    NPCAttack* attack;
    CharacterDamage* body;
  };
  Soldier soldier(int faction) {
    SceneObject& o = engine.createObject("Soldier");
    Soldier s{&o.addComponent<TestNpc>(), nullptr, &o.addComponent<CharacterDamage>()};
    s.agent->factionNum = faction;
    s.body->hitPoints = 100;
    SceneObject& gun = engine.createObject("Gun");
    gun.transform().setParent(&o.transform());
    s.attack = &gun.addComponent<NPCAttack>();
    s.attack->damage = 10;
    s.attack->spread = 2;
    return s;
  }
  NPCRegistry* registry = nullptr;
};

TEST_F(DifficultyTest, EnemiesAreScaledOnceByTheStoredSetting) {
  struct Case {
    const char* stored;  // nullptr: no key
    float damage, spread, hitPoints;
  };
  const Case cases[] = {
      {nullptr, 10, 2, 100}, {"Normal", 10, 2, 100}, {"Sideways", 10, 2, 100},
      {"Easy", 7, 2.6f, 80}, {"Hard", 13, 1.6f, 125},
  };
  for (const Case& c : cases) {
    if (c.stored) engine.store().setString(kDifficultyKey, c.stored);
    else engine.store().deleteKey(kDifficultyKey);
    Soldier foe = soldier(2), merc = soldier(3), friendly = soldier(1);
    engine.step();
    for (const Soldier* s : {&foe, &merc}) {
      EXPECT_FLOAT_EQ(s->attack->damage, c.damage) << (c.stored ? c.stored : "none");
      EXPECT_FLOAT_EQ(s->attack->spread, c.spread) << (c.stored ? c.stored : "none");
      EXPECT_FLOAT_EQ(s->body->hitPoints, c.hitPoints) << (c.stored ? c.stored : "none");
      EXPECT_FLOAT_EQ(s->body->initialHitPoints, c.hitPoints) << (c.stored ? c.stored : "none");
    }
    EXPECT_FLOAT_EQ(friendly.attack->damage, 10);
    EXPECT_FLOAT_EQ(friendly.body->hitPoints, 100);
    // Out of the registry and in again (a spawner enters its NPCs too): no second scaling.
    registry->Unregister(*foe.agent);
    registry->Register(*foe.agent);
    registry->Register(*foe.agent);
    EXPECT_FLOAT_EQ(foe.attack->damage, c.damage);
  }
}

TEST(DifficultyNames, ParseAsTheStoreSpellsThem) {
  for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard})
    EXPECT_EQ(parseDifficulty(nameOf(d)), d);
  EXPECT_FALSE(parseDifficulty("hard"));
  EXPECT_FALSE(parseDifficulty(""));
  EXPECT_GT(scaleOf(Difficulty::Hard).hitPoints, 1);
  EXPECT_GT(scaleOf(Difficulty::Easy).reaction, 1);
}

}  // namespace
}  // namespace vantor::test
