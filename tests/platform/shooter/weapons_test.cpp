/*
 * Tests a player's weapon inventory and its weapons: selection, firing, reloading, hits, sound and
 * the ammo display. The fixture's build() makes the player, six inventory entries and two carried
 * weapons, and each test calls it itself so that game hooks can be installed before or after.
 * Tests then change weapon fields directly, run engine time forward and check the resulting state,
 * since intervals, reloads and object activation take effect as frames pass. Shots meet a scripted
 * list of ray hits, so the hit tests place their targets by listing them.
 */
#include <gmock/gmock.h>

#include "platform/shooter/shooter_fixture.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A player with an inventory of six entries; entries 0 and 1 carry weapons.
class Weapons : public ShooterTest {
 protected:
  // These stay null until build() has run, so a test must call it before touching any of them.
  SceneObject* player = nullptr;
  PlayerWeapons* inventory = nullptr;
  WeaponBehavior* rifle = nullptr;
  WeaponBehavior* knife = nullptr;

  // Called from the test body rather than a constructor, because a hook such as startWeapon has to
  // be in place before the inventory is made.
  void build() {
    player = &makePlayer();
    SceneObject& inv = e.createObject("Weapons", &player->transform());
    player->getComponent<FPSPlayer>()->weaponObj = &inv;
    inventory = &inv.addComponent<PlayerWeapons>();
    for (int i = 0; i < PlayerWeapons::kEntries; ++i) {
      SceneObject& w = e.createObject("W" + std::to_string(i), &inv.transform());
      inventory->weaponOrder[static_cast<std::size_t>(i)] = &w;
      // Entry 5 gets no WeaponBehavior: it is a selectable object that stands for empty hands, so
      // code asking for its behaviour must cope with null.
      if (i < 5) w.addComponent<WeaponBehavior>();
    }
    rifle = inventory->weaponAt(0);
    rifle->carried = true;
    // Three in the magazine and four spare allow one full reload (4 - 3 = 1 left) and then one of
    // a single bullet.
    rifle->bulletsPerMagazine = rifle->bulletsInMagazine = 3;
    rifle->spareAmmo = 4;
    rifle->fireFx = testClip("shot");
    knife = inventory->weaponAt(1);
    knife->carried = true;
    knife->melee = true;
    scriptRays();
  }
};

TEST_F(Weapons, StartWeaponComesFromTheGameHook) {
  // Set before build(), as the index is checked straight afterwards with no frame run in between.
  hooks().startWeapon = [] { return 5; };
  build();
  EXPECT_EQ(inventory->currentWeapon, 5);
  EXPECT_EQ(inventory->firstWeapon, 5);
  EXPECT_EQ(inventory->CurrentWeaponBehavior(), nullptr);  // entry 5: empty hands
  EXPECT_EQ(player->getComponent<FPSPlayer>()->weapons(), inventory);
  // Which entry object is active is settled during a frame, so the flags are read after a step.
  e.step();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(inventory->weaponOrder[static_cast<std::size_t>(i)]->activeSelf());
  EXPECT_TRUE(inventory->weaponOrder[5]->activeSelf());

  // Writing the index directly (as the game's weapon set-up does) shows that weapon next frame.
  inventory->currentWeapon = 0;
  e.step();
  EXPECT_TRUE(inventory->weaponOrder[0]->activeSelf());
  EXPECT_FALSE(inventory->weaponOrder[5]->activeSelf());
}

TEST_F(Weapons, SelectOnlyCarriedEntriesInRange) {
  build();
  EXPECT_TRUE(inventory->SelectWeapon(1));
  EXPECT_EQ(inventory->currentWeapon, 1);
  EXPECT_FALSE(inventory->SelectWeapon(2));  // not carried
  // Valid indices run from 0 to 5, so 6 is the first one past the end.
  EXPECT_FALSE(inventory->SelectWeapon(6));
  EXPECT_FALSE(inventory->SelectWeapon(-1));
  EXPECT_TRUE(inventory->SelectWeapon(5));  // empty hands
  EXPECT_EQ(inventory->currentWeapon, 5);
  EXPECT_EQ(inventory->weaponAt(6), nullptr);
}

