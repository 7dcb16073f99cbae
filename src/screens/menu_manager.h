#pragma once
// MenuManager: the one persistent navigator of the screens. It decides
// whether a requested switch is allowed (by the screens' classes), remembers
// which screen is on top, activates the next screen after SwitchMenuDelay
// seconds of real time (so a frozen game, time scale 0, does not hold it up),
// and loads scenes asynchronously behind the loading screen.
//
// Its screen links outlive the screens of a scene that is gone; because the
// tests are by class, they go on working with the new scene's screens.

#include <memory>
#include <string>
#include <vector>

#include "screens/menu_controller.h"
#include "platform/engine/singleton.h"
#include "platform/engine/engine.h"
#include "platform/engine/routine.h"

namespace vantor {

class MenuManager : public Singleton<MenuManager> {
 public:
  std::vector<MenuLink> MenuControllers;  // every screen; nothing reads it
  std::vector<MenuLink> SubMenus;         // screens that open over the current one
  Ref<IMenuController> LoadingScreen;     // shown while a scene loads; lives with the manager
  float SwitchMenuDelay = 0;              // real seconds between a switch and the new screen
  MenuLink TopStack;                      // the screen on top; configured: the first screen
  std::shared_ptr<AsyncLoad> op;          // the pending load by scene index

  /// Forward switch: allowed when `nextMenu`'s class is among the current
  /// screen's LegalMenus. Hides the current screen (unless the next one is a
  /// sub-menu) and activates the next after the delay. It replaces a switch
  /// still pending, and closes a sub-menu open over the current screen.
  void SwitchNextMenu(IMenuController* currentMenu, IMenuController* nextMenu);
  /// Back switch along the current screen's previous link; true when it happened.
  bool SwitchPreviousMenu(IMenuController* currentMenu);
  /// Loads a scene by name, or by build index, behind the loading screen.
  void LoadScene(const std::string& levelName);
  void LoadScene(int levelNo);
  void OnSceneLoading();
  void OnSceneLoaded();
  /// Shows the configured first screen; the game itself never calls it.
  void OnInitialize();

  /// How far the load behind the loading screen has come, 0 to 1, as the engine reports it.
  float loadProgress() const { return covered_ ? covered_->progress() : 0.0f; }

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(MenuManager::MenuControllers))
        .field(VANTOR_FIELD(MenuManager::SubMenus))
        .field(VANTOR_FIELD(MenuManager::LoadingScreen))
        .field(VANTOR_FIELD(MenuManager::SwitchMenuDelay))
        .field(VANTOR_FIELD(MenuManager::TopStack));
    c.op("LoadScene", &MenuManager::LoadSceneByName)
        .op(VANTOR_OP(MenuManager::LoadSceneByIndex))
        .op(VANTOR_OP(MenuManager::OnSceneLoading))
        .op(VANTOR_OP(MenuManager::OnSceneLoaded))
        .op(VANTOR_OP(MenuManager::OnInitialize));
  }

 private:
  bool IsSubMenu(IMenuController* next) const;
  Routine ActivateMenuWithDelay(Ref<IMenuController> nextMenu);
  Routine LoadAsyncScene(std::string levelName);
  Routine LoadAsyncScene(int levelNo);
  void LoadSceneByName(std::string levelName) { LoadScene(levelName); }
  void LoadSceneByIndex(int levelNo) { LoadScene(levelNo); }

  std::shared_ptr<AsyncLoad> covered_;  // the load the loading screen stands for
};

}  // namespace vantor
