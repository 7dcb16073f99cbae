/*
 * Writes the shared coin balance into the store screen's label on each frame.
 */
#include "ads/cash_store_script.h"

#include <string>

#include "platform/ui/ui.h"
#include "progress/data_centre.h"

namespace vantor {

void CashStoreScript::onFrame() {
  if (TextLabel* t = TotalCoinsText.get()) t->text = std::to_string(DataCentre::Coins);
}

}  // namespace vantor
