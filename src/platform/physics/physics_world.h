#pragma once
// The physics world: every enabled collider of the running scenes, the cast
// and overlap queries over them, switched-off contact pairs, and the trigger
// enter/exit events. One per engine:
//
//   PhysicsWorld& physics = engine.system<PhysicsWorld>();
//   for (const RaycastHit& h : physics.raycastAll(eye, dir, 50, mask)) ...
//
// Queries see every move of a collider's object (parents included) at once:
// colliders whose transform changed are read again before the next query.
// Casts report one hit per collider (its nearest), nearest first; a ray that
// starts inside a collider does not hit it, a sphere cast that starts inside
// one reports it at distance 0 (point on that collider, normal against the
// cast). Trigger colliders are skipped unless QueryTriggers::Collide.
// Contacts switched off with ignoreCollision() still show in casts.
//
// Trigger events: after each physics step (engine frame step 4, none while
// the time scale is 0) the world finds the pairs that touch, where at least
// one side is a trigger, the two sides sit on different objects, not both are
// static and the pair is not switched off. A new pair calls onTriggerEnter,
// a pair that no longer touches onTriggerExit, on every component of both
// objects with the other side's collider. A side that is disabled,
// deactivated or destroyed ends its pairs at once with onTriggerExit (except
// during a scene load, which ends them silently).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace vantor {

class CapsuleMover;

enum class QueryTriggers : std::uint8_t { Ignore, Collide };

