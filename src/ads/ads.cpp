#include "ads/ads.h"

namespace vantor {

void registerAdsClasses(ClassRegistry& registry) {
  registry.add<AdManager>("AdManager");
  registry.add<RewardManager>("RewardManager");
  registry.add<LikeAndRateGameScript>("LikeAndRateGameScript");
  registry.add<MarketingIconScript>("MarketingIconScript");
}

}  // namespace vantor
