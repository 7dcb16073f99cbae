// A mission played from its scene file: the player is placed and armed,
// every NPC is shot through the weapon's fire path, and the kills, the
// score, the saves, the kits and the single win are watched.

#include "missions_fixture.h"
#include "platform/shooter/shooter.h"
#include "support/scene_compare.h"
#include "platform/ui/ui.h"
#include "progress/data_centre.h"

namespace vantor::test {
namespace {

class MissionScenarioTest : public MissionsTest {
 protected:
  MissionScenarioTest() {
    engine.setSceneList({{"Startup", {}, [](Engine&) {}},
                         {"Jungle_Scene", std::filesystem::path(VANTOR_SOURCE_DIR) / "tests/fixtures/mission.json", {}}});
    // Every shot hits whatever the test aims at.
    ShooterSystem::of(engine).setRaycaster([this](Vec3, Vec3, float, std::uint32_t) {
      std::vector<ShotHit> hits;
      if (SceneObject* t = engine.findByPath(aim)) hits.push_back(ShotHit{.object = t, .collider = nullptr});
      return hits;
    });
  }

  void load() {
    ASSERT_TRUE(engine.loadSceneNow("Jungle_Scene")) << engine.log().texts().back();
    engine.step();
  }
  WeaponBehavior& weapon() { return *engine.findFirst<PlayerWeapons>()->CurrentWeaponBehavior(); }
  void shoot(const std::string& path) {
    aim = path;
    engine.runFor(0.2);  // past the fire interval
    ASSERT_TRUE(weapon().Fire()) << path;
  }
  VantorGameController& outcome() { return *VantorGameController::Instance(); }
  RecordingHud& hud() { return *engine.findFirst<RecordingHud>(); }

