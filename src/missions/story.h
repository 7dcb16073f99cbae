#pragma once
// Story task sequences: a story controller runs a scripted routine when its
// story level starts, waits for the player to complete a task, then
// completes the level through the GameManager.

#include <string>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace vantor {

class Collider;
class FollowCamera;

/// The follow camera on the main camera's object (Engine::mainCamera), or nullptr.
FollowCamera* mainFollowCamera(Engine& engine);

/// Owns one story's routine. `Next` remembers a completed task until a
/// routine consumes it, so a task completed early still counts.
class LevelStoryController : public Component {
 public:
  bool Next = false;

  /// Starts TaskList() as a routine of this component (a second call runs a second one).
  void StartStory();
  virtual void NextTask() { Next = true; }
  /// The story routine; the base one waits 0.1 s of game time and ends.
  virtual Routine TaskList();

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(LevelStoryController::Next))
        .op(VANTOR_OP(LevelStoryController::StartStory))
        .op(VANTOR_OP(LevelStoryController::NextTask));
  }

 protected:
  /// Waits until a task is completed, then consumes it.
  Routine waitForTask();
};

/// Shows the jeep, points the follow camera at it, shows the HUD, and
/// completes the level once the task is done.
class Level1Story : public LevelStoryController {
 public:
  Ref<SceneObject> Jeep;
  Ref<SceneObject> startingPoint;  // configured, not read
  Ref<SceneObject> HUD;

  void onEnable() override;
  Routine TaskList() override;

  static void describe(auto& c) {
    LevelStoryController::describe(c);
    c.field(VANTOR_FIELD(Level1Story::Jeep))
        .field(VANTOR_FIELD(Level1Story::startingPoint))
        .field(VANTOR_FIELD(Level1Story::HUD));
  }

 private:
  Ref<FollowCamera> s;
};

/// Hides the jeep, then points the follow camera at it, and completes the
/// level once the task is done.
class Level2Story : public LevelStoryController {
 public:
  Ref<SceneObject> Jeep;
  Ref<SceneObject> TraillerTruck;  // configured, not read
  Ref<SceneObject> StaticTrailer;  // configured, not read
  Ref<SceneObject> Task1;          // configured, not read

  void onEnable() override;
  Routine TaskList() override;

  static void describe(auto& c) {
    LevelStoryController::describe(c);
    c.field(VANTOR_FIELD(Level2Story::Jeep))
        .field(VANTOR_FIELD(Level2Story::TraillerTruck))
        .field(VANTOR_FIELD(Level2Story::StaticTrailer))
        .field(VANTOR_FIELD(Level2Story::Task1));
  }

 private:
  Ref<FollowCamera> s;
};

/// A trigger volume that completes the task when an object tagged
/// `PlayerTag` enters it (every entry counts).
class TaskCompleteBroadCaster : public Component {
 public:
  std::string PlayerTag;

  void onTriggerEnter(Collider& other) override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(TaskCompleteBroadCaster::PlayerTag)); }
};

/// A trigger volume that sends level start, which starts the level's story,
/// the first time an object tagged `PlayerTag` enters it: a story that begins
/// when the player reaches a point. Placed around a start marker, it starts
/// the story as the mission begins.
class LevelStartBroadCaster : public Component {
 public:
  std::string PlayerTag;
  bool sent = false;  // level start was sent; later entries do nothing

  void onTriggerEnter(Collider& other) override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(LevelStartBroadCaster::PlayerTag)); }
};

}  // namespace vantor
