#pragma once
// The NPC attack: an NPC's gun. One call of Fire shoots once (a few rays for
// a shotgun) from `eyeHeight` straight above the NPC at the agent's
// `lastVisibleTargetPosition`, with a random spread. Each ray stops at the
// first collider outside the NPC's own hierarchy; a hostile player body
// (or the player's lean collider) takes the damage, a hostile NPC takes it through the hit zone or character
// damage it was hit on, with this NPC as the attacker. Allies (the player
// for a friendly NPC that the player has not hurt, NPCs of a faction it does
// not fight) stop the bullet unharmed, so that no NPC kills its own side.

#include <cstdint>

#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class Collider;
class NPCAgent;

class NPCAttack : public Component {
 public:
  // ---- settings ----
  float damage = 10;              // per ray that hits, before a hit zone's multiplier
  float range = 100;              // hitscan reach from the eye
  int projectileCount = 1;        // rays per shot (below 1 counts as 1)
  float spread = 2;               // degrees of random spread per ray
  std::uint32_t hitMask = 0xFFFFFFFFu;  // layers a shot can hit
  ClipRef fireFx;                 // each shot, at the game's sound level
  Ref<AudioSource> fireSource;    // added when empty
  Ref<SceneObject> muzzleFlash;   // shown for `muzzleFlashTime` after each shot
  float muzzleFlashTime = 0.05f;
  Ref<NPCAgent> AIComponent;      // the agent on the same object (looked up)

  // ---- state ----
  float lastFireTime = -16;       // game time of the last shot
  Vec3 lastShotEnd{};             // where its first ray stopped (a surface, or the end of its range): views draw the tracer
  int shotsFired = 0;

  /// Shoots once at the agent's `lastVisibleTargetPosition`. False (no
  /// shot) without an agent, once the NPC is dead, or while the component
  /// is off.
  bool Fire();
  /// Shoots once from the eye at `point`. Works without an agent (then
  /// nothing counts as an ally). False once the NPC is dead, while the
  /// component is off, and when the point is the eye itself.
  bool FireAt(Vec3 point);
  /// `eyeHeight` (0 without an agent) straight above the NPC's origin.
  Vec3 eyePosition() const;

  void onCreate() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(NPCAttack::damage))
        .field(VANTOR_FIELD(NPCAttack::range))
        .field(VANTOR_FIELD(NPCAttack::projectileCount))
        .field(VANTOR_FIELD(NPCAttack::spread))
        .field(VANTOR_FIELD(NPCAttack::hitMask))
        .field(VANTOR_FIELD(NPCAttack::fireFx))
        .field(VANTOR_FIELD(NPCAttack::fireSource))
        .field(VANTOR_FIELD(NPCAttack::muzzleFlash))
        .field(VANTOR_FIELD(NPCAttack::muzzleFlashTime));
    c.op("Fire", &NPCAttack::FireOp);
  }

 private:
  void FireOp() { (void)Fire(); }
  void strike(SceneObject& hitObject, const Collider* collider, Vec3 direction);
  void effects();
};

}  // namespace vantor
