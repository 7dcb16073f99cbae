#pragma once
// The game's hooks into the shooter framework, and the framework's engine
// system that carries them.
//
// The framework calls these at fixed points but never knows the game: the
// game installs them once per engine, before it loads a mission scene,
//
//   auto& hooks = engine.system<vantor::ShooterSystem>().hooks;
//   hooks.npcKilled = [](vantor::CharacterDamage& npc, const vantor::DamageHit& hit) { ... };
//
// Every hook may be left empty; the framework then does only its own work.
// The system lives as long as the engine, so the hooks survive scene loads.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"

namespace vantor {

class CharacterDamage;
class HitZone;
class NPCAgent;
class WeaponBehavior;
struct DamageHit;

struct ShooterHooks {
  /// Kill accounting. Called once per NPC, in the hit that first takes its
  /// hit points from above 0 to 0 or below, before the framework's own death
  /// handling (voice stop, leaving the registry, stopping the agent). Any
  /// attacker counts, including none (an explosion).
  std::function<void(CharacterDamage& npc, const DamageHit& hit)> npcKilled;

  /// Head-shot accounting. Called in the head-shot case of a head zone (a
  /// zone with a head-shot sound): a hit by the player that left the NPC at
  /// 0 hit points or below, from less than 15 units, no explosion, and the
  /// first head shot of this zone. Called after the framework's head-shot sound.
  std::function<void(HitZone& zone, const DamageHit& hit)> headShot;

  /// The weapon inventory's start weapon, read when an inventory is created
  /// (its current and first weapon index). Empty: the inventory keeps the
  /// indexes the scene gave it.
  std::function<int()> startWeapon;

  /// Volume, 0 to 1, of every framework sound (weapon behaviour, weapon
  /// inventory resume, player body, footsteps), read right before each sound.
  /// Empty: full volume.
  std::function<float()> soundVolume;

  /// The reload effect: called when a weapon starts a reload, unless a melee
  /// attack is active, and only once more than 2 s have passed since the
  /// scene was loaded.
  std::function<void(WeaponBehavior& weapon)> reloadStarted;

  /// An NPC agent entered the registry for the first time (at its start,
  /// or when a spawner made it): the game's difficulty scaling.
  std::function<void(NPCAgent& agent)> npcEntered;

  float volume() const { return soundVolume ? soundVolume() : 1.0f; }
};

/// One hit of a hitscan shot or a use-action ray.
struct ShotHit {
  SceneObject* object = nullptr;  // the object hit (the collider's object)
  Collider* collider = nullptr;
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
};

/// Every hit along a ray of `maxDistance` from `origin` in unit direction
/// `direction`, on the layers of `layerMask`, nearest first.
using RaycastAllFn = std::function<std::vector<ShotHit>(Vec3 origin, Vec3 direction, float maxDistance,
                                                        std::uint32_t layerMask)>;

/// The framework's per-engine state: the game's hooks and the ray caster
/// that weapons and the use action shoot through.
class ShooterSystem : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 20, "shooter hooks"};
  explicit ShooterSystem(Engine& engine);

  ShooterHooks hooks;

  /// Replaces the ray caster (tests). The default casts through the physics
  /// world; without colliders it finds nothing.
  void setRaycaster(RaycastAllFn fn) { raycast_ = std::move(fn); }
  std::vector<ShotHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask) const;

  /// The system of `engine`, made on first use.
  static ShooterSystem& of(Engine& engine) { return engine.system<ShooterSystem>(); }

 private:
  Engine& engine_;
  RaycastAllFn raycast_;
};

}  // namespace vantor
