#include "ads/ads.h"

#include "platform/ui/ui.h"  // the coin screens' labels, complete for their registration

namespace vantor {

void registerAdsClasses(ClassRegistry& registry) {
  registry.add<AdManager>();
  registry.add<RewardManager>();
  registry.add<LikeAndRateGameScript>();
  registry.add<MarketingIconScript>();
  registry.add<VantorFreeTimeManager>();
  registry.add<FreeCashScript>();
  registry.add<CashStoreScript>();
}

}  // namespace vantor
