#pragma once
// ModeSelection: the base selection. Opening it lifts the lock overlay of
// every unlocked base; its buttons choose the base for the level selection.

#include <string>
#include <vector>

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class ModeSelection : public IMenuController {
 public:
  int currentUnlockedBase = 0;          // not read
  std::vector<Ref<SceneObject>> Locks;  // the lock overlay of each base, indexed like UnlockBase
  std::string otherGameLink;            // another game's store page (RateUs)

  void Base01();
  void Base02();
  void Base03();
  /// Opens another game's store page; no sound.
  void RateUs();

  void onEnable() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(ModeSelection::currentUnlockedBase))
        .field(VANTOR_FIELD(ModeSelection::Locks))
        .field(VANTOR_FIELD(ModeSelection::otherGameLink));
    c.op(VANTOR_OP(ModeSelection::Base01))
        .op(VANTOR_OP(ModeSelection::Base02))
        .op(VANTOR_OP(ModeSelection::Base03))
        .op(VANTOR_OP(ModeSelection::RateUs));
  }
};

}  // namespace vantor
