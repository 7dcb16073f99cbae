/*
 * Passes a screen's switch requests to the MenuManager, and turns screen links into object paths
 * and back for scene files. Each link pairs a reference with the screen's class, so it can still
 * be matched once the screen is gone.
 */
#include "screens/menu_controller.h"

#include "screens/menu_manager.h"
#include "missions/effects.h"
#include "platform/engine/registry.h"
#include "platform/input/input.h"

namespace vantor {

MenuLink::MenuLink(IMenuController* screen) : screen_(screen) {
  // Dereferencing gives the class of the actual object, not IMenuController; a null screen leaves
  // typeid(void), which means unlinked.
  if (screen) class_ = typeid(*screen);
}

bool MenuLink::sameClass(const IMenuController* screen) const {
  return screen && linked() && std::type_index(typeid(*screen)) == class_;
}

// Pure virtual, yet derived destructors call it, so it needs a body.
IMenuController::~IMenuController() = default;

void IMenuController::SwitchNextMenu(IMenuController* nextMenu) {
  if (MenuManager* m = MenuManager::Instance()) m->SwitchNextMenu(this, nextMenu);
  playEffect(SoundType::ButtonClick);
}

void IMenuController::SwitchPreviousMenu() {
  if (MenuManager* m = MenuManager::Instance()) (void)m->SwitchPreviousMenu(this);
  playEffect(SoundType::ButtonClick);
}

void IMenuController::onFrame() {
  if (Input::of(engine()).getKeyDown(Key::Escape)) SwitchPreviousMenu();
}

void FieldCodec<MenuLink>::read(MenuLink& f, const Value& v, LoadContext& ctx) {
  if (v.isNull()) {
    f = MenuLink{};
    return;
  }
  if (!v.isString()) throwSceneError("expected an object path, got " + describeValue(v));
  ctx.link(v.asString(), [&f, path = v.asString()](SceneObject& o) {
    IMenuController* screen = o.getComponent<IMenuController>();
    if (!screen) throwSceneError("object '" + path + "' has no screen");
    f = MenuLink(screen);
  });
}

Value FieldCodec<MenuLink>::write(const MenuLink& f, WriteContext& ctx) {
  const IMenuController* screen = f.get();
  if (!screen) return Value();
  // True when read's getComponent lookup on that object would find this same screen.
  auto isFirst = [](const Component& x) { return x.object().getComponent<IMenuController>() == &x; };
  return Value(componentPath(*screen, isFirst, typeid(IMenuController), ctx));
}

}  // namespace vantor
