#pragma once
// The menus and screens subsystem in one include, and its class registration.

#include "menus/bg_setting.h"
#include "menus/choice_selector.h"
#include "menus/controls_page.h"
#include "menus/episode_selection_controller.h"
#include "menus/exit_menu_controller.h"
#include "menus/hud_menu_controller.h"
#include "menus/level_complete_controller.h"
#include "menus/level_complete_script.h"
#include "menus/level_fail_controller.h"
#include "menus/level_selection_controller.h"
#include "menus/loading_screen.h"
#include "menus/main_controller_star.h"
#include "screens/menu_controller.h"
#include "screens/menu_manager.h"
#include "menus/mode_selection.h"
#include "menus/pause_menu_controller.h"
#include "menus/settings_menu_controller.h"
#include "menus/soldier_main_menu.h"
#include "menus/splash.h"
#include "menus/tutorial_hud_script.h"
#include "menus/tutorial_pointer.h"
#include "menus/tutorial_script.h"
#include "menus/weapon_selection_controller.h"
#include "platform/engine/registry.h"

namespace vantor {

/// Registers every menus component class under its class name.
void registerMenusClasses(ClassRegistry& registry);

}  // namespace vantor