/// One hit of a cast.
struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};        // unit surface normal at the point, facing the cast
  float distance = 0;   // along the cast direction from its origin
  Ref<Collider> colliderRef;

  /// The collider hit, or nullptr once it was destroyed.
  Collider* collider() const { return colliderRef.get(); }
  SceneObject* object() const {
    Collider* c = collider();
    return c ? &c->object() : nullptr;
  }
  Transform* transform() const {
    Collider* c = collider();
    return c ? &c->transform() : nullptr;
  }
};

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Physics, 10, "physics world"};
  /// Casts longer than this are cut to it (an infinite cast is allowed).
  static constexpr float kMaxCastDistance = 10000.0f;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& engine() const { return engine_; }

  // ---- queries -------------------------------------------------------------
  /// Every collider along the ray, nearest first. `direction` need not be
  /// unit length; a zero direction or a negative distance finds nothing.
  [[nodiscard]] std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                                   LayerMask layerMask = kAllLayers,
                                                   QueryTriggers triggers = QueryTriggers::Ignore);
  /// The nearest hit of the ray, if any.
  [[nodiscard]] std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                                  LayerMask layerMask = kAllLayers,
                                                  QueryTriggers triggers = QueryTriggers::Ignore);
  /// Every collider that a sphere of `radius` touches when swept along the
  /// ray, nearest first; those it starts inside come first at distance 0.
  /// A radius of 0 or less is a ray cast.
  [[nodiscard]] std::vector<RaycastHit> sphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                      float maxDistance = kInfinity, LayerMask layerMask = kAllLayers,
                                                      QueryTriggers triggers = QueryTriggers::Ignore);
  /// The nearest hit of the sphere cast, if any.
  [[nodiscard]] std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                     float maxDistance = kInfinity, LayerMask layerMask = kAllLayers,
                                                     QueryTriggers triggers = QueryTriggers::Ignore);
  /// Colliders that touch or lie inside the sphere, in registration order.
  [[nodiscard]] std::vector<Collider*> overlapSphere(Vec3 center, float radius, LayerMask layerMask = kAllLayers,
                                                     QueryTriggers triggers = QueryTriggers::Ignore);

  // The same queries into a buffer of the caller's (cleared first), so that
  // casts made every frame reuse their memory instead of allocating.
  void raycastAll(std::vector<RaycastHit>& hits, Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                  LayerMask layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  void sphereCastAll(std::vector<RaycastHit>& hits, Vec3 origin, float radius, Vec3 direction,
                     float maxDistance = kInfinity, LayerMask layerMask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore);
  void overlapSphere(std::vector<Collider*>& out, Vec3 center, float radius, LayerMask layerMask = kAllLayers,
                     QueryTriggers triggers = QueryTriggers::Ignore);
  /// The nearest hit of the sphere cast (radius 0 or less: the ray) on a
  /// collider that is not one of `skip` (the caster's own), if any: what a
  /// sight test decides by, without gathering and sorting every hit.
  [[nodiscard]] std::optional<RaycastHit> firstHitPast(std::span<const Collider* const> skip, Vec3 origin, float radius,
                                                       Vec3 direction, float maxDistance, LayerMask layerMask,
                                                       QueryTriggers triggers = QueryTriggers::Ignore);

  // ---- contact filter ------------------------------------------------------
  /// Switches contacts between `a` and `b` off (or on again). It affects
  /// capsule movers and trigger events, not casts, and lasts while both exist.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnored(const Collider& a, const Collider& b) const;

  // ---- state ---------------------------------------------------------------
  /// Reads every collider's pose and shape (its fields) again now. Fields
  /// are read once per frame, and at every query in the frame the collider
  /// entered the world (until this is called); call this after changing one
  /// of an older collider within a frame.
  void syncTransforms();
  /// The colliders in the world (enabled on active objects), in registration order.
  const std::vector<Collider*>& colliders() const { return colliders_; }
  /// The capsule movers among them (the player), in no particular order.
  const std::vector<CapsuleMover*>& movers() const { return movers_; }
  /// Counts every entry or exit of a static or walkable collider, so that
  /// what is built from them (the navigation mesh) can tell it changed.
  std::uint64_t staticSetVersion() const { return staticVersion_; }
  /// Number of trigger pairs touching after the last step.
  std::size_t triggerPairCount() const;

  // ---- engine hooks ----------------------------------------------------------
  void run() override;  // one fixed step
  void beforeSceneUnload() override;
  /// The new scene's colliders on active objects join before any component
  /// starts, so the first query (an NPC placed before its floor asking for
  /// the navigation mesh) already sees every wall and floor of the file.
  void beforeSceneActivate() override;
  /// Those whose object the activation turned off again (another level's
  /// walls) leave.
  void afterSceneLoad() override;

 private:
  friend class Collider;
  friend class CapsuleMover;
  struct Impl;

  void add(Collider& c);
  void remove(Collider& c, bool quiet);  // quiet: no exit events
  void sync(bool all);
  // Every hit of a sphere cast (radius above 0, set up and synced) into
  // impl_->found, unsorted; with `within` below maxDistance, only of the
  // colliders whose bounds the first `within` of the way meets (all those
  // hit that near, some farther). `in` narrows it to the library's broad
  // phase, or adds the grid's hits to what is found already.
  enum class FoundIn { All, Broadphase, GridToo };
  void sphereFound(Vec3 origin, float radius, Vec3 direction, float maxDistance, LayerMask layerMask,
                   QueryTriggers triggers, float within = kMaxCastDistance, FoundIn in = FoundIn::All);
  void deliverExits(Collider& c);

  // Capsule mover support, world space: the first blocking hit of an upright
  // capsule swept from `from` to `to` (centre positions).
  struct SweepResult {
    bool hit = false;
    float fraction = 1;  // of the way from `from` to `to`
    Vec3 normal{};
    Vec3 point{};
  };
  SweepResult sweepCapsule(const CapsuleMover& mover, float radius, float height, Vec3 from, Vec3 to);
  // The push that takes the capsule out of what it overlaps (zero when free).
  Vec3 depenetration(const CapsuleMover& mover, float radius, float height, Vec3 centre);
  bool blocksMover(const CapsuleMover& mover, const Collider& other) const;
  // The nearest surface that blocks the mover straight below `from`, within `reach`.
  struct Surface {
    bool hit = false;
    float normalY = -1;  // up-component of its normal
    float y = 0;         // height of the hit
  };
  Surface surfaceBelow(const CapsuleMover& mover, Vec3 from, float reach);

  Engine& engine_;
  std::unique_ptr<Impl> impl_;
  std::vector<Collider*> colliders_;
  std::vector<CapsuleMover*> movers_;
  std::uint64_t staticVersion_ = 0;
  bool unloading_ = false;
  std::vector<Ref<Collider>> earlyJoined_;  // joined before the load's activation
};

}  // namespace vantor
