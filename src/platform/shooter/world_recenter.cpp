#include "platform/shooter/world_recenter.h"

#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/math_functions.h"
#include "platform/physics/physics_world.h"

namespace vantor {

void WorldRecenter::Recenter() {
  Vec3 offset = transform().position();
  offset.y = 0;
  if (offset == Vec3{}) return;
  // Copy: moving never changes the list, but a root must not be skipped.
  std::vector<SceneObject*> roots = engine().roots();
  for (SceneObject* root : roots)
    if (root) root->transform().setPosition(root->transform().position() - offset);
  // Casts later in this frame must see the walls where they now are.
  if (PhysicsWorld* physics = engine().findSystem<PhysicsWorld>()) physics->syncTransforms();
  recenterTime = engine().time();
}

void WorldRecenter::onFrame() {
  Vec3 p = transform().position();
  if (recenterDistance > 0 && math::hypot(p.x, p.z) > recenterDistance) Recenter();
}

}  // namespace vantor
