/*
 * Turns the pose of a collider into a gate state for the navigation system. The collider's first
 * place is recorded once, as an outline and a bounding box, and its present bounds are later
 * measured against that box. Frames measure only after the pose or collider changed and report
 * only a changed state; enabling and disabling report each time.
 */
#include "platform/nav/nav_blocker.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/nav/navigation.h"

namespace vantor {

Collider* NavBlocker::collider() const {
  return object().getComponentWhere<Collider>([](const Collider& c) { return !c.isTrigger; });
}

NavBlocker::Box NavBlocker::bounds(const Collider& c) const {
  // The vertices stay in the buffer afterwards, for footprint() to copy as the outline.
  scratch_.vertices.clear();
  scratch_.indices.clear();
  c.appendTriangles(scratch_);
  Box b;
  for (std::size_t i = 0; i < scratch_.vertices.size(); ++i) {
    const Vec3 v = scratch_.vertices[i];
    b.lo = i ? Vec3{std::min(b.lo.x, v.x), std::min(b.lo.y, v.y), std::min(b.lo.z, v.z)} : v;
    b.hi = i ? Vec3{std::max(b.hi.x, v.x), std::max(b.hi.y, v.y), std::max(b.hi.z, v.z)} : v;
  }
  return b;
}

const NavGate& NavBlocker::footprint() {
  if (placed_) return gate_;
  // With no collider nothing is recorded, so a later call tries again.
  const Collider* c = collider();
  if (!c) return gate_;
  home_ = bounds(*c);
  gate_.outline = scratch_.vertices;
  gate_.bottom = home_.lo.y;
  gate_.top = home_.hi.y;
  placed_ = true;
  return gate_;
}

bool NavBlocker::inPlace(Vec3 p, float margin) const {
  // The margin widens x and z only; feet may be up to half a unit below the box.
  return placed_ && p.x >= home_.lo.x - margin && p.x <= home_.hi.x + margin && p.z >= home_.lo.z - margin &&
         p.z <= home_.hi.z + margin && p.y >= home_.lo.y - 0.5f && p.y <= home_.hi.y;
}

GateState NavBlocker::state() const {
  const Collider* c = collider();
  if (!placed_ || !isActiveAndEnabled() || !c || !c->isActiveAndEnabled()) return GateState::Open;
  // How much of its first place the collider still fills (a flat one
  // counts as a centimetre thick).
  const Box now = bounds(*c);
  float filled = 1, whole = 1;
  for (int axis = 0; axis < 3; ++axis) {
    auto at = [axis](Vec3 v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    const float size = std::max(at(home_.hi) - at(home_.lo), 0.01f);
    const float mid = (at(home_.hi) + at(home_.lo)) / 2;
    const float lo = std::max(at(now.lo), mid - size / 2), hi = std::min(at(now.hi), mid + size / 2);
    // A 1 x 2 x 0.1 leaf slid 0.95 along its width fills 0.05 * 2 * 0.1 = 0.01 of 0.2, under the
    // tenth (0.02): Open. Without the clamp, two negative overlaps would multiply to a positive.
    filled *= std::max(hi - lo, 0.0f);
    whole *= size;
  }
  if (filled <= kOutOfTheWay * whole) return GateState::Open;
  return door ? GateState::Closed : GateState::Blocked;
}

void NavBlocker::report(GateState s) {
  reported_ = s;
  if (auto* nav = engine().findSystem<NavigationSystem>()) nav->blockerChanged(*this, s);
}

// Taken where the scene put it, before anything moves it.
void NavBlocker::onCreate() { (void)footprint(); }

void NavBlocker::onEnable() {
  (void)footprint();
  // Makes the next onFrame measure a present collider again, even one that has not moved.
  seenCollider_ = nullptr;
  report(state());
}

void NavBlocker::onFrame() {
  const Collider* c = collider();
  const bool on = c && c->isActiveAndEnabled();
  const Vec3 at = transform().position();
  const Quat turn = transform().rotation();
  if (c == seenCollider_ && on == seenOn_ && at == seenAt_ && turn == seenTurn_) return;
  seenCollider_ = c;
  seenOn_ = on;
  seenAt_ = at;
  seenTurn_ = turn;
  (void)footprint();
  if (GateState s = state(); s != reported_) report(s);
}

void NavBlocker::onDisable() { report(GateState::Open); }

}  // namespace vantor
