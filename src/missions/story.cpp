/*
 * Runs story levels as routines: TaskList sets the scene, waits until Next is true, clears it and
 * reports completion to the GameManager. StartStory calls the virtual TaskList, so a derived story
 * supplies its own steps. The two trigger volumes report to the GameManager and do not touch a
 * story themselves.
 */
#include "missions/story.h"

#include "missions/level_events.h"
#include "platform/physics/collider.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/followcam/followcam.h"

namespace vantor {

FollowCamera* mainFollowCamera(Engine& engine) {
  Camera* camera = engine.mainCamera();
  return camera ? camera->object().getComponent<FollowCamera>() : nullptr;
}

namespace {

void setActive(const Ref<SceneObject>& o, bool active) {
  if (SceneObject* p = o.get()) p->setActive(active);
}

void follow(const Ref<FollowCamera>& camera, const Ref<SceneObject>& target) {
  if (FollowCamera* c = camera.get()) c->target = target;
}

void completeLevel() {
  if (GameManager* gm = GameManager::Instance()) gm->LevelComplete();
}

}  // namespace

void LevelStoryController::StartStory() { startRoutine(VANTOR_ROUTINE(TaskList())); }

Routine LevelStoryController::TaskList() { co_await seconds(0.1f); }

// Looked up only on enable: if no camera is found then, follow() does nothing until a later enable
// finds one.
void Level1Story::onEnable() { s = mainFollowCamera(engine()); }

Routine Level1Story::TaskList() {
  setActive(Jeep, true);
  follow(s, Jeep);
  setActive(HUD, true);
  co_await until([this] { return Next; });
  // Without this, a second run would pass the wait at once.
  Next = false;
  setActive(HUD, false);
  completeLevel();
}

void Level2Story::onEnable() { s = mainFollowCamera(engine()); }

Routine Level2Story::TaskList() {
  setActive(Jeep, false);
  co_await seconds(0.1f);
  follow(s, Jeep);  // the camera follows the jeep even though it is hidden
  co_await until([this] { return Next; });
  Next = false;
  completeLevel();
}

void TaskCompleteBroadCaster::onTriggerEnter(Collider& other) {
  if (!other.object().compareTag(PlayerTag)) return;
  if (GameManager* gm = GameManager::Instance()) gm->TaskCompleted();
}

void LevelStartBroadCaster::onTriggerEnter(Collider& other) {
  if (sent || !other.object().compareTag(PlayerTag)) return;
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // Set after the null check, so an entry without a GameManager can be retried, and before the
  // call, so a nested entry cannot send twice.
  sent = true;
  gm->LevelStart();
}

}  // namespace vantor
