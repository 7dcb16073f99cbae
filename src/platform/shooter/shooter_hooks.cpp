#include "platform/shooter/shooter_hooks.h"

namespace vantor {

ShooterSystem::ShooterSystem(Engine& engine) : engine_(engine) {}

std::vector<ShotHit> ShooterSystem::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                               std::uint32_t layerMask) const {
  if (raycast_) return raycast_(origin, direction, maxDistance, layerMask);
  (void)engine_;
  return {};
}

}  // namespace vantor
