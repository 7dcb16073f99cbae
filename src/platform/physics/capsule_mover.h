#pragma once
// The player's capsule: an upright capsule collider that moves its object
// with collision. It slides along walls, steps onto ledges up to
// `stepOffset`, walks slopes up to `slopeLimit` and slides off steeper ones,
// and keeps track of the ground, gravity and how far it has fallen.
//
//   auto& body = player.addComponent<CapsuleMover>();   // radius 0.5, height 2
//   // each frame, from the walker:
//   if (body.isGrounded() && jumpPressed) body.jump(6);
//   body.walk(wishVelocity, engine.deltaTime());         // horizontal velocity
//   if (body.justLanded()) takeFallDamage(body.lastFallDistance());
//
// It is blocked by the non-trigger colliders on the layers of
// `collisionMask`, except its own object's and its children's colliders and
// those switched off with PhysicsWorld::ignoreCollision. Casts hit it like
// any capsule collider. The capsule stays upright whatever its object's
// rotation; `center` is an offset in world axes (scaled by the object).

#include <cstdint>

#include "platform/engine/field_name.h"
#include "platform/physics/collider.h"

namespace vantor {

/// What a move touched.
struct MoveFlags {
  bool sides = false;  // a wall or a slope too steep to walk
  bool above = false;  // a ceiling
  bool below = false;  // walkable ground
  bool any() const { return sides || above || below; }
};

class CapsuleMover : public CapsuleCollider {
 public:
  float slopeLimit = 45;      // steepest walkable slope, degrees
  float stepOffset = 0.3f;    // highest ledge it steps onto, units
  float skinWidth = 0.02f;    // gap kept to surfaces, units
  float gravity = 20;         // downward acceleration applied by walk(), units/s²
  float maxFallSpeed = 50;    // cap of the downward speed, units/s
  LayerMask collisionMask = kAllLayers;

  /// Moves by `motion` (world units) with collision, and updates the ground state.
  MoveFlags move(Vec3 motion);
  /// One frame of walking: `horizontalVelocity` (its y is ignored) plus the
  /// vertical speed, which gravity changes while airborne; `dt` seconds.
  MoveFlags walk(Vec3 horizontalVelocity, float dt);
  /// Sets the upward speed (a jump); walk() carries it on.
  void jump(float upSpeed) { verticalSpeed_ = upSpeed; }
  /// Moves the object to `position` at once, without collision.
  void teleport(Vec3 position);

  /// Stands on walkable ground (after the last move).
  bool isGrounded() const { return grounded_; }
  /// Landed in the last move (airborne before it).
  bool justLanded() const { return justLanded_; }
  /// Current vertical speed (walk()), negative when falling.
  float verticalSpeed() const { return verticalSpeed_; }
  /// Displacement of the last move divided by its frame time (walk()), or the
  /// displacement itself after move().
  Vec3 velocity() const { return velocity_; }
  /// Height lost since the highest point after leaving the ground; 0 on the ground.
  float fallDistance() const { return grounded_ ? 0.0f : fallDistance_; }
  /// The fall distance at the last landing.
  float lastFallDistance() const { return lastFallDistance_; }
  /// What the last move touched.
  MoveFlags lastFlags() const { return flags_; }

  static void describe(auto& c) {
    CapsuleCollider::describe(c);
    c.field(VANTOR_FIELD(CapsuleMover::slopeLimit))
        .field(VANTOR_FIELD(CapsuleMover::stepOffset))
        .field(VANTOR_FIELD(CapsuleMover::skinWidth))
        .field(VANTOR_FIELD(CapsuleMover::gravity))
        .field(VANTOR_FIELD(CapsuleMover::maxFallSpeed))
        .field(VANTOR_FIELD(CapsuleMover::collisionMask));
  }

  // World-space capsule dimensions after the object's scale.
  float worldRadius() const;
  float worldHeight() const;
  Vec3 worldCentre() const;

 private:
  Vec3 slide(Vec3 start, Vec3 motion, MoveFlags& flags, bool& groundHit, int iterations);
  // Walkable ground within `distance` below; `drop` is how far down it is.
  bool probeGround(Vec3 centre, float distance, float& drop);
  float walkableCos() const;

  bool grounded_ = false;
  bool justLanded_ = false;
  float verticalSpeed_ = 0;
  Vec3 velocity_{};
  float airborneTop_ = 0;   // highest capsule y since leaving the ground
  float fallDistance_ = 0;
  float lastFallDistance_ = 0;
  MoveFlags flags_{};
  bool trackingStarted_ = false;
};

}  // namespace vantor
