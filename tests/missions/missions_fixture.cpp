/*
 * Builds the engine each missions test runs in, over its own temporary folder, and resets the
 * process-wide game state on both sides of the test.
 */
#include "missions_fixture.h"

#include "platform/anim/anim.h"
#include "audio/audio_classes.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/followcam/followcam.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "platform/shooter/shooter.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"
#include "util/util_classes.h"

namespace vantor::test {

MissionsTest::MissionsTest() : engine(EngineConfig{.dataDirectory = dir.path()}) {
  resetGameState();
  PrefsStore::configure(dir.path(), &engine.log());
  registerMissionsClasses(engine.registry());
  registerShooterClasses(engine.registry());
  registerAnimClasses(engine.registry());
  registerFollowcamClasses(engine.registry());
  registerPhysicsClasses(engine.registry());
  registerUiClasses(engine.registry());
  registerAudioPlatformClasses(engine.registry());
  registerAudioClasses(engine.registry());
  registerUtilClasses(engine.registry());
  // The suite's own classes are registered too, because the mission scene file holds them.
  engine.registry().add<RecordingHud>();
  engine.registry().add<TestNpc>();
  installMissionsHooks(engine);
}

// The body runs before the members are destroyed, so engine and folder still exist during this
// reset.
MissionsTest::~MissionsTest() { resetGameState(); }

}  // namespace vantor::test
