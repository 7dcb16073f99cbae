/*
 * Enters the player-side components (input, look, sights, sway, visible body, recentring) in the
 * class registry, each under its C++ class name.
 */
#include "platform/shooter/look.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/shooter.h"

namespace vantor {

void registerPlayerSideClasses(ClassRegistry& registry) {
  registry.add<PlayerInput>("PlayerInput");
  registry.add<MouseLook>("MouseLook");
  registry.add<Ironsights>("Ironsights");
  registry.add<GunSway>("GunSway");
  registry.add<VisibleBody>("VisibleBody");
  registry.add<WorldRecenter>("WorldRecenter");
}

}  // namespace vantor
