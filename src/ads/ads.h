#pragma once
// The ads and rewards subsystem in one include: its class registration.

#include "ads/ad_manager.h"
#include "ads/ad_types.h"
#include "ads/admob_adapter.h"
#include "ads/cash_store_script.h"
#include "ads/free_cash_script.h"
#include "ads/prompts.h"
#include "ads/reward_manager.h"
#include "ads/vantor_free_time_manager.h"
#include "platform/engine/registry.h"

namespace vantor {

/// Registers AdManager, RewardManager, LikeAndRateGameScript, MarketingIconScript and the
/// three coin screens (VantorFreeTimeManager, FreeCashScript, CashStoreScript).
void registerAdsClasses(ClassRegistry& registry);

}  // namespace vantor
