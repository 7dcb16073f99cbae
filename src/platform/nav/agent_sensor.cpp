/*
 * Trigger callbacks keep a list of agents' colliders inside the volume, and every frame counts
 * those that hold the door. The animator's bool is written when that answer changes, and on enable
 * and disable. References can go empty, so such entries are dropped before counting.
 */
#include "platform/nav/agent_sensor.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_blocker.h"
#include "platform/physics/collider.h"

namespace vantor {

int AgentSensor::holdingOpen() const {
  const Animator* anim = animator.get();
  const NavBlocker* doorway = anim ? anim->object().getComponent<NavBlocker>() : nullptr;
  int n = 0;
  for (const Inside& i : inside_) {
    const NavAgent* a = i.agent.get();
    if (!a || !i.collider || !a->isActiveAndEnabled()) continue;
    // With radius 0.5, a stopped agent counts within a margin of 1.0; without a blocker beside the
    // animator, only walking agents count.
    if ((a->hasPath() && !a->isStopped()) ||
        (doorway && doorway->inPlace(a->transform().position(), std::fabs(a->radius) + kAtTheDoor)))
      ++n;
  }
  return n;
}

void AgentSensor::tell(bool near) {
  told_ = near;
  if (Animator* a = animator.get()) a->SetBool(parameter, near);
}

void AgentSensor::onEnable() { tell(false); }

// Agents start and stop walking while inside: looked at every frame.
void AgentSensor::onFrame() {
  std::erase_if(inside_, [](const Inside& i) { return !i.collider || !i.agent; });
  if (bool near = holdingOpen() > 0; near != told_) tell(near);
}

void AgentSensor::onDisable() {
  inside_.clear();
  tell(false);
}

void AgentSensor::onTriggerEnter(Collider& other) {
  NavAgent* agent = other.object().getComponent<NavAgent>();
  if (!agent) return;
  // Keyed by collider: an object with two has two entries, and stays inside until both leave.
  if (std::none_of(inside_.begin(), inside_.end(), [&](const Inside& i) { return i.collider.get() == &other; }))
    inside_.push_back({&other, agent});
}

void AgentSensor::onTriggerExit(Collider& other) {
  std::erase_if(inside_, [&](const Inside& i) { return i.collider.get() == &other; });
}

}  // namespace vantor
