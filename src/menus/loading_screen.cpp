#include "menus/loading_screen.h"

#include <algorithm>

#include "screens/menu_manager.h"
#include "menus/screen_helpers.h"

namespace vantor {

void LoadingScreen::onCreate() { engine().setSleepTimeout(kNeverSleep); }

void LoadingScreen::onEnable() { setFill(loadingSprite, 0); }

void LoadingScreen::onFrame() {
  // A bar left at 0 would look stuck; it follows the load instead, and never
  // runs backwards.
  Image* bar = loadingSprite.get();
  MenuManager* m = MenuManager::Instance();
  if (bar && m) bar->fillAmount = std::max(bar->fillAmount, m->loadProgress());
}

}  // namespace vantor
