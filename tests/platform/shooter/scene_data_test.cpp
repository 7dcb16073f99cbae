// The framework's classes as a scene file configures them.
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/shooter/shooter.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

// Objects are referred to by their path from a root object, and clips by name. With currentWeapon
// at 1 the second weaponOrder entry, the rifle, is in hand, so the knife is the one that has to be
// hidden. The Head zone has no link to the soldier's CharacterDamage; the test expects that link
// to be found.
constexpr const char* kScene = R"({
  "objects": [
    { "name": "NPC Manager", "components": [ { "type": "NPCRegistry" } ] },
    { "name": "Player", "components": [
        { "type": "FPSPlayer", "hitPoints": 80, "maximumHitPoints": 120, "weaponObj": "Player/Weapons",
          "painLittleFx": "pain", "useRange": 3 },
        { "type": "PlayerWalker", "capsuleHeight": 1.8 } ],
      "children": [
        { "name": "Weapons",
          "components": [ { "type": "PlayerWeapons", "currentWeapon": 1, "firstWeapon": 1,
                            "weaponOrder": ["Player/Weapons/Knife", "Player/Weapons/Rifle"] } ],
          "children": [
            { "name": "Knife", "components": [ { "type": "WeaponBehavior", "melee": true, "carried": true } ] },
            { "name": "Rifle", "components": [ { "type": "WeaponBehavior", "carried": true, "bulletsPerMagazine": 12,
                                                 "bulletsInMagazine": 12, "silentShots": true, "fireFx": "shot" } ] } ] } ] },
    { "name": "Soldier", "components": [ { "type": "CharacterDamage", "hitPoints": 60 } ],
      "children": [ { "name": "Head", "components": [ { "type": "HitZone", "damageMultiplier": 3, "headShotFx": "hit" } ] } ] },
    { "name": "HUD", "components": [ { "type": "HealthText" }, { "type": "AmmoText" } ] }
  ]
})";

TEST(ShooterSceneData, AMissionSceneWiresTheFrameworkTogether) {
  vantor::test::TempDir dir;
  Engine e;
  registerShooterClasses(e.registry());
  e.setSceneList({{"Mission", dir.write("mission.json", kScene), {}}});
  // A failed load streams the last log line as the reason. The empty check comes first because
  // back() on an empty list is undefined.
  ASSERT_TRUE(e.loadSceneNow("Mission")) << (e.log().lines().empty() ? "" : e.log().lines().back().text);
  // The knife's visibility and the HUD values below are read after one frame.
  e.step();

  auto* body = e.find("Player")->getComponent<FPSPlayer>();
  EXPECT_FLOAT_EQ(body->maximumHitPoints, 120);
  ASSERT_NE(body->weapons(), nullptr);
  WeaponBehavior* rifle = body->weapons()->CurrentWeaponBehavior();
  ASSERT_NE(rifle, nullptr);
  EXPECT_TRUE(rifle->silentShots);
  EXPECT_TRUE(rifle->fireFx);
  EXPECT_FALSE(e.findByPath("Player/Weapons/Knife")->activeSelf());  // only the current weapon shows

  auto* ammo = e.find("HUD")->getComponent<AmmoText>();
  auto* health = e.find("HUD")->getComponent<HealthText>();
  EXPECT_EQ(ammo->bulletsPerMagazine, 12);
  // The display shows the scene's hitPoints of 80, not the maximum of 120.
  EXPECT_FLOAT_EQ(health->shownHealth, 80);

  auto* zone = e.findByPath("Soldier/Head")->getComponent<HitZone>();
  EXPECT_TRUE(zone->isHead());
  // The scene sets no link on the zone, so the component must come from the parent object.
  EXPECT_EQ(zone->characterDamage.get(), e.find("Soldier")->getComponent<CharacterDamage>());
  // The zone's multiplier of 3 turns 20 into 60, exactly the soldier's hit points: reaching zero
  // counts as dead.
  zone->ApplyDamage(DamageHit{.damage = 20});
  EXPECT_TRUE(zone->characterDamage->dead);
  EXPECT_EQ(NPCRegistry::find(e), e.find("NPC Manager")->getComponent<NPCRegistry>());
}

TEST(ShooterSceneData, ABadFieldNamesTheObjectAndField) {
  vantor::test::TempDir dir;
  Engine e;
  registerShooterClasses(e.registry());
  e.setSceneList({{"Bad", dir.write("bad.json", R"({"objects": [ { "name": "Soldier",
      "components": [ { "type": "HitZone", "headShotFx": "no_such_clip" } ] } ]})"), {}}});
  EXPECT_FALSE(e.loadSceneNow("Bad"));
  ASSERT_FALSE(e.log().lines().empty());
  // The message must name the object, the field and the bad value, and it must be the last log
  // line.
  EXPECT_NE(e.log().lines().back().text.find("object 'Soldier': field 'headShotFx': unknown clip 'no_such_clip'"),
            std::string::npos);
  // A failed load leaves none of the scene's Soldier behind.
  EXPECT_EQ(e.find("Soldier"), nullptr);
}

}  // namespace
