#pragma once
// Level events: the eight notifications a mission scene sends to its
// listeners, the persistent broadcaster, and the plain level listeners.

#include <vector>

#include "platform/engine/singleton.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class LevelStoryController;

/// Base of every component that hears level events. Every event does nothing here.
class GameController : public Component {
 public:
  virtual void OnLevelStart() {}
  virtual void OnLevelFailed() {}
  virtual void OnLevelRestart() {}
  virtual void OnLevelRevive() {}
  virtual void OnLevelPaused() {}
  virtual void OnLevelResume() {}
  virtual void OnLevelComplete() {}
  virtual void OnTaskComplete() {}
};

/// Turns a request ("level complete") into the matching event on every
/// listener on an active object of all loaded scenes.
class GameManager : public Singleton<GameManager> {
 public:
  void LevelStart();
  void LevelFailed();
  void LevelRestart();
  void LevelRevive();
  void LevelPaused();
  void LevelResume();
  void LevelComplete();
  void TaskCompleted();
  /// Kept for scene wiring; loads nothing.
  void LoadScene(int SceneNo);

  static void describe(auto& c) {
    c.op(VANTOR_OP(GameManager::LevelStart))
        .op(VANTOR_OP(GameManager::LevelFailed))
        .op(VANTOR_OP(GameManager::LevelRestart))
        .op(VANTOR_OP(GameManager::LevelRevive))
        .op(VANTOR_OP(GameManager::LevelPaused))
        .op(VANTOR_OP(GameManager::LevelResume))
        .op(VANTOR_OP(GameManager::LevelComplete))
        .op(VANTOR_OP(GameManager::TaskCompleted))
        .op(VANTOR_OP(GameManager::LoadScene));
  }

 private:
  void broadcast(void (GameController::*event)());
};

/// A level object: hears every event and does nothing with it.
class Level : public GameController {
 public:
  void OnLevelStart() override {}
  void OnLevelFailed() override {}
  void OnLevelRestart() override {}
  void OnLevelRevive() override {}
  void OnLevelPaused() override {}
  void OnLevelResume() override {}
  void OnLevelComplete() override {}
};

/// A level with a scripted story: level start starts the story routine of
/// the story controller on the same object, task complete advances it.
class StoryLevel : public Level {
 public:
  Ref<LevelStoryController> storyController;

  void onEnable() override;
  void onDisable() override {}

  void OnLevelStart() override;
  void OnLevelFailed() override { Level::OnLevelFailed(); }
  void OnLevelRestart() override { Level::OnLevelRestart(); }
  void OnLevelRevive() override { Level::OnLevelRevive(); }
  void OnLevelPaused() override { Level::OnLevelPaused(); }
  void OnLevelResume() override { Level::OnLevelResume(); }
  void OnLevelComplete() override { Level::OnLevelComplete(); }
  void OnTaskComplete() override;
};

/// Shows the level object of the level being played (CurrentLevel) while
/// active, and hides all of them when it becomes inactive.
class LevelController : public GameController {
 public:
  std::vector<Ref<SceneObject>> Levels;  // one per level of the base, indexed like CurrentLevel

  void Startlevel();

  void onEnable() override { Startlevel(); }
  void onDisable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(LevelController::Levels)).op(VANTOR_OP(LevelController::Startlevel));
  }
};

}  // namespace vantor
