/*
 * Passes level events from GameManager to the listening components and lets two of them act. Every
 * request except LoadScene goes through broadcast, which calls one GameController member function
 * on each listener found. StoryLevel hands level start and task complete to the story controller
 * it looked up in onEnable. LevelController reacts to being enabled and disabled instead of to an
 * event.
 */
#include "missions/level_events.h"

#include "missions/story.h"
#include "platform/engine/engine.h"
#include "progress/data_centre.h"

namespace vantor {

void GameManager::broadcast(void (GameController::*event)()) {
  // One snapshot per broadcast: listeners that appear meanwhile wait for the next one.
  std::vector<Ref<GameController>> listeners;
  for (GameController* c : engine().findAll<GameController>()) listeners.emplace_back(c);
  // An earlier handler may destroy a later listener, so each link is resolved just before its call
  // and an empty one is skipped.
  for (auto& l : listeners)
    if (GameController* c = l.get()) (c->*event)();
}

void GameManager::LevelStart() { broadcast(&GameController::OnLevelStart); }
void GameManager::LevelFailed() { broadcast(&GameController::OnLevelFailed); }
void GameManager::LevelRestart() { broadcast(&GameController::OnLevelRestart); }
void GameManager::LevelRevive() { broadcast(&GameController::OnLevelRevive); }
void GameManager::LevelPaused() { broadcast(&GameController::OnLevelPaused); }
void GameManager::LevelResume() { broadcast(&GameController::OnLevelResume); }
void GameManager::LevelComplete() { broadcast(&GameController::OnLevelComplete); }
void GameManager::TaskCompleted() { broadcast(&GameController::OnTaskComplete); }
void GameManager::LoadScene(int /*SceneNo*/) {}

void StoryLevel::onEnable() { storyController = object().getComponent<LevelStoryController>(); }

void StoryLevel::OnLevelStart() {
  Level::OnLevelStart();
  if (LevelStoryController* s = storyController.get()) s->StartStory();
}

void StoryLevel::OnTaskComplete() {
  GameController::OnTaskComplete();
  if (LevelStoryController* s = storyController.get()) s->NextTask();
}

void LevelController::Startlevel() {
  int i = DataCentre::CurrentLevel;
  // With three Levels, indices 0 to 2 pass; -1 or 3 shows nothing.
  if (i < 0 || static_cast<std::size_t>(i) >= Levels.size()) return;
  if (SceneObject* level = Levels[static_cast<std::size_t>(i)].get()) level->setActive(true);
}

void LevelController::onDisable() {
  for (auto& level : Levels)
    if (SceneObject* o = level.get()) o->setActive(false);
}

}  // namespace vantor
