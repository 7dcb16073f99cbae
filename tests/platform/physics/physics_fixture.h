/*
 * Puts single-collider objects into an engine's scene and turns physics results into strings, so a
 * test can compare a whole list at once. The builders return the collider, whose object() leads to
 * the rest. Recorders that share one vector show the order of events across objects.
 */
#pragma once
// Small scene builders shared by the physics tests.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace vantor::test {

inline BoxCollider& addBox(Engine& e, const std::string& name, Vec3 pos, Vec3 size, int layer = 0,
                           Transform* parent = nullptr) {
  SceneObject& o = e.createObject(name, parent);
  o.setLayer(layer);
  // A world position even under a parent: z = 10 below a parent at z = 10 gives local z = 0.
  o.transform().setPosition(pos);
  auto& b = o.addComponent<BoxCollider>();
  b.size = size;
  return b;
}

inline SphereCollider& addSphere(Engine& e, const std::string& name, Vec3 pos, float radius,
                                 Transform* parent = nullptr) {
  SceneObject& o = e.createObject(name, parent);
  o.transform().setPosition(pos);
  auto& s = o.addComponent<SphereCollider>();
  s.radius = radius;
  return s;
}

/// Names of the hit objects, in hit order.
inline std::vector<std::string> names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  // A hit whose collider is gone keeps its place in the list.
  for (auto& h : hits) out.push_back(h.object() ? h.object()->name() : "<gone>");
  return out;
}

/// Appends "<object>.enter:<other>" / "<object>.exit:<other>" to a shared log.
class TriggerRecorder : public Component {
 public:
  // Set before the first event; both callbacks dereference it.
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(Collider& other) override { log->push_back(object().name() + ".enter:" + other.object().name()); }
  void onTriggerExit(Collider& other) override { log->push_back(object().name() + ".exit:" + other.object().name()); }
};

}  // namespace vantor::test
