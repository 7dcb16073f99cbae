#include "platform/nav/nav_agent.h"

#include <cmath>

#include "platform/anim/anim.h"
#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/nav/agent_sensor.h"
#include "platform/nav/nav_blocker.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/navigation.h"

namespace vantor {

namespace {

// (std::hypot guards against overflow at a cost these distances never need.)
float flatDistance(Vec3 a, Vec3 b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z)); }

// Headings this close (the cosine of a quarter of a degree) are one.
constexpr float kSameHeading = 0.99999f;
// A heading change eases out over about this long (seconds) once the turn
// is nearly done; before that the turn rate holds.
constexpr float kTurnEase = 0.12f;
// A walker stopped by a wall off its path plans again, at most this often.
constexpr float kReplanInterval = 0.5f;
// Frames between two looks for others in the way: while nobody is, and
// while it steps aside.
constexpr std::uint8_t kLookEvery = 3;
constexpr std::uint8_t kLookEveryWhileAside = 2;
// Room for this many path corners is kept from the first path on.
constexpr std::size_t kCornersKept = 24;

}  // namespace

const NavMesh* NavAgent::mesh() { return engine().system<NavigationSystem>().navMesh(); }

// How far from the mesh the agent's position may be and still count as on it.
Vec3 NavAgent::onMeshExtents() const {
  float across = std::max(2 * std::fabs(radius), 1.0f);
  return {across, std::max(std::fabs(height), 2.0f), across};
}

NavPoint NavAgent::standing(const NavMesh& m, Vec3 at) {
  if (polygonMesh_ != &m) polygon_ = 0;
  // Still over the polygon it stood on: no search.
  if (polygon_ && m.over(polygon_, at)) {
    float y = m.heightOn(polygon_, at);
    if (std::fabs(y - at.y) <= onMeshExtents().y) return {true, {at.x, y, at.z}, polygon_};
  }
  NavPoint p = m.nearest(at, onMeshExtents());
  polygon_ = p.found ? p.polygon : 0;
  polygonMesh_ = &m;
  if (p.found) {
    everOnMesh_ = true;
    lost_ = false;
  }
  return p;
}

bool NavAgent::isOnNavMesh() {
  const NavMesh* m = mesh();
  return m && standing(*m, transform().position()).found;
}

void NavAgent::clearPath() {
  hasPath_ = false;
  path_.corners.clear();
  next_ = 0;
  currentSpeed_ = 0;
  velocity_ = {};
  offPath_ = false;
  aside_ = {};
}

bool NavAgent::setDestination(Vec3 target) {
  goal_ = target;
  return plan(target, true);
}

bool NavAgent::plan(Vec3 target, bool toGoal) {
  NavigationSystem& nav = engine().system<NavigationSystem>();
  const NavMesh* m = nav.navMesh();
  gatesSeen_ = nav.gateVersion();
  Vec3 from = transform().position();
  NavPoint start = m ? standing(*m, from) : NavPoint{};
  if (!start.found) {
    // Pushed off: back onto the mesh first, then to the goal.
    if (m && (returning_ || findWayBack(*m, from))) {
      goalAfterReturn_ = true;
      destination_ = target;
      return true;
    }
    clearPath();
    short_ = short_ && !toGoal;
    return false;
  }
  plannedAt_ = engine().time();
  float keptSpeed = hasPath_ ? currentSpeed_ : 0;  // a new goal does not stop a walking agent
  const PathStatus status = m->findPath(start, target, path_);
  if (toGoal) short_ = status == PathStatus::Partial;
  if (status == PathStatus::Invalid || path_.corners.empty()) {
    clearPath();
    return false;
  }
  destination_ = path_.corners.back();
  pos_ = path_.corners.front();
  beyondFor_ = ~std::size_t{0};
  walkTo(path_.corners.size() > 1 ? 1 : 0);
  written_ = from;
  hasPath_ = true;
  offPath_ = false;
  currentSpeed_ = keptSpeed;
  return true;
}

void NavAgent::stop() {
  stopped_ = true;
  short_ = false;
  goalAfterReturn_ = false;  // a way back onto the mesh goes on
  clearPath();
}

