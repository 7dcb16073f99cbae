/*
 * Lets time run at normal speed once the pop-up starts, copies the coin balance into its label
 * every frame and hides the pop-up on request.
 */
#include "ads/free_cash_script.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "progress/data_centre.h"

namespace vantor {

void FreeCashScript::onStart() { engine().setTimeScale(1); }

void FreeCashScript::onFrame() {
  if (TextLabel* t = TotalCoinsText.get()) t->text = std::to_string(DataCentre::Coins);
}

void FreeCashScript::CloseFreeCashPopup() {
  if (SceneObject* p = FreeCashPopup.get()) p->setActive(false);
}

}  // namespace vantor
