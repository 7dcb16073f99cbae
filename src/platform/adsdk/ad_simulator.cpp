/*
 * Builds both ad networks over one shared core and plays the viewer's banner taps, keeping only a
 * weak link to the tapped banner.
 */
#include "platform/adsdk/ad_simulator.h"

namespace vantor {

AdSimulator::AdSimulator(Engine& engine)
    : core_(std::make_shared<adsdk_detail::SimCore>(engine)),
      admob_(std::make_unique<admob::MobileAds>(core_)),
      kinema_(std::make_unique<kinema::KinemaAds>(core_)) {}

AdSimulator::~AdSimulator() = default;

bool AdSimulator::clickBanner(std::string_view adUnitId) {
  if (fullScreenAd()) return false;  // it covers the banners
  for (auto& b : admob_->displayedBanners())
    if (adUnitId.empty() || b->adUnitId() == adUnitId) {
      b->click();
      clicked_ = b;
      return true;
    }
  return false;
}

// The link is emptied before use, so one tap allows at most one return.
bool AdSimulator::returnFromAd() {
  auto b = std::exchange(clicked_, {}).lock();
  if (!b) return false;
  b->returnFromAd();
  return true;
}

}  // namespace vantor
