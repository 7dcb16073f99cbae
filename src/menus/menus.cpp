/*
 * Hands the menu, screen and tutorial component classes to the ClassRegistry it is given, one add
 * per class. A class added to this list also needs its header in menus.h and the full types of its
 * fields included here.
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
  r.add<IMenuController>();
  r.add<MenuManager>();
  r.add<Splash>();
  r.add<SoldierMainMenu>();
  r.add<MainController_Star>();
  r.add<ModeSelection>();
  r.add<LevelSelectionController>();
  r.add<EpisodeSelectionController>();
  r.add<LoadingScreen>();
  r.add<ExitMenuController>();
  r.add<WeaponSelectionController>();
  r.add<HudMenuController>();
  r.add<PauseMenuController>();
  r.add<LevelCompleteScript>();
  r.add<LevelFailController>();
  r.add<LevelCompleteController>();
  r.add<SettingsMenuController>();
  r.add<ControlsPage>();
  r.add<ChoiceSelector>();
  r.add<TutorialScript>();
  r.add<TutorialPointer>();
  // Adds no fields or methods to Component, so the type itself is all there is to register.
  r.add<TutorialHUDScript>();
  r.add<BGSetting>();
}

}  // namespace vantor