bool NavAgent::findWayBack(const NavMesh& m, Vec3 at) {
  written_ = at;
  if (!everOnMesh_) return false;  // never stood on it: placed off, it does nothing
  back_ = m.nearest(at, NavMesh::kSearchExtents);
  returning_ = back_.found;
  lost_ = !back_.found;
  if (lost_) clearPath();
  return returning_;
}

void NavAgent::walkBack(float dt) {
  Vec3 at = transform().position();
  Vec3 to = back_.point;
  Vec3 d = to - at;
  float left = d.length(), step = std::max(std::fabs(speed), 1.0f) * dt;
  Vec3 next = left <= step ? to : at + d * (step / left);
  transform().setPosition(next);
  written_ = transform().position();
  velocity_ = dt > 0 ? (next - at) / dt : Vec3{};
  if (updateRotation) face(next - at, dt);
  if (left > step) return;
  // On the mesh again.
  returning_ = false;
  polygon_ = back_.polygon;
  polygonMesh_ = mesh();
  pos_ = to;
  bool goOn = goalAfterReturn_;
  goalAfterReturn_ = false;
  clearPath();
  if (goOn) plan(goal_, true);
}

float NavAgent::remainingDistance() const {
  if (!hasPath_ || next_ >= path_.corners.size()) return 0;
  return distance(pos_, path_.corners[next_]) + beyond_;
}

void NavAgent::walkTo(std::size_t next) {
  if (next == next_ && beyondFor_ == next) return;
  next_ = next;
  beyondFor_ = next;
  const auto& c = path_.corners;
  beyond_ = 0;
  for (std::size_t i = next_ + 1; i < c.size(); ++i) beyond_ += distance(c[i - 1], c[i]);
}

bool NavAgent::warp(Vec3 position) {
  const NavMesh* m = mesh();
  NavPoint p = m ? m->nearest(position, NavMesh::kSearchExtents) : NavPoint{};
  clearPath();
  short_ = false;
  if (!p.found) return false;
  polygon_ = p.polygon;
  polygonMesh_ = m;
  transform().setPosition(p.point);
  written_ = p.point;
  return true;
}

void NavAgent::shove(Vec3 to) {
  const NavMesh* m = mesh();
  if (!m) return;
  NavPoint from = standing(*m, transform().position());
  if (!from.found) return;
  NavPoint moved = m->moveAlong(from, to);
  polygon_ = moved.polygon;
  pos_ = {moved.point.x, m->heightOn(polygon_, moved.point), moved.point.z};
  transform().setPosition(pos_);
  written_ = transform().position();
  if (hasPath_) offPath_ = true;  // back to its path over the mesh
}

// The system is made here, at a quiet moment, rather than on first use from
// inside some other system's callback.
void NavAgent::onEnable() {
  if (path_.corners.capacity() < kCornersKept) path_.corners.reserve(kCornersKept);  // paths of most lengths without growing
  crowdSlot_ = engine().system<NavigationSystem>().crowd().join(*this);
  lookIn_ = static_cast<std::uint8_t>(crowdSlot_ % kLookEvery);  // the looks of a crowd spread over frames
}

void NavAgent::onDisable() {
  velocity_ = {};
  if (auto* nav = engine().findSystem<NavigationSystem>()) nav->crowd().leave(crowdSlot_);
  crowdSlot_ = ~0u;
}

namespace {

// The rotation about the vertical whose forward (+Z) is the flat unit
// direction `d`: a look rotation without its general case.
Quat yawTowards(Vec3 d) {
  float c = std::sqrt(std::max(0.0f, (1 + d.z) * 0.5f)), s = std::sqrt(std::max(0.0f, (1 - d.z) * 0.5f));
  return {0, d.x < 0 ? -s : s, 0, c};
}

// Quaternions this close (by dot product) are one rotation (well under a
// quarter of a degree apart).
constexpr float kSameRotation = 1 - 1e-6f;

}  // namespace

