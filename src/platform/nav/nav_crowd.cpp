#include "platform/nav/nav_crowd.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics_world.h"

namespace vantor {

namespace {

// Cells are at least this wide (about two bodies across, so that the pushes'
// looks round a body see few cells), and made wider when the crowd is spread
// thin over a large area, so that the grid has a few cells per body.
constexpr float kCell = 1;
constexpr double kCellsPerBody = 4;
// Rounds of pushes per frame: a queue a few deep comes apart in one frame;
// what the mesh's edges hold back comes apart over the next ones.
constexpr int kSeparationRounds = 12;
// Two whose ways' ends are this close in distance share a push.
constexpr float kSameWay = 0.05f;
// Closer than touching by less than this is touching, not overlapping.
constexpr float kTouchSlack = 1e-3f;
// Slower than this counts as standing, for whoever waits behind.
constexpr float kStill = 0.25f;
// A walker held up this many frames by someone standing in its way asks him
// to step aside, at this pace.
constexpr std::uint16_t kPressBeforeAsking = 30;
constexpr float kMakeWaySpeed = 1.5f;

}  // namespace

std::uint32_t NavCrowd::join(NavAgent& agent) {
  std::uint32_t slot;
  if (free_.empty()) {
    slot = static_cast<std::uint32_t>(members_.size());
    members_.emplace_back();
  } else {
    slot = free_.back();
    free_.pop_back();
  }
  members_[slot] = {&agent, {}, std::fabs(agent.radius)};
  members_[slot].unsettled = true;  // it may have come in on top of someone
  largest_ = std::max(largest_, members_[slot].radius);
  lookedAt_ = ~std::uint64_t{0};  // seen from the next look on
  return slot;
}

void NavCrowd::leave(std::uint32_t slot) {
  if (slot >= members_.size() || !members_[slot].agent) return;
  members_[slot] = {};
  free_.push_back(slot);
  lookedAt_ = ~std::uint64_t{0};
}

void NavCrowd::set(std::uint32_t slot, float radius, Vec3 velocity) {
  if (slot >= members_.size()) return;
  Member& m = members_[slot];
  m.radius = std::fabs(radius);
  m.velocity = {velocity.x, 0, velocity.z};
  largest_ = std::max(largest_, m.radius);
}

void NavCrowd::look() {
  lookedAt_ = engine_.frameCount();
  unsorted_.clear();
  fastest_ = 0;
  auto add = [&](Vec3 p, Vec3 v, float r, std::uint32_t slot) {
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return;
    unsorted_.push_back({p.x, p.z, v.x, v.z, r, slot});
    fastest_ = std::max(fastest_, v.x * v.x + v.z * v.z);  // squared until the end
  };
  for (std::uint32_t i = 0; i < members_.size(); ++i)
    if (const Member& m = members_[i]; m.agent) add(m.agent->transform().position(), m.velocity, m.radius, i);
  if (auto* physics = engine_.findSystem<PhysicsWorld>())
    for (CapsuleMover* mover : physics->movers())
      add(mover->transform().position(), mover->velocity(), mover->worldRadius(), ~0u);
  fastest_ = std::sqrt(fastest_);

  // A grid over them all, its cells counted, then everyone put in cell order.
  float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  for (std::size_t i = 0; i < unsorted_.size(); ++i) {
    const Seen& s = unsorted_[i];
    x0 = i ? std::min(x0, s.x) : s.x, x1 = i ? std::max(x1, s.x) : s.x;
    z0 = i ? std::min(z0, s.z) : s.z, z1 = i ? std::max(z1, s.z) : s.z;
  }
  double area = (static_cast<double>(x1) - x0 + kCell) * (static_cast<double>(z1) - z0 + kCell);
  cell_ = std::max(kCell, static_cast<float>(std::sqrt(area / (kCellsPerBody * static_cast<double>(unsorted_.size()) + 64))));
  originX_ = x0;
  originZ_ = z0;
  columns_ = static_cast<int>((x1 - x0) / cell_) + 1;
  rows_ = static_cast<int>((z1 - z0) / cell_) + 1;
  // (Room for twice the cells: a crowd that spreads out seldom outgrows it.)
  const auto cells = static_cast<std::size_t>(columns_ * rows_) + 1;
  if (cellStart_.capacity() < cells) cellStart_.reserve(2 * cells);
  cellStart_.assign(cells, 0);
  cellOf_.resize(unsorted_.size());
  for (std::size_t i = 0; i < unsorted_.size(); ++i) {
    int cx = std::min(static_cast<int>((unsorted_[i].x - x0) / cell_), columns_ - 1);
    int cz = std::min(static_cast<int>((unsorted_[i].z - z0) / cell_), rows_ - 1);
    cellOf_[i] = static_cast<std::uint32_t>(cz * columns_ + cx);
    ++cellStart_[cellOf_[i] + 1];
  }
  for (std::size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  seen_.resize(unsorted_.size());
  for (std::size_t i = 0; i < unsorted_.size(); ++i) seen_[cellStart_[cellOf_[i]]++] = unsorted_[i];
  // The filling moved each start to the next cell's: shift back.
  for (std::size_t c = cellStart_.size() - 1; c > 0; --c) cellStart_[c] = cellStart_[c - 1];
  cellStart_[0] = 0;
}

Vec3 NavCrowd::avoid(std::uint32_t slot, Vec3 position, Vec3 wanted, float radius, float maxSpeed) {
  Vec3 want{wanted.x, 0, wanted.z};
  float speed = want.length();
  if (slot < members_.size()) {
    members_[slot].pressing = false;
    members_[slot].crowded = true;  // (not looked: who knows)
  }
  if (speed < 1e-5f || !std::isfinite(speed)) return wanted;
  if (lookedAt_ != engine_.frameCount()) look();
  radius = std::fabs(radius);
  float px = position.x, pz = position.z;

  // The nearest meeting ahead: the soonest time of closest approach within
  // the horizon at which the two are nearer than their radii.
  float soonest = kHorizon;
  Vec3 aside{};     // where the one met will be, seen from here, at the meeting
  float depth = 0;  // how far inside the two radii that meeting is, 0 to 1
  Vec3 overlap{};   // the way out of bodies already touching
  // Those within a step of touching (their offsets), for the last word below.
  struct Near {
    float dx, dz, dist, touch;
    std::uint32_t slot;  // ~0 for a mover
    bool still;          // it stands (or waits)
  };
  std::array<Near, 8> nearby;
  std::size_t nearCount = 0;
  const float dt = engine_.deltaTime();
  // Others moved a frame's worth at most since the look.
  float range = radius + largest_ + kGap + speed * kHorizon + fastest_ * engine_.deltaTime();
  auto consider = [&](const Seen& s) {
    Vec3 d{s.x - px, 0, s.z - pz};
    float far = range + s.radius;
    float dd = d.x * d.x + d.z * d.z;
    if (dd > far * far) return;
    float reach = radius + s.radius + kGap;
    float close = std::max(reach, radius + s.radius + 2 * maxSpeed * dt);
    // Neither near nor closing in: nothing to steer round.
    if (dd >= close * close && d.x * (want.x - s.vx) + d.z * (want.z - s.vz) <= 0) return;
    float dist = std::sqrt(dd);
    if (dist < radius + s.radius + 2 * maxSpeed * dt && nearCount < nearby.size())
      nearby[nearCount++] = {d.x, d.z, dist, radius + s.radius, s.slot, s.vx * s.vx + s.vz * s.vz < kStill * kStill};
    if (dist < reach) {
      // Already touching: out of it, away from the other's centre (to the
      // right of the way when they stand on the same spot).
      Vec3 away = dist > 1e-4f ? d * (-1 / dist) : Vec3{want.z, 0, -want.x} / speed;
      overlap += away * (reach - dist);
    }
    Vec3 u{want.x - s.vx, 0, want.z - s.vz};  // closing velocity
    float uu = dot(u, u);
    if (uu < 1e-8f) return;
    float t = dot(d, u) / uu;
    if (t <= 0 || t >= soonest) return;
    Vec3 miss = d - u * t;
    float missBy = miss.length();
    if (missBy >= reach) return;
    soonest = t;
    aside = miss;
    depth = 1 - missBy / reach;
  };
  around(px, pz, range + largest_, [&](std::uint32_t i) {
    if (seen_[i].slot != slot) consider(seen_[i]);
  });

  Vec3 v = want;
  if (depth > 0) {
    // Turn away from where the other will be; head on, keep to the right.
    Vec3 right{want.z, 0, -want.x};
    Vec3 side = aside.lengthSquared() > 1e-6f ? aside.normalized() * -1.0f : right / speed;
    float urgency = 1 - soonest / kHorizon;
    v = want + side * (speed * (0.5f + urgency) * (0.5f + depth));
    // Keep the pace, less as the meeting gets near and tight.
    v = v.normalized() * (speed * (1 - 0.6f * urgency * depth));
  }
  if (overlap.lengthSquared() > 1e-10f) v += overlap * 10.0f;  // a tenth of a second to come apart
  float vl = v.length();
  if (vl > maxSpeed && vl > 0) v = v * (maxSpeed / vl);
  // The last word: never a step into someone. Pressed against the one in
  // front, it waits (a queue forms) instead of squeezing in.
  bool pressing = false;
  if (dt > 0)
    for (std::size_t k = 0; k < nearCount; ++k) {
      const Near& c = nearby[k];
      if (c.dist < 1e-4f) continue;
      float nx = c.dx / c.dist, nz = c.dz / c.dist;
      float toward = v.x * nx + v.z * nz;
      float allowed = std::max(0.0f, (c.dist - c.touch) / dt);
      if (toward > allowed) {
        v.x -= nx * (toward - allowed);
        v.z -= nz * (toward - allowed);
        pressing = true;
        // Held up a while by someone who stands in its way (or waits too): he
        // steps aside, off its line, to the side he is on (its left when dead
        // ahead, so that it keeps right), and a little on.
        if (c.slot != ~0u && (c.still || members_[c.slot].pressFrames >= kPressBeforeAsking) &&
            members_[slot].pressFrames >= kPressBeforeAsking) {
          float side = want.x * c.dz - want.z * c.dx >= 0 ? 1.0f : -1.0f;  // + : he is on its left
          if (members_[c.slot].otherSide) side = -side;  // that side was a wall
          Vec3 away = Vec3{-want.z * side, 0, want.x * side} / speed;
          members_[c.slot].makeWay += away.normalized() * (kMakeWaySpeed * dt);
          members_[c.slot].makeWayOn += want * (kMakeWaySpeed * dt / speed);
        }
      }
    }
  Member& self = members_[slot];
  self.pressing = pressing;
  self.crowded = nearCount > 0 || depth > 0;
  // Held back in most frames (not every one: the one in front shuffles) counts.
  self.pressFrames = static_cast<std::uint16_t>(pressing ? std::min(self.pressFrames + 2, 1000)
                                                         : std::max(self.pressFrames - 1, 0));
  return {v.x, wanted.y, v.z};
}

void NavCrowd::separate() {
  if (engine_.gameHeld() || size() < 1) return;
  look();
  const std::size_t n = seen_.size();
  if (n < 2) return;
  const float reach = 2 * largest_;  // two bodies this far apart cannot touch
  // Those asked to make way step aside first, where there is room: a step
  // into someone else would only squeeze the crowd.
  for (std::size_t i = 0; i < n; ++i) {
    if (seen_[i].slot == ~0u) continue;
    Member& m = members_[seen_[i].slot];
    if (m.makeWay.x == 0 && m.makeWay.z == 0) continue;
    auto roomAt = [&](float tx, float tz) {
      bool room = true;
      around(tx, tz, reach, [&](std::uint32_t j) {
        if (j == i) return;
        const Seen& o = seen_[j];
        float bx = seen_[i].x - o.x, bz = seen_[i].z - o.z, ax = tx - o.x, az = tz - o.z;
        float after = ax * ax + az * az, touch = seen_[i].radius + o.radius;
        if (after < touch * touch && after < bx * bx + bz * bz) room = false;
      });
      return room;
    };
    // Aside; where that is taken, on along the way of the one who asks.
    float tx = seen_[i].x + m.makeWay.x, tz = seen_[i].z + m.makeWay.z;
    bool room = roomAt(tx, tz);
    if (!room) {
      tx = seen_[i].x + m.makeWayOn.x;
      tz = seen_[i].z + m.makeWayOn.z;
      room = roomAt(tx, tz);
    }
    if (room) {
      Vec3 at = m.agent->transform().position();
      m.agent->shove({tx, at.y, tz});
      // Held by the mesh's edge: the next steps aside go the other way.
      Vec3 moved = m.agent->transform().position() - at;
      if (moved.x * moved.x + moved.z * moved.z < 0.25f * (m.makeWay.x * m.makeWay.x + m.makeWay.z * m.makeWay.z))
        m.otherSide = !m.otherSide;
      seen_[i].x = at.x + moved.x;
      seen_[i].z = at.z + moved.z;
    }
    m.makeWay = m.makeWayOn = {};
  }
  // Who gives way: the player never; nobody who is against an edge of the
  // mesh (found so in an earlier round); otherwise, in the first rounds, the
  // one farther from the end of its way to the one nearer (so a queue gives
  // way backwards, and a standing agent, at the end of its way, to nobody but
  // another standing one), and in the last rounds, where a jam is left, both.
  // (The lists of bodies hold each at most once: room for all, kept.)
  active_.reserve(n);
  next_.reserve(n);
  touched_.reserve(n);
  pushX_.assign(n, 0);
  pushZ_.assign(n, 0);
  held_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) held_[i] = seen_[i].slot == ~0u;
  // The way left, asked of an agent only when it meets someone.
  ahead_.assign(n, -1);
  auto aheadOf = [&](std::uint32_t i) {
    if (ahead_[i] < 0) {
      const NavAgent* a = seen_[i].slot == ~0u ? nullptr : members_[seen_[i].slot].agent;
      ahead_[i] = a && a->hasPath() && !a->isStopped() ? a->remainingDistance() : 0;
    }
    return ahead_[i];
  };
  // Only who moved can have come to overlap: the first round looks round
  // those (and who was pushed or came in last frame), each later round round
  // those it pushed.
  active_.clear();
  inRound_.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const Seen& b = seen_[i];
    bool unsettled = b.slot != ~0u && members_[b.slot].unsettled;
    // A walker that found nobody near at its last look has walked into nobody.
    bool crowded = b.slot == ~0u || members_[b.slot].crowded;
    if (((b.vx != 0 || b.vz != 0) && crowded) || unsettled) active_.push_back(static_cast<std::uint32_t>(i));
    if (unsettled) members_[b.slot].unsettled = false;
  }
  for (int round = 0; round < kSeparationRounds && !active_.empty(); ++round) {
    for (std::uint32_t i : active_) inRound_[i] = 1;
    for (std::uint32_t i : active_) {
      Seen& a = seen_[i];
      around(a.x, a.z, reach, [&](std::uint32_t j) {
        if (j == i || (inRound_[j] && j < i)) return;  // each pair once
        Seen& b = seen_[j];
        float dx = a.x - b.x, dz = a.z - b.z;
        float touch = a.radius + b.radius;
        float dd = dx * dx + dz * dz;
        // (A pair pushed apart lands a hair outside touching, so that rounding
        // does not keep finding it.)
        if (dd >= (touch - kTouchSlack) * (touch - kTouchSlack) || (held_[i] && held_[j])) return;
        float wa = 0.5f, wb = 0.5f;
        if (held_[i] || held_[j]) {
          wa = held_[i] ? 0 : 1;
          wb = held_[j] ? 0 : 1;
        } else if (round < kSeparationRounds / 2 && std::fabs(aheadOf(i) - aheadOf(j)) > kSameWay) {
          wa = aheadOf(i) > aheadOf(j) ? 1 : 0;
          wb = 1 - wa;
        }
        float d = std::sqrt(dd);
        float ux, uz;
        if (d > 1e-4f) {
          ux = dx / d;
          uz = dz / d;
        } else {
          // On the same spot: apart along a way that depends on who they are.
          float angle = static_cast<float>((a.slot * 2654435761u + b.slot) % 6283u) * 0.001f;
          ux = math::cos(angle);
          uz = math::sin(angle);
        }
        float overlap = touch + kTouchSlack - d;
        a.x += ux * overlap * wa, a.z += uz * overlap * wa;
        b.x -= ux * overlap * wb, b.z -= uz * overlap * wb;
        for (std::uint32_t k : {i, j})
          if (pushX_[k] == 0 && pushZ_[k] == 0) touched_.push_back(k);
        pushX_[i] += ux * overlap * wa, pushZ_[i] += uz * overlap * wa;
        pushX_[j] -= ux * overlap * wb, pushZ_[j] -= uz * overlap * wb;
      });
    }
    for (std::uint32_t i : active_) inRound_[i] = 0;
    // The pushes, over the mesh: who meets its edge stays there from now on.
    // Who was pushed is looked round again next round.
    next_.clear();
    auto apply = [&](std::size_t i) {
      if (pushX_[i] == 0 && pushZ_[i] == 0) return;
      Member& m = members_[seen_[i].slot];
      NavAgent* agent = m.agent;
      aheadOf(static_cast<std::uint32_t>(i));  // the way left as the frame found it
      Vec3 at = agent->transform().position();
      Vec3 to{at.x + pushX_[i], at.y, at.z + pushZ_[i]};
      agent->shove(to);
      Vec3 now = agent->transform().position();
      // Others see how it really went this frame (a walker held where it is, still).
      if (float dt = engine_.deltaTime(); dt > 0) {
        m.velocity.x += (now.x - at.x) / dt;
        m.velocity.z += (now.z - at.z) / dt;
      }
      if ((now.x - to.x) * (now.x - to.x) + (now.z - to.z) * (now.z - to.z) > 1e-6f) held_[i] = 1;
      seen_[i].x = now.x;
      seen_[i].z = now.z;
      pushX_[i] = pushZ_[i] = 0;
      m.unsettled = true;
      next_.push_back(static_cast<std::uint32_t>(i));
    };
    for (std::uint32_t i : touched_) apply(i);
    touched_.clear();
    active_.swap(next_);
  }
  // Where everyone stands now is where the next frame finds them (agents
  // move only in their own frame step): its avoidance uses this look.
  lookedAt_ = engine_.frameCount() + 1;
}

}  // namespace vantor
