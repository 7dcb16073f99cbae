#pragma once
// FreeCashScript: the free-cash pop-up with a live coin counter. It lets
// time run while it shows.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class TextLabel;

class FreeCashScript : public Component {
 public:
  Ref<SceneObject> FreeCashPopup;
  Ref<TextLabel> TotalCoinsText;  // Coins, every frame

  void CloseFreeCashPopup();

  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(FreeCashScript::FreeCashPopup)).field(VANTOR_FIELD(FreeCashScript::TotalCoinsText));
    c.op(VANTOR_OP(FreeCashScript::CloseFreeCashPopup));
  }
};

}  // namespace vantor
