/*
 * Loads the progress before requesting the menu scene, so its screens find DataCentre filled.
 */
#include "menus/splash.h"

#include "menus/scene_names.h"
#include "platform/engine/engine.h"
#include "progress/data_centre.h"

namespace vantor {

void Splash::onCreate() {
  DataCentre::Load();
  engine().loadScene(kMenuScene);
}

}  // namespace vantor
