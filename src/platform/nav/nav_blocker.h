#pragma once
// A door leaf or a barrier that shuts the navigation mesh under it while it
// stands in its place, so that agents (whose bodies it does not stop) do
// not walk through it.
//
//   { "type": "NavBlocker", "door": true }   // beside the leaf's collider
//
// The mesh is built with the floor under the blocker's collider, where the
// collider stood when the blocker was first seen (grown by the agent radius
// as walls are), as a gate of its own, so shutting and opening it builds
// nothing. The way is shut while the blocker is enabled on an active
// object, its collider is enabled, and the collider still fills more than
// a tenth of that first place: a leaf that slid or swung out of its doorway,
// or a barrier a story hid, opens it.
//
// A door opens for whoever comes near (its sensor opens it for agents as
// well, see AgentSensor): paths lead through it while it is shut, and an
// agent walks up to it and waits there until it opens. Anything else is a
// barrier that lets nobody through while it stands: paths go round it or
// end short of it, and agents plan again when it falls or rises.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/collider.h"

namespace vantor {

class NavBlocker : public Component {
 public:
  /// Less than this share of its first place still filled counts as out of the way.
  static constexpr float kOutOfTheWay = 0.1f;

  bool door = false;  // opens for whoever comes near (see above)

  /// What its gate lets through now.
  [[nodiscard]] GateState state() const;
  /// The gate it puts into the mesh build: the outline of its collider where
  /// it was first seen (no outline without a collider).
  const NavGate& footprint();
  /// Feet at `p` stand in that first place, seen from above and widened by
  /// `margin` (a body's radius): in the doorway.
  [[nodiscard]] bool inPlace(Vec3 p, float margin) const;

  void onCreate() override;
  void onEnable() override;
  void onFrame() override;
  void onDisable() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(NavBlocker::door)); }

 private:
  struct Box {
    Vec3 lo{}, hi{};
  };
  // The first non-trigger collider on its object.
  Collider* collider() const;
  // The collider's world bounds, and its corner points into `points`.
  Box bounds(const Collider& c) const;
  void report(GateState state);

  NavGate gate_;
  Box home_{};
  bool placed_ = false;  // home_ and gate_ are taken
  GateState reported_ = GateState::Open;
  // The pose and collider of the last look: nothing moved, nothing to look at.
  Vec3 seenAt_{};
  Quat seenTurn_{};
  const Collider* seenCollider_ = nullptr;
  bool seenOn_ = false;
  mutable TriangleSoup scratch_;
};

}  // namespace vantor
