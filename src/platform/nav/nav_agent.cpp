#include "platform/nav/nav_agent.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/nav/navigation.h"

namespace vantor {

const NavMesh* NavAgent::mesh() { return engine().system<NavigationSystem>().navMesh(); }

// How far from the mesh the agent's position may be and still count as on it.
Vec3 NavAgent::onMeshExtents() const {
  float across = std::max(2 * std::fabs(radius), 1.0f);
  return {across, std::max(std::fabs(height), 2.0f), across};
}

bool NavAgent::isOnNavMesh() {
  const NavMesh* m = mesh();
  return m && m->nearest(transform().position(), onMeshExtents()).found;
}

void NavAgent::clearPath() {
  hasPath_ = false;
  corners_.clear();
  next_ = 0;
  currentSpeed_ = 0;
  velocity_ = {};
}

bool NavAgent::setDestination(Vec3 target) {
  const NavMesh* m = mesh();
  Vec3 from = transform().position();
  if (!m || !m->nearest(from, onMeshExtents()).found) {
    clearPath();
    return false;
  }
  NavPath path = m->findPath(from, target);
  if (path.status == PathStatus::Invalid || path.corners.empty()) {
    clearPath();
    return false;
  }
  float keptSpeed = hasPath_ ? currentSpeed_ : 0;  // a new goal does not stop a walking agent
  corners_ = std::move(path.corners);
  destination_ = corners_.back();
  pos_ = corners_.front();
  next_ = corners_.size() > 1 ? 1 : 0;
  written_ = from;
  hasPath_ = true;
  currentSpeed_ = keptSpeed;
  return true;
}

void NavAgent::stop() {
  stopped_ = true;
  clearPath();
}

float NavAgent::remainingDistance() const {
  if (!hasPath_) return 0;
  float d = distance(pos_, corners_[next_]);
  for (std::size_t i = next_ + 1; i < corners_.size(); ++i) d += distance(corners_[i - 1], corners_[i]);
  return d;
}

bool NavAgent::warp(Vec3 position) {
  const NavMesh* m = mesh();
  NavPoint p = m ? m->nearest(position, NavMesh::kSearchExtents) : NavPoint{};
  clearPath();
  if (!p.found) return false;
  transform().setPosition(p.point);
  written_ = p.point;
  return true;
}

// The system is made here, at a quiet moment, rather than on first use from
// inside some other system's callback.
void NavAgent::onEnable() { engine().system<NavigationSystem>(); }

void NavAgent::onDisable() { velocity_ = {}; }

void NavAgent::onFrame() {
  float dt = engine().deltaTime();
  if (!hasPath_ || stopped_ || !(dt > 0)) {
    velocity_ = {};
    return;
  }
  // Moved by someone else: plan again from where it is now.
  if (distance(transform().position(), written_) > 1e-3f && !setDestination(destination_)) return;

  float left = remainingDistance();
  float wanted = std::max(speed, 0.0f);
  if (autoBraking) wanted = std::min(wanted, std::sqrt(2 * std::max(acceleration, 0.0f) * left));
  currentSpeed_ = moveTowardsf(currentSpeed_, wanted, std::max(acceleration, 0.0f) * dt);
  // Braking never stalls it short of the end.
  float step = std::max(currentSpeed_, std::min(wanted, 0.05f)) * dt;

  Vec3 start = pos_;
  while (step > 0 && next_ < corners_.size()) {
    Vec3 to = corners_[next_];
    float d = distance(pos_, to);
    if (d <= step) {
      pos_ = to;
      step -= d;
      ++next_;
    } else {
      pos_ += (to - pos_) * (step / d);
      step = 0;
    }
  }
  Vec3 moved = pos_ - start;
  velocity_ = moved / dt;
  transform().setPosition(pos_);
  written_ = transform().position();

  if (updateRotation) {
    Vec3 flat{moved.x, 0, moved.z};
    if (flat.lengthSquared() > 1e-10f)
      transform().setRotation(rotateTowards(transform().rotation(), Quat::lookRotation(flat.normalized()),
                                            std::max(angularSpeed, 0.0f) * dt));
  }

  bool arrived = next_ >= corners_.size() || (stoppingDistance > 0 && remainingDistance() <= stoppingDistance);
  if (arrived) {
    Vec3 v = velocity_;
    clearPath();
    velocity_ = v;  // the last frame's move still happened
  }
}

void registerNavClasses(ClassRegistry& registry) {
  registry.add<NavAgent>("NavAgent");
  registry.addSettings<NavMeshSettings>("navigation");
}

}  // namespace vantor