void NavAgent::face(Vec3 moved, float dt) {
  Vec3 flat{moved.x, 0, moved.z};
  if (flat.lengthSquared() <= 1e-10f) return;
  Vec3 dir = flat.normalized();
  // The heading follows the way it goes with a little lag, so that steps
  // aside round others do not jerk the body about.
  if (heading_.lengthSquared() < 0.5f || dot(heading_, dir) > 1 - 1e-7f) {
    heading_ = dir;
  } else {
    if (dt != lagFor_) {
      lagFor_ = dt;
      lag_ = 1 - math::exp(-dt / 0.05f);
    }
    heading_ = lerp(heading_, dir, lag_).normalized();
  }
  Quat now = transform().rotation();
  // Facing it already, give or take a nudge of a fraction of a degree (the
  // steps aside round others nudge the heading nearly every frame): no turn.
  if (now == facedRotation_ && dot(heading_, faced_) > kSameHeading) return;
  Quat to = yawTowards(heading_);
  float d = dot(now, to);
  if (d < 0) {
    to = {-to.x, -to.y, -to.z, -to.w};
    d = -d;
  }
  Quat next = to;
  if (d <= kSameRotation) {
    // A turn of less than the turn rate times kTurnEase eases out (a share
    // of what is left each frame); a larger one goes at the turn rate. Told
    // apart by the dot product: the angle is worked out for a large turn only.
    float rate = std::max(angularSpeed, 0.0f);
    if (rate != easeRateFor_) {
      easeRateFor_ = rate;
      easeCos_ = math::cos(std::min(rate * kTurnEase, 360.0f) * kDeg2Rad * 0.5f);
    }
    if (d >= easeCos_) {
      float t = std::min(1.0f, dt / kTurnEase);  // (a small turn: a straight blend is the arc)
      next = Quat{now.x + (to.x - now.x) * t, now.y + (to.y - now.y) * t, now.z + (to.z - now.z) * t,
                  now.w + (to.w - now.w) * t}
                 .normalized();
    } else {
      next = slerp(now, to, std::min(1.0f, rate * dt / angleBetween(now, to)));
    }
  }
  transform().setRotation(next);
  faced_ = d > kSameRotation ? heading_ : Vec3{};
  facedRotation_ = transform().rotation();
}

