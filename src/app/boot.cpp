/*
 * Logs the component's message when it starts, with the active scene's name and the scene list's
 * size.
 */
#include "app/boot.h"

namespace vantor {

void BootInfo::onStart() {
  engine().log().info(message + " (scene \"" + engine().activeSceneName() + "\", " +
                      std::to_string(engine().sceneList().size()) + " scenes in the list)");
}

}  // namespace vantor
