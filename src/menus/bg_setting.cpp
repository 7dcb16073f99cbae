/*
 * Compares scene names every frame, so it needs no scene-change notification.
 */
#include "menus/bg_setting.h"

#include "menus/scene_names.h"
#include "menus/screen_helpers.h"

namespace vantor {

void BGSetting::onFrame() { setActive(LoadingBGPanel, engine().activeSceneName() == kMenuScene); }

}  // namespace vantor
