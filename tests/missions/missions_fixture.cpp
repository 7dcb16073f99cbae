#include "missions_fixture.h"

#include "platform/anim/anim.h"
#include "platform/followcam/followcam.h"
#include "platform/shooter/shooter.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"

namespace vantor::test {

void resetGameStatics() {
  DataCentre::ResetForTests();
  resetMissionsStaticsForTests();
}

MissionsTest::MissionsTest() : engine(EngineConfig{.dataDirectory = dir.path()}) {
  resetGameStatics();
  PrefsStore::configure(dir.path(), &engine.log());
  registerMissionsClasses(engine.registry());
  registerShooterClasses(engine.registry());
  registerAnimClasses(engine.registry());
  registerFollowcamClasses(engine.registry());
  engine.registry().add<RecordingHud>("RecordingHud");
  installMissionsHooks(engine);
}

MissionsTest::~MissionsTest() { resetGameStatics(); }

}  // namespace vantor::test