TEST_F(Weapons, MagazineFireIntervalAndReload) {
  build();
  int reloadEffects = 0;
  hooks().reloadStarted = [&](WeaponBehavior& w) {
    ++reloadEffects;
    EXPECT_EQ(&w, rifle);
  };
  e.runFor(2.5);  // the reload effect waits for 2 s after the scene load
  EXPECT_TRUE(rifle->Fire());
  EXPECT_FLOAT_EQ(rifle->shotStartTime, e.time());
  EXPECT_FALSE(rifle->Fire());  // within the fire interval
  // Longer than the fire interval, so the next shot is accepted.
  e.runFor(0.12);
  EXPECT_TRUE(rifle->Fire());
  e.runFor(0.12);
  EXPECT_TRUE(rifle->Fire());
  EXPECT_EQ(rifle->bulletsInMagazine, 0);
  // Waits out the interval again, so that the refusal below comes from the empty magazine and not
  // from firing too soon.
  e.runFor(0.12);
  EXPECT_FALSE(rifle->Fire());  // empty: starts the reload instead
  EXPECT_TRUE(rifle->reloading);
  EXPECT_EQ(reloadEffects, 1);
  EXPECT_FALSE(rifle->Reload());  // already reloading
  // The two waits bracket the reload time: still running after 1.4 s, finished by 1.6 s.
  e.runFor(1.4);
  EXPECT_TRUE(rifle->reloading);
  e.runFor(0.2);
  EXPECT_FALSE(rifle->reloading);
  EXPECT_EQ(rifle->bulletsInMagazine, 3);
  EXPECT_EQ(rifle->spareAmmo, 1);

  // The last spare bullet; then nothing is left to reload.
  EXPECT_TRUE(rifle->Fire());
  // One shot left 2 of 3, so this reload needs a single bullet and takes the spare count from 1 to
  // 0.
  EXPECT_TRUE(rifle->Reload());
  e.runFor(1.6);
  EXPECT_EQ(rifle->bulletsInMagazine, 3);
  EXPECT_EQ(rifle->spareAmmo, 0);
  // Leaves room in the magazine, so the refusal is due to the lack of spare ammo rather than a
  // full magazine.
  rifle->bulletsInMagazine = 1;
  EXPECT_FALSE(rifle->Reload());
  // Two reloads really started; the refused calls raised no effect.
  EXPECT_EQ(reloadEffects, 2);
}

TEST_F(Weapons, ReloadEffectRules) {
  build();
  int reloadEffects = 0;
  hooks().reloadStarted = [&](WeaponBehavior&) { ++reloadEffects; };
  rifle->bulletsInMagazine = 0;
  EXPECT_TRUE(rifle->Reload());  // right after the load: no effect
  EXPECT_EQ(reloadEffects, 0);
  // Lets the first reload finish and gets past the 2 s after loading, so meleeActive alone can
  // hold back the next effect. That first reload used 3 of the 4 spare bullets, leaving one for
  // the second.
  e.runFor(2.5);
  rifle->bulletsInMagazine = 0;
  rifle->meleeActive = true;  // a melee attack under way: no effect either
  EXPECT_TRUE(rifle->Reload());
  EXPECT_EQ(reloadEffects, 0);
  EXPECT_FALSE(knife->Reload());  // melee weapons never reload
}

TEST_F(Weapons, PuttingAWeaponAwayAbandonsItsReload) {
  build();
  inventory->SelectWeapon(0);
  // Runs a frame with the rifle selected, so the switch below really puts it away.
  e.step();
  rifle->bulletsInMagazine = 0;
  ASSERT_TRUE(rifle->Reload());
  inventory->SelectWeapon(1);
  // Longer than a whole reload, so one that had merely carried on would have filled the magazine
  // by now.
  e.runFor(2);
  EXPECT_FALSE(rifle->reloading);
  EXPECT_EQ(rifle->bulletsInMagazine, 0);
  EXPECT_EQ(rifle->spareAmmo, 4);
}

TEST_F(Weapons, HitscanStrikesTheFirstSurfaceOnly) {
  build();
  Npc near = makeNpc("Near", {0, 0, 5});
  Npc far = makeNpc("Far", {0, 0, 9});
  SceneObject& wall = e.createObject("Wall");
  rifle->damage = 10;
  FPSPlayer* body = player->getComponent<FPSPlayer>();
  body->hitMarkerFx = testClip("marker");

  // Hits are listed nearest first, with the distance as the last value. The shooter's own collider
  // at 0.2 must be skipped, and the head at 5 must stop the shot before it reaches the body at 9.
  scripted = {{player, nullptr, {}, {}, 0.2f},  // the shooter's own collider
              {&near.head->object(), nullptr, {0, 1.7f, 5}, {}, 5},
              {&far.body->object(), nullptr, {0, 1, 9}, {}, 9}};
  ASSERT_TRUE(rifle->Fire());
  EXPECT_FLOAT_EQ(near.damage->hitPoints, 80);  // head x2
  EXPECT_FLOAT_EQ(far.damage->hitPoints, 100);
  EXPECT_EQ(near.agent->target.get(), nullptr);
  EXPECT_EQ(body->hitMarkerSource->oneShotCount(), 1u);  // a character was hit

  // Outlasts the fire interval so the second shot goes off.
  e.runFor(0.2);
  scripted = {{&wall, nullptr, {0, 1, 3}, {}, 3}, {&far.body->object(), nullptr, {0, 1, 9}, {}, 9}};
  // Counted before the shot, so the check is for no new marker whatever came earlier.
  std::size_t markers = body->hitMarkerSource->oneShotCount();
  ASSERT_TRUE(rifle->Fire());
  EXPECT_FLOAT_EQ(far.damage->hitPoints, 100);
  EXPECT_EQ(body->hitMarkerSource->oneShotCount(), markers);  // a wall gives no marker
}

