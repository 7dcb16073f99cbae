/*
 * Answers the framework's ray casts, through an installed replacement or else through the physics
 * world, whose hits become ShotHit records.
 */
#include "platform/shooter/shooter_hooks.h"

#include "platform/physics/physics_world.h"

namespace vantor {

ShooterSystem::ShooterSystem(Engine& engine) : engine_(engine) {}

std::vector<ShotHit> ShooterSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                               std::uint32_t layerMask) const {
  // A replacement's result goes out unsorted, so it must itself be nearest first: shots and throws
  // stop at the first foreign hit.
  if (raycast_) return raycast_(origin, direction, maxDistance, layerMask);
  std::vector<ShotHit> out;
  for (const RaycastHit& h : engine_.system<PhysicsWorld>().raycastAll(origin, direction, maxDistance, layerMask)) {
    if (SceneObject* o = h.object()) out.push_back({o, h.collider(), h.point, h.normal, h.distance});
  }
  return out;
}

}  // namespace vantor
