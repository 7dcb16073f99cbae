/*
 * Fills a ClassRegistry with the menu components, pairing each type with the string it is
 * registered under. The string is separate from the type, so renaming a class leaves the
 * registered name as it was until the string is edited too. A new component needs its own line
 * here as well as its include. The menu headers only forward declare types such as Slider,
 * ClipPlayer and PlayerInput.
 */
#include "menus/menus.h"

// The classes' field types, complete for their registration.
#include "missions/vantor_game_controller.h"
#include "platform/anim/anim.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/readouts.h"
#include "platform/ui/ui.h"

namespace vantor {

void registerMenusClasses(ClassRegistry& r) {
  r.add<IMenuController>("IMenuController");
  r.add<MenuManager>("MenuManager");
  r.add<Splash>("Splash");
  r.add<SoldierMainMenu>("SoldierMainMenu");
  r.add<MainController_Star>("MainController_Star");
  r.add<ModeSelection>("ModeSelection");
  r.add<LevelSelectionController>("LevelSelectionController");
  r.add<EpisodeSelectionController>("EpisodeSelectionController");
  r.add<LoadingScreen>("LoadingScreen");
  r.add<ExitMenuController>("ExitMenuController");
  r.add<WeaponSelectionController>("WeaponSelectionController");
  r.add<HudMenuController>("HudMenuController");
  r.add<PauseMenuController>("PauseMenuController");
  r.add<LevelCompleteScript>("LevelCompleteScript");
  r.add<LevelFailController>("LevelFailController");
  r.add<LevelCompleteController>("LevelCompleteController");
  r.add<SettingsMenuController>("SettingsMenuController");
  r.add<TutorialScript>("TutorialScript");
  r.add<TutorialHUDScript>("TutorialHUDScript");
  r.add<BGSetting>("BGSetting");
}

}  // namespace vantor
