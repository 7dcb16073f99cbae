#pragma once
// Every class that the NPC scenes and prefabs name, for tests that load them.

#include "ai/ai.h"
#include "camera/camera_classes.h"
#include "platform/audio/audio_system.h"
#include "platform/nav/nav_agent.h"
#include "platform/shooter/shooter.h"

namespace vantor::test {

inline void registerNpcSceneClasses(ClassRegistry& r) {
  registerPhysicsClasses(r);
  registerNavClasses(r);
  registerAudioPlatformClasses(r);
  registerAnimClasses(r);
  registerShooterClasses(r);
  registerCameraClasses(r);
  registerAiClasses(r);
}

}  // namespace vantor::test
