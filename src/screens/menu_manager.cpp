#include "screens/menu_manager.h"

namespace vantor {

void MenuManager::SwitchNextMenu(IMenuController* currentMenu, IMenuController* nextMenu) {
  if (!currentMenu || !nextMenu) return;
  bool legal = false;
  for (const MenuLink& m : currentMenu->LegalMenus)
    if ((legal = m.sameClass(nextMenu))) break;
  if (!legal) return;
  // A switch asked for while another is pending replaces it: the screen that
  // was about to open does not, so it cannot end up open under the new top.
  stopRoutines("ActivateMenuWithDelay");
  // Likewise a sub-menu open over the asking screen (a tap beside it) goes,
  // or it would stay open with no way back from it.
  if (IMenuController* top = TopStack.get();
      top && top != currentMenu && top != nextMenu && IsSubMenu(top) && top->getPreviousMenu() == currentMenu) {
    top->Deactivate();
    top->IsFocus(false);
  }
  TopStack = nextMenu;
  nextMenu->setPreviousMenu(currentMenu);
  currentMenu->IsFocus(false);
  if (!IsSubMenu(nextMenu)) currentMenu->Deactivate();
  startRoutine(VANTOR_ROUTINE(ActivateMenuWithDelay(nextMenu)));
}

bool MenuManager::SwitchPreviousMenu(IMenuController* currentMenu) {
  if (!currentMenu) return false;
  IMenuController* previous = currentMenu->getPreviousMenu();
  if (!previous) return false;
  // Only the screen on top goes back: under an open sub-menu, the screen
  // beneath hears the back key too and must stay.
  if (!TopStack.sameClass(currentMenu)) return false;
  stopRoutines("ActivateMenuWithDelay");  // the last switch asked for wins
  TopStack = previous;
  currentMenu->Deactivate();
  currentMenu->IsFocus(false);
  startRoutine(VANTOR_ROUTINE(ActivateMenuWithDelay(previous)));
  return true;
}

bool MenuManager::IsSubMenu(IMenuController* next) const {
  for (const MenuLink& m : SubMenus)
    if (m.sameClass(next)) return true;
  return false;
}

Routine MenuManager::ActivateMenuWithDelay(Ref<IMenuController> nextMenu) {
  co_await realSeconds(SwitchMenuDelay);
  // The screen's scene may have been unloaded meanwhile.
  if (IMenuController* m = nextMenu.get()) {
    m->Activate();
    m->IsFocus(true);
  }
}

void MenuManager::LoadScene(const std::string& levelName) { startRoutine(VANTOR_ROUTINE(LoadAsyncScene(levelName))); }

void MenuManager::LoadScene(int levelNo) { startRoutine(VANTOR_ROUTINE(LoadAsyncScene(levelNo))); }

void MenuManager::OnSceneLoading() {
  if (IMenuController* s = LoadingScreen.get()) s->Activate();
}

void MenuManager::OnSceneLoaded() {
  if (IMenuController* s = LoadingScreen.get()) s->Deactivate();
}

void MenuManager::OnInitialize() {
  if (IMenuController* s = TopStack.get()) s->Activate();
}

Routine MenuManager::LoadAsyncScene(std::string levelName) {
  OnSceneLoading();
  std::shared_ptr<AsyncLoad> load = engine().loadSceneAsync(levelName);
  covered_ = load;
  while (!load->isDone()) co_await nextFrame();
  OnSceneLoaded();
}

Routine MenuManager::LoadAsyncScene(int levelNo) {
  OnSceneLoading();
  op = engine().loadSceneAsync(levelNo);
  covered_ = op;
  // Polls the member: a second load by index started meanwhile is the one
  // both routines wait for.
  while (!op->isDone()) co_await nextFrame();
  OnSceneLoaded();
}

}  // namespace vantor
