#pragma once
// The player's weapons: the inventory (entries 0 to 5, the current and the
// first weapon) and each weapon's behaviour (carried flag, magazine, reload,
// hitscan fire, the shot start time, the silent and melee flags).
//
// Scene layout: the inventory's object holds one child object per weapon,
// listed in `weaponOrder` by index (0 to 4 in shop order, 5 the empty-handed
// entry). Only the current weapon's object is active.

#include <array>
#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class WeaponBehavior;

/// The weapon inventory.
class PlayerWeapons : public Component {
 public:
  static constexpr int kEntries = 6;

  std::array<Ref<SceneObject>, kEntries> weaponOrder{};  // weapon objects by index
  int currentWeapon = 0;  // index being held; outside 0 to 5 nothing is held
  int firstWeapon = 0;    // index the mission starts with
  bool audioPaused = false;  // its sounds were paused with the game

  // ---- the off-hand grenade (the grenade button) ----
  int grenades = 3;               // grenades left
  float grenadeThrowTime = 0.6f;  // length of the off-hand throw, seconds
  float grenadeRange = 12;        // it lands this far along the view, or on a nearer surface
  float grenadeFuse = 1.5f;       // seconds from the landing to the blast
  float grenadeRadius = 5;        // reach of the blast
  float grenadeDamage = 150;      // at the blast's centre, falling to 0 at its edge
  std::uint32_t grenadeMask = 0xFFFFFFFFu;  // layers that stop the throw
  bool offhandThrowActive = false;  // an off-hand throw is under way (the camera reads it)
  // The last grenade, for views: game times of the throw's start and of the blast, where it left the hand and lands.
  float grenadeThrownAt = -16, grenadeBlastAt = -16;
  Vec3 grenadeFrom{}, grenadeLanding{};
  // Its own audio sources (the first: weapon handling; the second: a loop that
  // stops when the game pauses and starts over when it resumes), found on its object.

  /// Makes weapon `index` current when it is in range and carried: its object
  /// becomes active and every other weapon object inactive. Returns whether
  /// it switched.
  bool SelectWeapon(int index);
  /// The weapon behaviour of the current entry, or nullptr.
  WeaponBehavior* CurrentWeaponBehavior() const;
  /// The weapon behaviour of entry `index`, or nullptr (also out of range).
  WeaponBehavior* weaponAt(int index) const;
  /// Throws a grenade with the off hand, along this object's forward (the
  /// view), when one is left and no throw is under way: the throw lasts
  /// grenadeThrowTime, the grenade then lies where it landed and bursts
  /// grenadeFuse later, hurting every NPC within grenadeRadius (as an
  /// explosion: no head shots, no retaliation). Returns whether it threw.
  bool ThrowGrenade();

  /// Current and first weapon ← the game's start-weapon hook, when set.
  void onCreate() override;
  /// Shows the current weapon's object.
  void onStart() override;
  /// Pauses its sounds with the game (time scale 0) and resumes them, at the
  /// game's sound level, once time runs again.
  void onFrame() override;
  /// Put away, it drops a throw under way (the grenade is not thrown).
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(PlayerWeapons::weaponOrder))
        .field(VANTOR_FIELD(PlayerWeapons::currentWeapon))
        .field(VANTOR_FIELD(PlayerWeapons::firstWeapon))
        .field(VANTOR_FIELD(PlayerWeapons::grenades))
        .field(VANTOR_FIELD(PlayerWeapons::grenadeThrowTime))
        .field(VANTOR_FIELD(PlayerWeapons::grenadeRange))
        .field(VANTOR_FIELD(PlayerWeapons::grenadeFuse))
        .field(VANTOR_FIELD(PlayerWeapons::grenadeRadius))
        .field(VANTOR_FIELD(PlayerWeapons::grenadeDamage))
        .field(VANTOR_FIELD(PlayerWeapons::grenadeMask));
    c.op("SelectWeapon", &PlayerWeapons::SelectWeaponOp).op("ThrowGrenade", &PlayerWeapons::ThrowGrenadeOp);
  }

 private:
  void SelectWeaponOp(int index) { (void)SelectWeapon(index); }
  void ThrowGrenadeOp() { (void)ThrowGrenade(); }
  void grenadeBlast(Vec3 at);
  void showCurrent();
  void pauseAudio();
  void resumeAudio();
  int shownWeapon_ = -1;
};