TEST_F(Weapons, ShotgunRaysAndKillsThroughTheWeapon) {
  build();
  int kills = 0;
  hooks().npcKilled = [&](CharacterDamage&, const DamageHit& hit) {
    ++kills;
    EXPECT_TRUE(hit.fromPlayer);
    EXPECT_EQ(hit.attacker.get(), player);
  };
  Npc npc = makeNpc("Target", {0, 0, 5});
  rifle->projectileCount = 6;
  rifle->spread = 3;
  rifle->damage = 20;
  // The same body answers each of the six rays: 5 x 20 = 100 uses up the target's hit points, and
  // the sixth must not report a second kill.
  scripted = {{&npc.body->object(), nullptr, {0, 1, 5}, {}, 5}};
  ASSERT_TRUE(rifle->Fire());
  EXPECT_EQ(casts, 6);
  EXPECT_EQ(kills, 1);  // five rays would do; the sixth hits a corpse
  EXPECT_EQ(rifle->bulletsInMagazine, 2);  // one bullet per shot
}

TEST_F(Weapons, MeleeNeedsNoAmmoAndNotCarriedNeverFires) {
  build();
  knife->bulletsInMagazine = 0;
  EXPECT_TRUE(knife->Fire());
  EXPECT_TRUE(knife->meleeActive);
  e.runFor(0.2);
  EXPECT_FALSE(knife->meleeActive);
  // Entry 2 has a behaviour, but build() never marks it as carried.
  WeaponBehavior* spare = inventory->weaponAt(2);
  EXPECT_FALSE(spare->Fire());
}

TEST_F(Weapons, SoundLevel) {
  float volume = 0.5f;
  // The hook captures the local by reference, so assigning to volume later changes what the game
  // reports.
  hooks().soundVolume = [&] { return volume; };
  build();
  e.runFor(0.5);
  ASSERT_TRUE(rifle->Fire());
  ASSERT_TRUE(rifle->fireSource);
  EXPECT_FLOAT_EQ(rifle->fireSource->volume, 0.5f);
  EXPECT_EQ(rifle->fireSource->oneShotCount(), 1u);

  // Sound level 0: a weapon that starts has every source switched off.
  volume = 0;
  SceneObject& extra = e.createObject("Pistol", &inventory->object().transform());
  // Both sources, one on the weapon and one on a child, are added before the WeaponBehavior so
  // that they exist when it starts in the next step.
  auto& src = extra.addComponent<AudioSource>();
  SceneObject& part = e.createObject("Slide", &extra.transform());
  auto& partSrc = part.addComponent<AudioSource>();
  extra.addComponent<WeaponBehavior>();
  e.step();
  EXPECT_FALSE(src.enabled());
  EXPECT_FALSE(partSrc.enabled());
}

TEST_F(Weapons, InventoryResumesItsSoundAfterAPause) {
  build();
  // This source has no clip and serves to check the volume; the second has one and shows whether
  // playback stops and resumes.
  auto& handling = inventory->object().addComponent<AudioSource>();
  auto& loop = inventory->object().addComponent<AudioSource>();
  loop.clip = testClip("hum");
  float volume = 0.3f;
  hooks().soundVolume = [&] { return volume; };
  e.step();
  EXPECT_FALSE(inventory->audioPaused);
  // A time scale of 0 is the pause; frames still run, which is how the inventory notices it.
  e.setTimeScale(0);
  e.step();
  EXPECT_TRUE(inventory->audioPaused);
  EXPECT_FALSE(loop.isPlaying());
  e.setTimeScale(1);
  e.step();
  EXPECT_FALSE(inventory->audioPaused);
  EXPECT_FLOAT_EQ(handling.volume, 0.3f);
  EXPECT_TRUE(loop.isPlaying());
}

TEST_F(Weapons, AmmoDisplayFollowsTheCurrentWeapon) {
  build();
  auto& ammo = e.createObject("HUD").addComponent<AmmoText>();
  inventory->SelectWeapon(0);
  e.step();
  EXPECT_EQ(ammo.bulletsInMagazine, 3);
  EXPECT_EQ(ammo.bulletsPerMagazine, 3);
  e.runFor(0.5);
  rifle->Fire();
  e.step();
  EXPECT_EQ(ammo.bulletsInMagazine, 2);
  EXPECT_FALSE(ammo.melee);
  // The knife keeps the magazine fields a behaviour is made with; none of it shows.
  knife->bulletsInMagazine = knife->bulletsPerMagazine = 30;
  // The rifle comes last to show that its 2 of 3 returns after the display has been zeroed for the
  // other two entries.
  const struct {
    int entry;
    bool melee;
  } held[] = {{1, true}, {5, false}, {0, false}};  // the knife, empty hands, the rifle again
  for (const auto& h : held) {
    SCOPED_TRACE(h.entry);
    inventory->SelectWeapon(h.entry);
    e.step();
    EXPECT_EQ(ammo.melee, h.melee);
    EXPECT_EQ(ammo.bulletsInMagazine, h.entry == 0 ? 2 : 0);
    EXPECT_EQ(ammo.bulletsPerMagazine, h.entry == 0 ? 3 : 0);
  }
}

}  // namespace
