#pragma once
// HudMenuController: the in-level HUD, the root of a mission's screens. It
// shows the kill count, the ammunition and the level number, covers the
// view for the first half second of real time, and, when the mission
// outcome controller declares the end, switches to the level-complete
// screen 2 s of game time later or to the level-fail screen after 0.3 s.
// When the game goes out of the player's sight (Engine::appFocused) it
// switches to the pause screen, which stays up until the player resumes.
// Once the end is declared it switches nowhere else (the pause is refused),
// so no screen can stay open under the end screen.
// It is the missions' HUD screen (MissionHud). A melee weapon has no
// ammunition, so the ammo panel is hidden while one is held.

#include "screens/menu_controller.h"
#include "missions/mission_hud.h"
#include "platform/engine/field_name.h"
#include "platform/engine/routine.h"

namespace vantor {

class AmmoText;
class LoadingScreen;
class TextLabel;
class VantorGameController;

class HudMenuController : public IMenuController, public MissionHud {
 public:
  static constexpr float kCoverSeconds = 0.5f;     // real time
  static constexpr float kCompleteDelay = 2.0f;    // game time
  static constexpr float kFailDelay = 0.3f;        // game time

  Ref<IMenuController> LevelComplete;  // switched to when the level is won
  Ref<IMenuController> LevelFailed;    // switched to when the level is lost
  Ref<LoadingScreen> loading;          // not read
  Ref<TextLabel> totalEnemies;         // "killed/total"
  Ref<TextLabel> totalBullets;         // "in magazine/per magazine"
  Ref<TextLabel> CurrentLevelText;     // the level number
  Ref<VantorGameController> gameController;  // looked up when empty
  Ref<AmmoText> ammoText;                    // looked up when empty
  Ref<SceneObject> healthIncrementPopup_;    // shown by the health pick-up
  Ref<SceneObject> BGLoadingPanel;           // covers the mission while the HUD is away
  Ref<SceneObject> ammoPanel;                // the ammo read-out, hidden for a melee weapon

  void OnLevelComplete() override;
  void OnLevelFailed() override;
  void ActiveComplete() { SwitchNextMenu(LevelComplete.get()); }
  void ActiveFail() { SwitchNextMenu(LevelFailed.get()); }
  /// After the end is declared only the end screens are let through.
  void SwitchNextMenu(IMenuController* nextMenu) override;

  SceneObject* loadingPanel() const override { return BGLoadingPanel.get(); }
  SceneObject* healthIncrementPopup() const override { return healthIncrementPopup_.get(); }

  void onEnable() override;
  void onFrame() override;
  void onDisable() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    using H = HudMenuController;
    c.field(VANTOR_FIELD(H::LevelComplete))
        .field(VANTOR_FIELD(H::LevelFailed))
        .field(VANTOR_FIELD(H::loading))
        .field(VANTOR_FIELD(H::totalEnemies))
        .field(VANTOR_FIELD(H::totalBullets))
        .field(VANTOR_FIELD(H::CurrentLevelText))
        .field(VANTOR_FIELD(H::gameController))
        .field(VANTOR_FIELD(H::ammoText))
        .field("healthIncrementPopup", &H::healthIncrementPopup_)
        .field(VANTOR_FIELD(H::BGLoadingPanel))
        .field(VANTOR_FIELD(H::ammoPanel));
    c.op(VANTOR_OP(H::ActiveComplete)).op(VANTOR_OP(H::ActiveFail));
  }

 private:
  Routine HideCover();
  /// Switches to the pause screen (among LegalMenus) once.
  void pauseAway();
  int levelNo = 0;  // the 1-based level number last shown
  bool pauseAsked_ = false;  // the switch to the pause screen is under way
  bool ending_ = false;  // the outcome controller declared the end
};

}  // namespace vantor
