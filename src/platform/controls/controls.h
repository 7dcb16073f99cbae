#pragma once
// The player's controls in one include, and their class registration: the
// on-screen touch controls, the look settings, and what the devices share.

#include "platform/controls/look_settings.h"
#include "platform/controls/player_controls.h"
#include "platform/controls/touch_button.h"
#include "platform/controls/touch_controls.h"
#include "platform/controls/touch_layout_editor.h"
#include "platform/controls/touch_look_area.h"
#include "platform/controls/touch_stick.h"
#include "platform/engine/registry.h"

namespace vantor {

/// Registers "TouchControls", "TouchStick", "TouchLookArea", "TouchButton" and "TouchLayoutEditor".
void registerControlsClasses(ClassRegistry& registry);

}  // namespace vantor