void NavAgent::onFrame() {
  float dt = engine().deltaTime();
  NavigationSystem& nav = engine().system<NavigationSystem>();
  NavCrowd& crowd = nav.crowd();
  // Moved by someone else (or never yet by itself): off the mesh it walks back.
  const Vec3 at = transform().position();
  if (distance(at, written_) > 1e-3f) {
    const NavMesh* here = mesh();
    if (here && !standing(*here, at).found) {
      returning_ = false;
      findWayBack(*here, at);
    } else if (returning_) {
      // Put back on the mesh by someone else on its way back.
      returning_ = false;
      bool goOn = goalAfterReturn_;
      goalAfterReturn_ = false;
      if (!goOn || !plan(goal_, true)) written_ = at;
    } else if (!hasPath_ || stopped_) {
      written_ = at;
    }
  }
  if (returning_) {
    walkBack(dt);
    crowd.set(crowdSlot_, radius, velocity_);
    return;
  }
  // A barrier rose or fell: the way to the goal may be another now.
  if (gatesSeen_ != nav.gateVersion() && !stopped_ && (hasPath_ || short_)) plan(goal_, true);
  if (!hasPath_ || stopped_ || !(dt > 0)) {
    velocity_ = {};
    crowd.set(crowdSlot_, radius, velocity_);
    return;
  }
  // Moved by someone else: plan again from where it is now.
  if (distance(transform().position(), written_) > 1e-3f && !plan(destination_, false)) return;
  const NavMesh* m = mesh();
  if (!m) return;
  if (polygonMesh_ != m) standing(*m, pos_);

  float left = remainingDistance();
  float wanted = std::max(speed, 0.0f);
  if (autoBraking) wanted = std::min(wanted, std::sqrt(2 * std::max(acceleration, 0.0f) * left));
  currentSpeed_ = moveTowardsf(currentSpeed_, wanted, std::max(acceleration, 0.0f) * dt);
  // Braking never stalls it short of the end.
  float step = std::max(currentSpeed_, std::min(wanted, 0.05f)) * dt;

  // Where the path takes it this frame, alone.
  const auto& corners = path_.corners;
  Vec3 start = pos_, along = pos_;
  std::size_t nextAlong = next_;
  for (float rest = step; rest > 0 && nextAlong < corners.size();) {
    Vec3 to = corners[nextAlong];
    float d = distance(along, to);
    if (d <= rest) {
      along = to;
      rest -= d;
      ++nextAlong;
    } else {
      along += (to - along) * (rest / d);
      rest = 0;
    }
  }
  Vec3 wantedVelocity = (along - start) / dt;
  // Others are looked for every few frames (the look reaches a little
  // ahead); between looks, a step aside found at the last one goes on.
  Vec3 velocity = wantedVelocity;
  if (lookIn_ == 0) {
    velocity = crowd.avoid(crowdSlot_, start, wantedVelocity, radius, std::max(speed, wantedVelocity.length()));
    aside_ = velocity - wantedVelocity;
    lookIn_ = aside_ == Vec3{} ? kLookEvery - 1 : kLookEveryWhileAside - 1;
    if (crowd.pressing(crowdSlot_)) lookIn_ = std::min<std::uint8_t>(lookIn_, 1);  // held back by someone: looks again soon
  } else {
    --lookIn_;
    if (!(aside_ == Vec3{})) {
      velocity = wantedVelocity + aside_;
      float most = std::max(speed, wantedVelocity.length()), now = velocity.length();
      if (now > most) velocity = velocity * (most / now);
    }
  }
  bool alone = velocity == wantedVelocity;

  if (alone && !offPath_) {
    if (m->over(polygon_, along)) {
      pos_ = along;
      walkTo(nextAlong);
    } else if (NavPoint moved = m->moveAlong({true, start, polygon_}, along);
               flatDistance(moved.point, along) > 1e-3f && m->closedGateAhead({true, start, polygon_}, along)) {
      // Up to the door, then still (not creeping along its edge).
      if (flatDistance(moved.point, start) > 0.01f) {
        pos_ = moved.point;
        polygon_ = moved.polygon;
      }
      currentSpeed_ = 0;
    } else {
      pos_ = along;
      walkTo(nextAlong);
      polygon_ = moved.polygon;
    }
  } else {
    // Off the path (or stepping aside): walk on the mesh, whose edges hold it.
    Vec3 target = alone ? along : start + velocity * dt;
    NavPoint moved = m->moveAlong({true, start, polygon_}, target);
    bool held = flatDistance(moved.point, target) > 1e-3f;
    const bool waiting = held && m->closedGateAhead({true, start, polygon_}, target);
    if (waiting) currentSpeed_ = 0;
    pos_ = moved.point;
    polygon_ = moved.polygon;
    std::size_t before = next_;
    if (alone && !held)
      walkTo(nextAlong);  // went the straight way toward the corner
    else
      while (next_ < corners.size() && flatDistance(pos_, corners[next_]) <= std::max(step, 0.5f * radius))
        walkTo(next_ + 1);
    // Back on the path once it reached a corner by itself.
    offPath_ = !(alone && !held && next_ > before);
    if (held && !waiting && engine().time() - plannedAt_ >= kReplanInterval) {
      // A wall between it and its path: a new path from here.
      Vec3 goal = destination_;
      transform().setPosition(pos_);
      written_ = transform().position();
      if (!plan(goal, false)) return;
    }
  }
  pos_.y = m->heightOn(polygon_, pos_);
  Vec3 moved = pos_ - start;
  velocity_ = moved / dt;
  transform().setPosition(pos_);
  written_ = transform().position();
  crowd.set(crowdSlot_, radius, velocity_);
  if (updateRotation) face(moved, dt);

  bool arrived = next_ >= corners.size() || (stoppingDistance > 0 && remainingDistance() <= stoppingDistance);
  // Someone stands on the end: near enough.
  if (!arrived && !alone && next_ + 1 >= corners.size() && remainingDistance() <= 2 * std::fabs(radius) &&
      moved.length() < 0.25f * step)
    arrived = true;
  if (arrived) {
    Vec3 v = velocity_;
    clearPath();
    velocity_ = v;  // the last frame's move still happened
  }
}

void registerNavClasses(ClassRegistry& registry) {
  registry.add<NavAgent>();
  registry.add<NavBlocker>();
  registry.add<AgentSensor>();
  registry.addSettings<NavMeshSettings>("navigation");
}

}  // namespace vantor
