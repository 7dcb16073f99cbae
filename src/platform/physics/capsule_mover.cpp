/*
 * Moves an upright capsule by sweeping it through the physics world and sliding it along what it
 * meets. move() pushes the capsule out of overlaps, slides it horizontally, retries that from a
 * raised position if a side blocked it, slides it vertically and then probes for ground. The steps
 * pass the capsule's centre along, and the object is shifted once at the end. grounded_ still
 * holds the previous move's result until then, because stepping and ground snapping depend on it.
 * walk() wraps move() with gravity.
 */
#include "platform/physics/capsule_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/physics/physics_world.h"

namespace vantor {

namespace {
Vec3 absv(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float horizontalLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
constexpr int kSlideIterations = 4;
}  // namespace

float CapsuleMover::worldRadius() const {
  Vec3 s = absv(transform().lossyScale());
  return std::max(std::fabs(radius) * std::max(s.x, s.z), 1e-3f);
}

float CapsuleMover::worldHeight() const {
  // Never less than the diameter, so a short or flattened capsule becomes a sphere: radius 0.5 and
  // height 0.6 give 1.
  return std::max(std::fabs(height) * std::fabs(transform().lossyScale().y), 2 * worldRadius());
}

Vec3 CapsuleMover::worldCentre() const { return transform().position() + scale(transform().lossyScale(), center); }

// The small slack lets a slope exactly at the limit pass despite rounding: 45 degrees gives about
// 0.7070 instead of 0.7071.
float CapsuleMover::walkableCos() const { return math::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad) - 1e-4f; }

// Sweeps along `motion`, sliding over what it hits; returns the end centre.
Vec3 CapsuleMover::slide(Vec3 start, Vec3 motion, MoveFlags& flags, bool& groundHit, int iterations) {
  PhysicsWorld& w = *world();
  float r = worldRadius(), h = worldHeight();
  bool horizontal = std::fabs(motion.y) < 1e-6f;
  bool downward = motion.y < 0 && horizontalLength(motion) < 1e-6f;
  Vec3 pos = start, remaining = motion;
  for (int it = 0; it < iterations; ++it) {
    float len = remaining.length();
    if (len < 1e-6f) break;
    auto hit = w.sweepCapsule(*this, r, h, pos, pos + remaining);
    if (!hit.hit) {
      pos += remaining;
      break;
    }
    Vec3 dir = remaining / len;
    // Stops a skin short of the contact: a sweep of length 1 hit at 0.5 with skin 0.02 travels
    // 0.48. The clamp keeps a hit closer than the skin from moving it backwards.
    float travel = std::max(hit.fraction * len - skinWidth, 0.0f);
    pos += dir * travel;
    remaining -= dir * travel;
    Vec3 n = hit.normal;
    if (n.y >= walkableCos()) {
      flags.below = true;
      groundHit = true;
      if (downward) break;  // standing: walkable ground does not make it slide
    } else if (n.y < -0.5f) {
      flags.above = true;
    } else {
      flags.sides = true;
      // A wall or a steep slope: walking never climbs it.
      if (horizontal || remaining.y > 0) {
        Vec3 flat{n.x, 0, n.z};
        // Flattening the normal makes a steep slope act as an upright wall, so the projection
        // below cannot turn forward motion into a climb.
        if (flat.lengthSquared() > 1e-8f) n = flat.normalized();
      }
    }
    // Drops the part of the motion that points into the surface; what is left runs along it into
    // the next sweep.
    remaining -= n * dot(remaining, n);
    if (horizontal && !flags.below) remaining.y = std::min(remaining.y, 0.0f);
  }
  return pos;
}

// Ground too steep to walk on counts as no ground, and `drop` is then left untouched.
bool CapsuleMover::probeGround(Vec3 centre, float distance, float& drop) {
  auto hit = world()->sweepCapsule(*this, worldRadius(), worldHeight(), centre, centre - Vec3{0, distance, 0});
  if (!hit.hit || hit.normal.y < walkableCos()) return false;
  drop = hit.fraction * distance;
  return true;
}

MoveFlags CapsuleMover::move(Vec3 motion) {
  justLanded_ = false;
  if (!world()) return {};
  PhysicsWorld& w = *world();
  float r = worldRadius(), h = worldHeight();
  Vec3 start = worldCentre();
  Vec3 pos = start;
  // Without this first seed the fall would be measured from height 0, so a capsule starting at y =
  // -10 would seem to have fallen 10.
  if (!trackingStarted_) {
    airborneTop_ = start.y;
    trackingStarted_ = true;
  }
  // Out of anything it was pushed into.
  for (int i = 0; i < 4; ++i) {
    Vec3 push = w.depenetration(*this, r, h, pos);
    if (push.lengthSquared() < 1e-10f) break;
    // Goes half a skin further than needed so the next sweep does not start in contact; a push out
    // of one collider may lead into another, hence the repeats.
    pos += push + push.normalized() * (skinWidth * 0.5f);
  }

  MoveFlags flags;
  bool ground = false;
  Vec3 horizontal{motion.x, 0, motion.z};
  Vec3 flat = slide(pos, horizontal, flags, ground, kSlideIterations);
  // Blocked: try again raised by the step offset, then settle back down.
  if (flags.sides && stepOffset > 0 && (grounded_ || motion.y <= 0)) {
    auto up = w.sweepCapsule(*this, r, h, pos, pos + Vec3{0, stepOffset, 0});
    // A low ceiling reduces the lift, and a lift within the skin width is not worth trying.
    float rise = up.hit ? std::max(up.fraction * stepOffset - skinWidth, 0.0f) : stepOffset;
    if (rise > skinWidth) {
      MoveFlags f2;
      bool g2 = false;
      Vec3 across = slide(pos + Vec3{0, rise, 0}, horizontal, f2, g2, kSlideIterations);
      float drop = rise + skinWidth * 2;
      auto down = w.sweepCapsule(*this, r, h, across, across - Vec3{0, drop, 0});
      // Landing on an edge gives a slanted normal: what counts is the surface
      // just past the contact, in the direction of travel.
      // That edge must also be no higher than the step offset.
      Vec3 landed = across - Vec3{0, std::max(down.fraction * drop - skinWidth, 0.0f), 0};
      bool walkableLanding = down.hit && down.normal.y >= walkableCos();
      if (down.hit && !walkableLanding) {
        // Highest allowed contact, measured from the feet: feet at 0, step 0.3 and skin 0.02 give
        // 0.32.
        float stepLimit = pos.y - h * 0.5f + stepOffset + skinWidth;
        Vec3 ahead = horizontal.normalized() * 0.02f;
        auto below = w.surfaceBelow(*this, down.point + ahead + Vec3{0, 0.05f, 0}, 0.1f);
        walkableLanding = down.point.y <= stepLimit && below.hit && below.normalY >= walkableCos() &&
                          below.y <= stepLimit;
      }
      if (walkableLanding) {
        // The raised path replaces the flat one only if it got further horizontally; otherwise a
        // wall too high to step onto would still lift the capsule.
        if (horizontalLength(landed - pos) > horizontalLength(flat - pos) + 1e-4f) {
          flat = landed;
          flags.sides = f2.sides;
          flags.below = true;
          ground = true;
        }
      }
    }
  }
  pos = flat;
  if (motion.y != 0) pos = slide(pos, {0, motion.y, 0}, flags, ground, kSlideIterations);

  // Ground under it: just below, or (walking off a slope or stair it stood
  // on) within the step offset.
  bool groundedNow = false;
  // Skipped while rising, or the longer probe below would pull a jump back to the floor in its
  // first frame.
  if (motion.y <= 0) {
    float drop = 0;
    if (probeGround(pos, skinWidth * 2 + 1e-3f, drop)) {
      groundedNow = true;
    } else if (grounded_) {
      // The furthest the floor can fall away in this move: 0.1 forward at a 45 degree limit with
      // step 0.3 gives 0.4.
      float reach = stepOffset + horizontalLength(horizontal) * math::tan(std::clamp(slopeLimit, 0.0f, 89.0f) * kDeg2Rad);
      if (probeGround(pos, reach, drop)) {
        pos.y -= std::max(drop - skinWidth, 0.0f);
        groundedNow = true;
      }
    }
  }
  flags.below = flags.below || groundedNow;

  // Applied as a difference because the capsule's centre may be offset from the object's position.
  transform().setPosition(transform().position() + (pos - start));
  velocity_ = pos - start;

  if (groundedNow) {
    if (!grounded_) {
      justLanded_ = true;
      lastFallDistance_ = std::max(airborneTop_ - pos.y, 0.0f);
    }
    airborneTop_ = pos.y;
    fallDistance_ = 0;
  } else {
    // Keeps the peak, so a jump from 0 up to 1.2 that lands at -1 reports a fall of 2.2.
    airborneTop_ = std::max(airborneTop_, pos.y);
    fallDistance_ = airborneTop_ - pos.y;
  }
  grounded_ = groundedNow;
  flags_ = flags;
  return flags;
}

MoveFlags CapsuleMover::walk(Vec3 horizontalVelocity, float dt) {
  // Written this way to reject NaN too; it also guards the division by dt below.
  if (!(dt > 0)) return {};
  float vs = std::max(verticalSpeed_ - gravity * dt, -std::fabs(maxFallSpeed));
  MoveFlags f = move({horizontalVelocity.x * dt, vs * dt, horizontalVelocity.z * dt});
  // Cleared after the move, so gravity still presses a standing capsule down a little each frame
  // and the ground probe keeps running.
  if ((grounded_ && vs < 0) || (f.above && vs > 0)) vs = 0;
  verticalSpeed_ = vs;
  velocity_ = velocity_ / dt;
  return f;
}

void CapsuleMover::teleport(Vec3 position) {
  transform().setPosition(position);
  verticalSpeed_ = 0;
  velocity_ = {};
  // Read after the position is set, so the height difference of the jump does not count as a fall.
  airborneTop_ = worldCentre().y;
  fallDistance_ = 0;
  trackingStarted_ = true;
}

}  // namespace vantor
