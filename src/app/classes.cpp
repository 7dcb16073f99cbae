/*
 * Fills a class registry by calling one registration function for each platform and game module.
 * makeGameEngine runs it straight after making the engine, before it sets the scene list, and
 * runGame loads the start-up scene only later, so the classes are registered by then.
 */
#include "ads/ads.h"
#include "ai/ai.h"
#include "app/game.h"
#include "audio/audio_classes.h"
#include "camera/camera_classes.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_system.h"
#include "platform/controls/controls.h"
#include "platform/followcam/followcam.h"
#include "platform/appearance/appearance.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/shooter/shooter.h"
#include "platform/ui/ui.h"
#include "progress/progress_classes.h"
#include "util/util_classes.h"

namespace vantor {

void registerAllClasses(ClassRegistry& registry) {
  // Platform first, then the game.
  registerUiClasses(registry);
  registerPhysicsClasses(registry);
  registerNavClasses(registry);
  registerAudioPlatformClasses(registry);
  registerAnimClasses(registry);
  registerShooterClasses(registry);
  registerControlsClasses(registry);
  registerFollowcamClasses(registry);
  registerAppearanceClasses(registry);
  // The game's own modules start here. A new module needs its header included above and its call
  // added to this list.
  registerProgressClasses(registry);
  registerAudioClasses(registry);
  registerUtilClasses(registry);
  registerMissionsClasses(registry);
  registerAiClasses(registry);
  registerCameraClasses(registry);
  registerAdsClasses(registry);
  registerMenusClasses(registry);
}

}  // namespace vantor
