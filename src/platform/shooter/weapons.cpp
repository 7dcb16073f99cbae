/*
 * Runs the player's weapon inventory with its grenades, and the firing and reloading of a single
 * weapon. The inventory keeps the current slot's object active, while a weapon's Fire turns one
 * shot into rays and passes a DamageHit to what they strike. Delayed steps are invokes with names,
 * so the onDisable methods can cancel a pending throw, reload or melee end by the same name. Rays,
 * sound volume and the game's callbacks all come from ShooterSystem.
 */
#include "platform/shooter/weapons.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/shooter_hooks.h"

namespace vantor {

// ---- PlayerWeapons -------------------------------------------------------------

void PlayerWeapons::onCreate() {
  // An empty hook leaves both indexes as the scene set them.
  if (auto& start = ShooterSystem::of(engine()).hooks.startWeapon) currentWeapon = firstWeapon = start();
}

void PlayerWeapons::onStart() { showCurrent(); }

void PlayerWeapons::onFrame() {
  // Others (the game's weapon set-up) may write currentWeapon directly.
  if (currentWeapon != shownWeapon_) showCurrent();
  Engine& e = engine();
  if (e.timeScale() <= 0) {
    // The audioPaused flag lets each switch run once per pause, not on every frame.
    if (!audioPaused) pauseAudio();
  } else if (audioPaused) {
    resumeAudio();
  }
}

bool PlayerWeapons::SelectWeapon(int index) {
  // Refuses an index outside the slots or an empty slot, leaving the current weapon as it was.
  if (index < 0 || index >= kEntries || !weaponOrder[static_cast<std::size_t>(index)]) return false;
  WeaponBehavior* w = weaponAt(index);
  // An object without a WeaponBehavior has no carried flag to fail, so it can still be selected.
  if (w && !w->carried) return false;
  currentWeapon = index;
  showCurrent();
  return true;
}

WeaponBehavior* PlayerWeapons::weaponAt(int index) const {
  if (index < 0 || index >= kEntries) return nullptr;
  SceneObject* o = weaponOrder[static_cast<std::size_t>(index)].get();
  return o ? o->getComponent<WeaponBehavior>() : nullptr;
}

WeaponBehavior* PlayerWeapons::CurrentWeaponBehavior() const { return weaponAt(currentWeapon); }

bool PlayerWeapons::ThrowGrenade() {
  if (offhandThrowActive || grenades <= 0) return false;
  --grenades;
  offhandThrowActive = true;
  // Where it lands is settled as it leaves the hand.
  const Transform& view = transform();
  Vec3 from = view.position(), dir = view.forward();
  Vec3 landing = from + dir * grenadeRange;
  const Transform& self = transform().root();
  // Hits come nearest first, so the first one outside the thrower's own hierarchy decides the
  // landing; with none, it stays at full range.
  for (const ShotHit& h : ShooterSystem::of(engine()).raycastAll(from, dir, grenadeRange, grenadeMask)) {
    if (h.object && h.object->transform().isChildOf(self)) continue;  // the thrower's own colliders
    // Pulled back 0.1 units along the ray, so the blast centre lies in front of the surface.
    landing = h.point - dir * 0.1f;
    break;
  }
  grenadeThrownAt = engine().time();
  grenadeFrom = from;
  grenadeLanding = landing;
  // The fuse starts only when the throw ends: with a throw time of 1 and a fuse of 3, the blast
  // comes 4 seconds after the call. The landing is captured by value because a later throw may
  // overwrite grenadeLanding while this fuse still burns.
  invoke([this, landing] {
    offhandThrowActive = false;
    invoke([this, landing] { grenadeBlast(landing); }, grenadeFuse, "GrenadeBlast");
  }, grenadeThrowTime, "GrenadeThrow");
  return true;
}

void PlayerWeapons::onDisable() {
  if (offhandThrowActive) {
    offhandThrowActive = false;
    // Only the throw is cancelled here, and with it the fuse it would have started; a GrenadeBlast
    // already scheduled is not touched.
    cancelInvoke("GrenadeThrow");
  }
}

void PlayerWeapons::grenadeBlast(Vec3 at) {
  grenadeBlastAt = engine().time();
  if (!(grenadeRadius > 0)) return;
  FPSPlayer* player = object().getComponentInParent<FPSPlayer>();
  DamageHit hit;
  hit.explosion = true;
  hit.fromPlayer = player != nullptr;
  hit.attacker = player ? &player->object() : &transform().root().object();
  hit.attackerPosition = at;
  for (CharacterDamage* npc : engine().findAll<CharacterDamage>()) {
    float d = distance(npc->transform().position(), at);
    if (d >= grenadeRadius) continue;
    // Damage falls off linearly to nothing at the edge: with damage 100 and radius 8, an NPC 2
    // units away takes 75.
    hit.damage = grenadeDamage * (1 - d / grenadeRadius);
    hit.direction = (npc->transform().position() - at).normalized();
    npc->ApplyDamage(hit);
  }
}

void PlayerWeapons::showCurrent() {
  // Recorded here so that onFrame can tell a direct write to currentWeapon from one already shown.
  // An index outside the slots hides every weapon.
  shownWeapon_ = currentWeapon;
  for (int i = 0; i < kEntries; ++i)
    if (SceneObject* o = weaponOrder[static_cast<std::size_t>(i)].get()) o->setActive(i == currentWeapon);
}

// Sources play on the real clock, so the loop would run on through a pause
// and then jump back to its start on resume; it stops with the game instead.
void PlayerWeapons::pauseAudio() {
  std::vector<AudioSource*> sources = object().getComponents<AudioSource>();
  if (sources.size() > 1) sources[1]->stop();
  audioPaused = true;
}

// The game's sound level goes to the first source only; the loop keeps the
// volume its scene gave it.
void PlayerWeapons::resumeAudio() {
  std::vector<AudioSource*> sources = object().getComponents<AudioSource>();
  if (!sources.empty()) sources[0]->volume = ShooterSystem::of(engine()).hooks.volume();
  if (sources.size() > 1) sources[1]->play();
  audioPaused = false;
}

// ---- WeaponBehavior ------------------------------------------------------------

namespace {

// A direction within `degrees` of `forward`, spread evenly over the cone's disc.
Vec3 spreadDirection(const Transform& aim, float degrees, Random& random) {
  Vec3 forward = aim.forward();
  if (degrees <= 0) return forward;
  float angle = random.range(0.0f, 360.0f) * kDeg2Rad;
  // The square root keeps the spread even, since area grows with the square of the radius: a
  // random 0.25 gives half the radius, which encloses a quarter of the disc.
  float radius = math::tan(degrees * kDeg2Rad) * std::sqrt(random.value());
  Vec3 offset = aim.right() * (math::cos(angle) * radius) + aim.up() * (math::sin(angle) * radius);
  return (forward + offset).normalized();
}

}  // namespace

bool WeaponBehavior::Fire() {
  Engine& e = engine();
  float now = e.time();
  // A refused shot changes nothing, so callers may try every frame.
  if (!carried || reloading || now < shotStartTime + fireInterval) return false;
  if (!melee && bulletsInMagazine <= 0) {
    // An empty magazine clicks and tries to reload; shotStartTime stays as it was, so this attempt
    // does not start a new fire interval.
    playSound(emptyFx);
    (void)Reload();
    return false;
  }
  shotStartTime = now;
  if (melee) {
    meleeActive = true;
    invoke([this] { meleeActive = false; }, std::max(fireInterval, 0.0f), "EndMelee");
  } else {
    --bulletsInMagazine;
  }
  playSound(fireFx);

  // The shooter is the player body above the weapon, or else the weapon's root.
  Transform& root = transform().root();
  FPSPlayer* player = object().getComponentInParent<FPSPlayer>();
  SceneObject& shooter = player ? player->object() : root.object();
  DamageHit hit;
  hit.damage = damage;
  hit.attacker = &shooter;
  hit.attackerPosition = shooter.transform().position();
  hit.fromPlayer = player != nullptr;

  const Transform& aim = muzzle ? muzzle->transform() : transform();
  ShooterSystem& system = ShooterSystem::of(e);
  // One shot costs one bullet however many rays it sends, and each ray carries the full damage. A
  // count below 1 still sends one.
  for (int ray = 0; ray < std::max(1, projectileCount); ++ray) {
    hit.direction = spreadDirection(aim, spread, e.random());
    for (const ShotHit& h : system.raycastAll(aim.position(), hit.direction, range, hitMask)) {
      if (!h.object || h.object->transform().isChildOf(root)) continue;  // the shooter's own colliders
      bool struck = true;
      // A hit zone on the struck object takes precedence over the character above it, so one ray
      // damages through one of them, not both.
      if (HitZone* zone = h.object->getComponent<HitZone>())
        zone->ApplyDamage(hit);
      else if (CharacterDamage* character = h.object->getComponentInParent<CharacterDamage>())
        character->ApplyDamage(hit);
      else
        struck = false;
      if (struck && player) player->PlayHitMarker();
      break;  // the first surface stops the bullet
    }
  }
  return true;
}

bool WeaponBehavior::Reload() {
  // Reloading an already full magazine, or with no spare rounds, is refused before any state
  // changes.
  if (melee || reloading || bulletsInMagazine >= bulletsPerMagazine || spareAmmo <= 0) return false;
  reloading = true;
  Engine& e = engine();
  if (!meleeActive && e.timeSinceLevelLoad() > 2)
    if (auto& effect = ShooterSystem::of(e).hooks.reloadStarted) effect(*this);
  // The rounds move only when this fires, so an abandoned reload costs no ammunition.
  invoke([this] { FinishReload(); }, reloadTime, "FinishReload");
  return true;
}

void WeaponBehavior::FinishReload() {
  reloading = false;
  // Takes what is missing, capped by the spares: 12 of 30 loaded with 10 spare gives 22 loaded and
  // 0 spare. The inner limits keep the transfer from going negative.
  int take = std::min(std::max(bulletsPerMagazine - bulletsInMagazine, 0), std::max(spareAmmo, 0));
  bulletsInMagazine += take;
  spareAmmo -= take;
}

void WeaponBehavior::onDisable() {
  // Putting a weapon away abandons its reload.
  if (reloading) {
    reloading = false;
    cancelInvoke("FinishReload");
  }
  // Cleared directly because the invoke that would have done it is cancelled next.
  meleeActive = false;
  cancelInvoke("EndMelee");
}

void WeaponBehavior::onStart() {
  if (ShooterSystem::of(engine()).hooks.volume() > 0) return;
  for (AudioSource* s : object().getComponentsInChildren<AudioSource>(true)) s->setEnabled(false);
}

// Looked up on first use and then kept; a source added here pauses with the game.
AudioSource* WeaponBehavior::source() {
  if (!fireSource) fireSource = object().getComponent<AudioSource>();
  if (!fireSource) {
    fireSource = &object().addComponent<AudioSource>();
    fireSource->pauseWithGame = true;
  }
  return fireSource.get();
}

void WeaponBehavior::playSound(const ClipRef& clip) {
  if (!clip) return;
  AudioSource* s = source();
  // Read again for each sound, so a changed level applies from the next one.
  s->volume = ShooterSystem::of(engine()).hooks.volume();
  s->playOneShot(clip);
}

}  // namespace vantor
