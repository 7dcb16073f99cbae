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
//
// While a full-screen ad is up it holds the game, as a phone pauses the game
// behind an ad (unless the settings say otherwise): the engine runs held
// frames, in which the real clock goes on, the SDK's events still arrive at
// step 1 (as a phone's SDK calls the game while its frames stand still), the
// viewer's input and the drawing go on, and nothing else runs: no game time
// passes, whatever the time scale, and no physics, starts, frame callbacks,
// routines (not even real-time ones), delayed calls or end of frame. The time
// scale is never touched: a value the game sets meanwhile (a reward that
// resumes time) holds once the game runs again. The frame that closes the ad
// is a game frame again, so the game sees the close and the reward at once.
//
// The viewer's hands (scripts, the desktop front-end) act through the
// operations under "the viewer".

#include <memory>
#include <optional>
#include <string_view>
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

  /// Sets how the networks behave from now on (reseeds the draws, restarts the result lists).
  void configure(const AdSdkSettings& settings) { core_->configure(settings); }
  const AdSdkSettings& settings() const { return core_->settings(); }

  admob::MobileAds& admob() { return *admob_; }
  kinema::KinemaAds& kinema() { return *kinema_; }

  /// The full-screen ad on screen now, if any (for a front-end's overlay).
  const std::optional<FullScreenAd>& fullScreenAd() const { return core_->fullScreenAd(); }

  // ---- the viewer --------------------------------------------------------------
  /// The close button (interstitial) or skip button (video) of the full-screen ad.
  void closeFullScreenAd() { core_->closeFullScreenEarly(); }
  /// Taps the full-screen ad (an interstitial takes taps: it leaves the
  /// application). False when none is up or it takes no taps.
  bool clickFullScreenAd() { return core_->clickFullScreen(); }
  /// Taps a banner on screen: the one of that ad unit, or (empty) the first
  /// shown. False when there is none.
  bool clickBanner(std::string_view adUnitId = {});
  /// Comes back from the page the last banner tap opened (its closed event).
  /// False when no banner was tapped.
  bool returnFromAd();

  /// The SDK's own thread.
  std::thread::id threadId() const { return core_->threadId(); }
  std::size_t pendingAnswers() const { return core_->pendingJobs(); }

  bool holdsGame() const override { return core_->holdsGame(); }
  void run() override { core_->advance(); }

 private:
  std::shared_ptr<adsdk_detail::SimCore> core_;
  std::unique_ptr<admob::MobileAds> admob_;
  std::unique_ptr<kinema::KinemaAds> kinema_;
  std::weak_ptr<admob::BannerView> clicked_;
};

}  // namespace vantor