  std::string aim;
};

// The fixture holds this suite's test classes, so its round trip is here.
TEST_F(MissionScenarioTest, TheSceneFileWritesBackAsItself) {
  EXPECT_EQ(roundTripProblem(engine, std::filesystem::path(VANTOR_SOURCE_DIR) / "tests/fixtures/mission.json"), "");
}

TEST_F(MissionScenarioTest, KillingEveryNpcWinsOnceAndSavesEachKill) {
  DataCentre::equipedGun = 4;  // the sniper rifle, as a saved choice
  DataCentre::SCORE = 7;
  DataCentre::Save();  // the weapon set-up reloads the store when it starts
  DataCentre::BaseID = 1;
  DataCentre::CurrentLevel = 1;
  load();

  // Set-up: placed at the second marker, turned like it, level two shown, armed.
  SceneObject& player = *engine.find("Player");
  SceneObject& marker = *engine.findByPath("Start Markers/Start1");
  EXPECT_LT(distance(player.transform().position(), marker.transform().position()), 1e-3f);
  EXPECT_NEAR(player.transform().eulerAngles().y, 45, 1e-3);
  EXPECT_TRUE(engine.findByPath("Levels/Level2")->activeSelf());
  EXPECT_FALSE(engine.findByPath("Levels/Level1")->activeSelf());
  EXPECT_EQ(engine.findFirst<PlayerWeapons>()->currentWeapon, 4);
  EXPECT_TRUE(weapon().carried);
  EXPECT_FALSE(engine.findByPath("Canvas/BGLoadingPanel")->activeSelf());
  EXPECT_EQ(outcome().totalEnemies, 3);
  EXPECT_EQ(engine.findFirst<NPCRegistry>()->count(), 3u);

  struct Shot {
    const char* zone;
    const char* npc;
    int kills;  // after the shot
  };
  const Shot shots[] = {{"NPCs/Soldier1/Head", "NPCs/Soldier1", 1},
                        {"NPCs/Soldier2/Body", "NPCs/Soldier2", 2},
                        {"NPCs/Soldier3/Body", "NPCs/Soldier3", 2},  // 120 hit points take two shots
                        {"NPCs/Soldier3/Body", "NPCs/Soldier3", 3}};
  std::vector<Vec3> expectedKits;
  for (const Shot& s : shots) {
    SCOPED_TRACE(s.zone);
    Vec3 at = engine.findByPath(s.npc)->transform().position();
    shoot(s.zone);
    EXPECT_EQ(outcome().enemiesKilled, s.kills);
    EXPECT_EQ(DataCentre::SCORE, 7 + s.kills);
    // The file is rewritten at the kill itself, not at some later save.
    EXPECT_NE(prefsText().find("SCORE : " + std::to_string(7 + s.kills) + " : System.Int32"), std::string::npos);
    if (static_cast<std::size_t>(s.kills) > expectedKits.size()) expectedKits.push_back(at + Vec3{0, 3, 0});
    EXPECT_EQ(hud().completes, 0);
  }
  EXPECT_EQ(outcome().headShoot, 1);

  engine.step();
  EXPECT_EQ(hud().completes, 1);
  EXPECT_EQ(hud().fails, 0);
  EXPECT_TRUE(DataCentre::UnlockLevel1[2]);
  EXPECT_FALSE(DataCentre::UnlockLevel1[3]);
  EXPECT_NE(prefsText().find("UnlockLevel12 : True : System.Boolean"), std::string::npos);
  EXPECT_FALSE(engine.findByPath("Canvas/Minimap")->activeSelf());

  auto kits = engine.findAllWithTag(kHealthKitTag);
  ASSERT_EQ(kits.size(), expectedKits.size());
  for (std::size_t i = 0; i < kits.size(); ++i)
    EXPECT_LT(distance(kits[i]->transform().position(), expectedKits[i]), 1e-3f) << i;

  engine.runFor(3);
  EXPECT_EQ(hud().completes, 1);
  EXPECT_EQ(engine.findByPath("NPCs")->transform().childCount(), 0u);
}

TEST_F(MissionScenarioTest, LastLevelOfABaseUnlocksTheNextBase) {
  DataCentre::BaseID = 2;
  DataCentre::CurrentLevel = 9;
  load();
  for (const char* npc : {"NPCs/Soldier1", "NPCs/Soldier2", "NPCs/Soldier3"})
    engine.findByPath(npc)->getComponent<CharacterDamage>()->ApplyDamage(DamageHit{.damage = 500, .attacker = {}});
  engine.step();
  EXPECT_EQ(hud().completes, 1);
  EXPECT_TRUE(DataCentre::UnlockBase[2]);
  EXPECT_FALSE(DataCentre::UnlockLevel2[0] && DataCentre::UnlockLevel2[1]);
  EXPECT_EQ(DataCentre::SCORE, 3);
}

TEST_F(MissionScenarioTest, ReloadKeepsOneGameManagerAndStartsFreshCounters) {
  load();
  GameManager* manager = GameManager::Instance();
  ASSERT_NE(manager, nullptr);
  engine.findByPath("NPCs/Soldier1")->getComponent<CharacterDamage>()->ApplyDamage(DamageHit{.damage = 500, .attacker = {}});
  EXPECT_EQ(outcome().enemiesKilled, 1);

  DataCentre::CurrentLevel = 2;  // the next level, in the same scene
  ASSERT_TRUE(engine.loadScene("Jungle_Scene"));
  engine.runFrames(2);
  EXPECT_EQ(engine.findAll<GameManager>().size(), 1u);
  EXPECT_EQ(GameManager::Instance(), manager);
  EXPECT_EQ(outcome().enemiesKilled, 0);
  EXPECT_EQ(outcome().totalEnemies, 3);
  EXPECT_TRUE(engine.findByPath("Levels/Level3")->activeSelf());
}

// The dropped kit carries a self-destroy with a life of 20 s: until then it is
// there to be taken.
TEST_F(MissionScenarioTest, PlayerWalkingIntoADroppedKitIsHealedOnce) {
  load();
  SceneObject& player = *engine.find("Player");
  player.getComponent<FPSPlayer>()->ApplyDamage(50);
  CharacterDamage& npc = *engine.findByPath("NPCs/Soldier2")->getComponent<CharacterDamage>();
  npc.ApplyDamage(DamageHit{.damage = 500, .attacker = {}});
  engine.runFor(1.0);
  SceneObject* kit = engine.findWithTag(kHealthKitTag);
  ASSERT_NE(kit, nullptr);
  player.transform().setPosition(kit->transform().position());
  engine.runFrames(3);
  EXPECT_FLOAT_EQ(player.getComponent<FPSPlayer>()->hitPoints, 60);
  EXPECT_EQ(engine.findWithTag(kHealthKitTag), nullptr);
  EXPECT_TRUE(engine.findByPath("Canvas/HealthPopup")->activeSelf());
  EXPECT_EQ(engine.findByPath("Canvas/HealthLabel")->getComponent<TextLabel>()->text, "60%");
}

TEST_F(MissionScenarioTest, AKitNobodyTakesIsGoneAfterItsLife) {
  load();
  engine.findByPath("NPCs/Soldier2")->getComponent<CharacterDamage>()->ApplyDamage(DamageHit{.damage = 500});
  engine.runFor(19.5);
  EXPECT_NE(engine.findWithTag(kHealthKitTag), nullptr);
  engine.runFor(1.0);
  EXPECT_EQ(engine.findWithTag(kHealthKitTag), nullptr);
}

}  // namespace
}  // namespace vantor::test
