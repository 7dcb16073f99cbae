#include "platform/adsdk/ad_simulator.h"

namespace vantor {

AdSimulator::AdSimulator(Engine& engine)
    : core_(std::make_shared<adsdk_detail::SimCore>(engine)),
      admob_(std::make_unique<admob::MobileAds>(core_)),
      kinema_(std::make_unique<kinema::KinemaAds>(core_)) {}

AdSimulator::~AdSimulator() = default;

}  // namespace vantor
