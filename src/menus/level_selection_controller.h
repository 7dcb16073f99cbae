#pragma once
// LevelSelectionController: the ten levels of the chosen base. Opening it
// shows that base's panel and lifts the lock overlay of every unlocked
// level of all three bases; a level button starts the mission scene of the
// base behind the loading screen. Only the overlays stand between the
// player and a locked level: LoadLevel checks nothing.

#include <array>
#include <vector>

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class TextLabel;

class LevelSelectionController : public IMenuController {
 public:
  int currentUnlockedLevel = 0;         // not read
  std::vector<Ref<SceneObject>> Locks;  // not read
  Ref<SceneObject> Base01Panel, Base02Panel, Base03Panel;  // the level panels of the bases
  // The lock overlay of each level of a base, indexed by level index 0 to 9.
  std::vector<Ref<SceneObject>> LocksBase01, LocksBase02, LocksBase03;
  Ref<TextLabel> totalcoins;     // Coins
  Ref<TextLabel> shootingscore;  // SCORE

  /// Starts level `levelNumber` (1 to 10) of the chosen base.
  void LoadLevel(int levelNumber);
  void RateUs() {}

  void onEnable() override;
  void onPhysicsStep() override;
  void onDisable() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(LevelSelectionController::currentUnlockedLevel))
        .field(VANTOR_FIELD(LevelSelectionController::Locks))
        .field(VANTOR_FIELD(LevelSelectionController::Base01Panel))
        .field(VANTOR_FIELD(LevelSelectionController::Base02Panel))
        .field(VANTOR_FIELD(LevelSelectionController::Base03Panel))
        .field(VANTOR_FIELD(LevelSelectionController::LocksBase01))
        .field(VANTOR_FIELD(LevelSelectionController::LocksBase02))
        .field(VANTOR_FIELD(LevelSelectionController::LocksBase03))
        .field(VANTOR_FIELD(LevelSelectionController::totalcoins))
        .field(VANTOR_FIELD(LevelSelectionController::shootingscore));
    c.op(VANTOR_OP(LevelSelectionController::LoadLevel)).op(VANTOR_OP(LevelSelectionController::RateUs));
  }
};

}  // namespace vantor
