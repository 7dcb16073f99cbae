#pragma once
// CashStoreScript: the coin-store screen with a live coin counter. The back
// key does nothing here; its way back is a button.

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class TextLabel;

class CashStoreScript : public IMenuController {
 public:
  Ref<TextLabel> TotalCoinsText;  // Coins, every frame

  void onFrame() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(CashStoreScript::TotalCoinsText));
  }
};

}  // namespace vantor
