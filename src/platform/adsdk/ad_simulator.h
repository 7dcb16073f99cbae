#pragma once
// The simulated ad networks of one engine: the AdMob and Kinema SDKs over
// one SDK thread. It is an engine system, made on first use:
//
//   auto& ads = engine.system<AdSimulator>();
//   ads.configure(settings);          // before the first ad request
//   ads.admob().createBannerView(...);
//
// Once per frame (after the routines) it lets the SDK thread answer what is
// due; the answers run at step 1 of the next frame on the main thread.

#include <memory>
#include <optional>
#include <thread>

#include "platform/adsdk/ad_settings.h"
#include "platform/adsdk/admob.h"
#include "platform/adsdk/kinema.h"
#include "platform/adsdk/sim_core.h"
#include "platform/engine/engine.h"

namespace vantor {

class AdSimulator final : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Late, 20, "ad networks"};
  explicit AdSimulator(Engine& engine);
  ~AdSimulator() override;

  /// Sets how the networks behave from now on (and reseeds the fill draws).
  void configure(const AdSdkSettings& settings) { core_->configure(settings); }
  const AdSdkSettings& settings() const { return core_->settings(); }

  admob::MobileAds& admob() { return *admob_; }
  kinema::KinemaAds& kinema() { return *kinema_; }

  /// The full-screen ad on screen now, if any (for a front-end's overlay).
  const std::optional<FullScreenAd>& fullScreenAd() const { return core_->fullScreenAd(); }
  /// The viewer's close button (interstitial) or skip button (rewarded video).
  void closeFullScreenAd() { core_->closeFullScreenEarly(); }

  /// The SDK's own thread.
  std::thread::id threadId() const { return core_->threadId(); }
  std::size_t pendingAnswers() const { return core_->pendingJobs(); }

  void run() override { core_->advance(); }

 private:
  std::shared_ptr<adsdk_detail::SimCore> core_;
  std::unique_ptr<admob::MobileAds> admob_;
  std::unique_ptr<kinema::KinemaAds> kinema_;
};

}  // namespace vantor
