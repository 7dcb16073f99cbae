/*
 * Adds the component classes of the ads and rewards subsystem to the class registry, each under a
 * string that matches its C++ class name.
 */
#include "ads/ads.h"

#include "platform/ui/ui.h"  // the coin screens' labels, complete for their registration

namespace vantor {

void registerAdsClasses(ClassRegistry& registry) {
  registry.add<AdManager>("AdManager");
  registry.add<RewardManager>("RewardManager");
  registry.add<LikeAndRateGameScript>("LikeAndRateGameScript");
  registry.add<MarketingIconScript>("MarketingIconScript");
  registry.add<VantorFreeTimeManager>("VantorFreeTimeManager");
  registry.add<FreeCashScript>("FreeCashScript");
  registry.add<CashStoreScript>("CashStoreScript");
}

}  // namespace vantor