/// One weapon: magazine, reload, hitscan fire.
class WeaponBehavior : public Component {
 public:
  // ---- settings ----
  bool carried = false;          // the player has this weapon
  int bulletsPerMagazine = 30;
  int spareAmmo = 90;            // bullets outside the magazine
  int maxSpareAmmo = 300;
  float reloadTime = 1.5f;       // seconds of game time
  float fireInterval = 0.1f;     // seconds between shots
  float damage = 20;             // per hit, before the hit zone's multiplier
  float range = 100;             // hitscan reach
  int projectileCount = 1;       // rays per shot (shotguns fire several)
  float spread = 0;              // degrees of random spread per ray
  std::uint32_t hitMask = 0xFFFFFFFFu;  // layers a shot can hit
  bool silentShots = false;      // NPCs do not hear its shots
  bool melee = false;            // a melee weapon (knife): no magazine, short reach
  Ref<SceneObject> muzzle;       // where shots start; own object when empty
  ClipRef fireFx;                // each shot
  ClipRef emptyFx;               // trigger pulled on an empty magazine
  Ref<AudioSource> fireSource;   // the first source on its object; added when empty

  // ---- state ----
  int bulletsInMagazine = 30;    // bullets in the magazine
  float shotStartTime = -16;     // game time of the last shot
  bool reloading = false;
  bool meleeActive = false;      // a melee attack is under way

  /// Fires one shot when ready: the magazine has bullets (melee needs none),
  /// no reload runs and `fireInterval` has passed. Each ray passes its hit to
  /// the hit zone or character damage it meets first. An empty magazine
  /// starts a reload instead. Returns whether a shot was fired.
  bool Fire();
  /// Starts a reload when the magazine is not full and spare ammo is left;
  /// the magazine fills `reloadTime` later. Returns whether it started.
  bool Reload();
  /// Refills the magazine from the spare ammo (the end of a reload).
  void FinishReload();

  /// Silences the weapon when the game's sound level is 0.
  void onStart() override;
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(WeaponBehavior::carried))
        .field(VANTOR_FIELD(WeaponBehavior::bulletsPerMagazine))
        .field(VANTOR_FIELD(WeaponBehavior::bulletsInMagazine))
        .field(VANTOR_FIELD(WeaponBehavior::spareAmmo))
        .field(VANTOR_FIELD(WeaponBehavior::maxSpareAmmo))
        .field(VANTOR_FIELD(WeaponBehavior::reloadTime))
        .field(VANTOR_FIELD(WeaponBehavior::fireInterval))
        .field(VANTOR_FIELD(WeaponBehavior::damage))
        .field(VANTOR_FIELD(WeaponBehavior::range))
        .field(VANTOR_FIELD(WeaponBehavior::projectileCount))
        .field(VANTOR_FIELD(WeaponBehavior::spread))
        .field(VANTOR_FIELD(WeaponBehavior::hitMask))
        .field(VANTOR_FIELD(WeaponBehavior::silentShots))
        .field(VANTOR_FIELD(WeaponBehavior::melee))
        .field(VANTOR_FIELD(WeaponBehavior::muzzle))
        .field(VANTOR_FIELD(WeaponBehavior::fireFx))
        .field(VANTOR_FIELD(WeaponBehavior::emptyFx))
        .field(VANTOR_FIELD(WeaponBehavior::fireSource));
    c.op("Fire", &WeaponBehavior::FireOp).op("Reload", &WeaponBehavior::ReloadOp);
  }

 private:
  void FireOp() { (void)Fire(); }
  void playSound(const ClipRef& clip);
  AudioSource* source();
  void ReloadOp() { (void)Reload(); }
};

}  // namespace vantor
