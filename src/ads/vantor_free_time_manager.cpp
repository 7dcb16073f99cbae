#include "ads/vantor_free_time_manager.h"

#include "platform/engine/engine.h"

namespace vantor {

void VantorFreeTimeManager::onEnable() { engine().setTimeScale(0); }

void VantorFreeTimeManager::SkipButton() {
  engine().setTimeScale(0);
  object().setActive(false);
  SwitchNextMenu(levelfailController.get());
  // The fail screen is on top by now, so this back switch is refused; it
  // still clicks.
  SwitchPreviousMenu();
}

}  // namespace vantor
