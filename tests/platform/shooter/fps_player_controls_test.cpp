// The player body's controls: use, fire, reload, the weapon switch and the grenade.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/shooter/shooter_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A player with controls and an inventory whose entries 0, 2 and 4 are carried
// (2 a knife), 1 is not carried and 3 is empty hands.
class BodyControls : public ShooterTest {
 protected:
  void SetUp() override {
    player = &e.createObject("Player");
    input = &player->addComponent<PlayerInput>();
    body = &player->addComponent<FPSPlayer>();
    SceneObject& inv = e.createObject("Weapons", &player->transform());
    body->weaponObj = &inv;
    inventory = &inv.addComponent<PlayerWeapons>();
    for (int i = 0; i < PlayerWeapons::kEntries; ++i) {
      SceneObject& w = e.createObject("W" + std::to_string(i), &inv.transform());
      inventory->weaponOrder[static_cast<std::size_t>(i)] = &w;
      if (i == 3) continue;
      auto& weapon = w.addComponent<WeaponBehavior>();
      weapon.carried = i % 2 == 0;
      weapon.melee = i == 2;
      weapon.bulletsPerMagazine = weapon.bulletsInMagazine = 3;
      weapon.spareAmmo = 3;
      weapon.fireInterval = 0.1f;
    }
    scriptRays();
    e.step();
    inventory->SelectWeapon(0);
    rifle = inventory->weaponAt(0);
  }
  Input& keys() { return Input::of(e); }
  void tap(int key) {
    keys().pressKey(key);
    e.step();
    keys().releaseKey(key);
  }

  SceneObject* player = nullptr;
  PlayerInput* input = nullptr;
  FPSPlayer* body = nullptr;
  PlayerWeapons* inventory = nullptr;
  WeaponBehavior* rifle = nullptr;
};

TEST_F(BodyControls, HeldFireRepeatsAtTheWeaponsRateUntilTheMagazineIsEmpty) {
  keys().pressKey(Key::Mouse0);
  e.step();
  EXPECT_EQ(rifle->bulletsInMagazine, 2);
  e.runFor(0.05);
  EXPECT_EQ(rifle->bulletsInMagazine, 2);  // within the interval
  e.runFor(0.3);
  EXPECT_EQ(rifle->bulletsInMagazine, 0);
  EXPECT_FALSE(rifle->reloading);  // holding on an empty magazine does not keep asking
  keys().releaseKey(Key::Mouse0);
  e.step();
  tap('r');
  EXPECT_TRUE(rifle->reloading);
}

TEST_F(BodyControls, TheSwitchButtonCyclesThroughCarriedWeaponsOnly) {
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    tap(Key::Tab);
    seen.push_back(inventory->currentWeapon);
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 0, 2}));
  inventory->currentWeapon = -1;  // nothing held: the first carried one
  EXPECT_TRUE(body->SelectNextWeapon());
  EXPECT_EQ(inventory->currentWeapon, 0);
}

TEST_F(BodyControls, NoControlWhileDeadOrPaused) {
  body->Die();
  keys().pressKey(Key::Mouse0);
  e.runFor(0.3);
  EXPECT_EQ(rifle->bulletsInMagazine, 3);
  body->dead = false;
  e.setTimeScale(0);
  e.runFor(0.3);
  EXPECT_EQ(rifle->bulletsInMagazine, 3);
  e.setTimeScale(1);
  e.step();
  EXPECT_EQ(rifle->bulletsInMagazine, 2);
}

TEST_F(BodyControls, TheUseButtonGivesTheMoveOrder) {
  ShotHit ground;
  ground.object = &e.createObject("Ground");
  ground.point = {3, 0, 4};
  scripted = {ground};
  Npc friendNpc = makeNpc("Friend", {10, 0, 0}, 1);
  friendNpc.agent->followPlayer = true;
  tap('f');
  EXPECT_EQ(casts, 1);
  ASSERT_EQ(friendNpc.agent->moves.size(), 1u);
  EXPECT_EQ(friendNpc.agent->moves[0], (Vec3{3, 0, 4}));
  e.runFor(0.2);
  EXPECT_EQ(casts, 1);  // once per press
}

TEST_F(BodyControls, NumberKeysPickACarriedWeapon) {
  struct Case {
    int key, current;
  } cases[] = {{'3', 2}, {'2', 2}, {'5', 4}, {'4', 3}, {'1', 0}, {'9', 0}};  // entry 1 is not carried, 3 is empty hands
  for (const Case& c : cases) {
    tap(c.key);
    EXPECT_EQ(inventory->currentWeapon, c.current) << static_cast<char>(c.key);
  }
  e.step();
  EXPECT_EQ(input->selectWeapon, -1);
}

TEST_F(BodyControls, TheGrenadeIsThrownWithTheOffHandAndBurstsWhereItLands) {
  ShotHit wall;
  wall.object = &e.createObject("Wall");
  wall.point = {0, 0, 6};
  scripted = {wall};
  Npc nearNpc = makeNpc("Near", {0, 0, 7});
  Npc farNpc = makeNpc("Far", {0, 0, 20});
  inventory->grenades = 1;
  tap('g');
  EXPECT_TRUE(input->grenadePress);
  EXPECT_TRUE(inventory->offhandThrowActive);
  EXPECT_EQ(inventory->grenades, 0);
  tap('g');
  EXPECT_FALSE(inventory->ThrowGrenade());  // one at a time, and none left
  e.runFor(0.6);
  EXPECT_FALSE(inventory->offhandThrowActive);
  EXPECT_FLOAT_EQ(nearNpc.damage->hitPoints, 100);  // the fuse burns
  e.runFor(1.6);
  // 150 at the centre, falling to 0 at 5 units: the grenade lay 0.1 short of the wall.
  EXPECT_NEAR(nearNpc.damage->hitPoints, 100 - 150 * (1 - 1.1f / 5), 0.01f);
  EXPECT_FLOAT_EQ(farNpc.damage->hitPoints, 100);
  EXPECT_EQ(nearNpc.agent->moves.size(), 0u);  // an explosion turns no one
}

TEST_F(BodyControls, OnScreenControlsFindTheKeysOfTheButtons) {
  input->jumpKey = 'j';
  EXPECT_EQ(input->keyFor("Jump"), 'j');
  EXPECT_EQ(input->keyFor("Fire"), Key::Mouse0);
  EXPECT_EQ(input->keyFor("LeanRight"), 'e');
  EXPECT_EQ(input->keyFor("Sprint"), Key::LeftShift);
  EXPECT_EQ(input->keyFor("Dance"), -1);
}

}  // namespace
