#pragma once
// An NPC's character damage (hit points, hits, death) and its hit zones.

#include "platform/audio/audio_clip.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/shooter/npc_agent.h"

namespace vantor {

/// An NPC's hit points and what happens when it is hit and when it dies.
class CharacterDamage : public Component {
 public:
  float hitPoints = 100;          // scene-configured start value
  float initialHitPoints = 100;   // hit points when the component was created
  bool dead = false;              // hit points reached 0 once
  Ref<NPCAgent> AIComponent;      // the agent on the same object (looked up)

  /// Applies one hit. Damage to a dead NPC, and zero or negative damage, do
  /// nothing. Before the damage, an agent below 0.65 of its initial hit
  /// points that is not retaliating or hunting turns on its attacker (the
  /// player unless it ignores friendly fire, or an NPC of another faction;
  /// never for explosions), and a player's melee hit from behind that would
  /// not kill takes 32 times its damage. The agent's attackedTime becomes
  /// now. The hit that takes the hit points to 0 or below calls the game's
  /// kill hook, then Die().
  void ApplyDamage(const DamageHit& hit);
  /// The framework's death handling: leaves the registry (and the list of
  /// the spawner that made it), marks its Pose dead, stops the NPC's
  /// navigation agent, its voice and the agent's routines, disables the agent
  /// and calls its OnDeath.
  void Die();

  void onCreate() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(CharacterDamage::hitPoints)); }

 private:
  bool deathHandled_ = false;
};

/// A collider part of an NPC (head, body, limbs) that scales the damage of
/// a hit and passes it to the NPC's character damage.
class HitZone : public Component {
 public:
  static constexpr float kHeadShotRange = 15;  // head shots count from nearer than this

  float damageMultiplier = 1;
  /// The head-shot sound; a zone that carries one is a head zone.
  ClipRef headShotFx;
  Ref<CharacterDamage> characterDamage;  // looked up among the parents when empty
  bool headShotDone = false;             // this zone has produced its head shot

  /// Scales and passes on a hit; runs the head-shot case for a head zone.
  void ApplyDamage(const DamageHit& hit);

  bool isHead() const { return headShotFx != nullptr; }

  void onCreate() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(HitZone::damageMultiplier)).field(VANTOR_FIELD(HitZone::headShotFx));
  }

 private:
  void playHeadShotSound();
};

}  // namespace vantor
