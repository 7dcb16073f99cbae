#pragma once
// IMenuController: the base of every screen. A screen is the component on
// its screen's root object; it shows by activating that object and hides by
// deactivating it. Buttons call SwitchNextMenu with the target screen, or
// SwitchPreviousMenu, and the persistent MenuManager decides whether the
// switch is allowed and activates the next screen after a short real-time
// delay. Every screen is a level-event listener too.
//
// MenuLink is how the navigation refers to screens: it remembers the
// screen's class, because switches are judged by class alone and must keep
// working after a scene reload has replaced the screens with new ones.

#include <typeindex>
#include <vector>

#include "missions/level_events.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/ref.h"

namespace vantor {

class IMenuController;

/// A link to a screen that keeps the screen's exact class after the screen is gone.
class MenuLink {
 public:
  MenuLink() = default;
  MenuLink(IMenuController* screen);  // NOLINT: implicit, like a pointer

  /// The screen, or nullptr once its object was destroyed.
  IMenuController* get() const { return screen_.get(); }
  /// True when a screen was linked (even one that is gone by now).
  bool linked() const { return class_ != typeid(void); }
  /// True when `screen` has exactly the linked screen's class (a subclass does not match).
  bool sameClass(const IMenuController* screen) const;

 private:
  Ref<IMenuController> screen_;
  std::type_index class_ = typeid(void);
};

class IMenuController : public GameController {
 public:
  ~IMenuController() override = 0;  // abstract: every screen is a class of its own

  /// The screens this screen may switch to; only their classes matter.
  std::vector<MenuLink> LegalMenus;

  virtual void setPreviousMenu(IMenuController* prevMenu) { previousMenu = prevMenu; }
  virtual IMenuController* getPreviousMenu() { return previousMenu.get(); }
  /// Shows the screen: its work on becoming active runs now.
  virtual void Activate() { object().setActive(true); }
  virtual void Deactivate() { object().setActive(false); }
  /// Asks the menu manager for a forward switch, then clicks (allowed or not).
  virtual void SwitchNextMenu(IMenuController* nextMenu);
  /// Asks the menu manager for a back switch, then clicks (allowed or not).
  virtual void SwitchPreviousMenu();
  /// False when the screen gives up the top, true once it is the new top.
  virtual void IsFocus(bool /*focus*/) {}
  /// The back key (Escape, the phone's back button) goes back.
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(IMenuController::LegalMenus));
    c.op(VANTOR_OP(IMenuController::Activate))
        .op(VANTOR_OP(IMenuController::Deactivate))
        .op(VANTOR_OP(IMenuController::SwitchNextMenu))
        .op(VANTOR_OP(IMenuController::SwitchPreviousMenu));
  }

 private:
  Ref<IMenuController> previousMenu;  // the screen to return to
};

/// In scene files a screen link is the path of the screen's object.
template <>
struct FieldCodec<MenuLink> {
  static void read(MenuLink& f, const Value& v, LoadContext& ctx);
  /// A screen that is gone writes as no screen.
  static Value write(const MenuLink& f, WriteContext& ctx);
};

}  // namespace vantor
