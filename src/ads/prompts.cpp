/*
 * Runs the like and rate popups from shared saved flags and a counter, and shows the marketing
 * icons when the ad manager's time check allows it. Unset object references are skipped.
 */
#include "ads/prompts.h"

#include <limits>

#include "ads/ad_manager.h"
#include "platform/engine/engine.h"
#include "progress/data_centre.h"

namespace vantor {

namespace {
void setActive(const Ref<SceneObject>& o, bool active) {
  if (SceneObject* p = o.get()) p->setActive(active);
}
}  // namespace

void LikeAndRateGameScript::onEnable() {
  int& counter = DataCentre::LIKEGAMECOUNTER;
  if (counter < std::numeric_limits<int>::max()) ++counter;  // grows, but never wraps
  // Shows on counts 1, 3, 6, 9 and so on while no like is stored. The clearing on every fifth
  // count comes after this test, so a like given earlier and cleared at count 5 brings the popup
  // back at 6, not at 5.
  if (!DataCentre::LIKEGAME && (counter == 1 || counter % 3 == 0)) setActive(likePopup, true);
  if (counter % 5 == 0) {
    DataCentre::LIKEGAME = false;
    DataCentre::RATEGAME = false;
    DataCentre::Save();
  }
}

void LikeAndRateGameScript::LikeYesButton() {
  DataCentre::LIKEGAME = true;
  DataCentre::Save();
  setActive(likePopup, false);
  setActive(ratePopup, true);
}

void LikeAndRateGameScript::LikeNoButton() { setActive(likePopup, false); }

void LikeAndRateGameScript::RateYesButton() {
  DataCentre::RATEGAME = true;
  DataCentre::Save();
  setActive(ratePopup, false);
  engine().openLink(storeLink);
}

void LikeAndRateGameScript::RateNoButton() {
  DataCentre::RATEGAME = false;
  DataCentre::LIKEGAME = false;
  setActive(ratePopup, false);
  DataCentre::Save();
}

void MarketingIconScript::onStart() {
  for (auto& icon : marketingICONS) setActive(icon, false);
  AdManager* ads = AdManager::Instance(engine());
  if (ads && ads->ShowAdsForTimeCheck())
    for (auto& icon : marketingICONS) setActive(icon, true);
}

}  // namespace vantor
