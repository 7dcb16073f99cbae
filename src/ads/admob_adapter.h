#pragma once
// AdMob: the small adapter through which the ad manager uses the AdMob SDK
// for banners and the interstitial. It builds the ad requests, creates the
// banner views and the interstitial, logs every event, shows the interstitial
// on request and reloads it after each close and, up to a limit, after each
// failed load. The ad manager owns exactly one; the rewarded video is the
// manager's own business.

#include <memory>
#include <string>

#include "platform/adsdk/admob.h"

namespace vantor {

class Log;

class AdMob {
 public:
  AdMob(admob::MobileAds& sdk, Log& log) : sdk_(sdk), log_(log) {}
  ~AdMob();
  AdMob(const AdMob&) = delete;  // the SDK's handlers point at this object
  AdMob& operator=(const AdMob&) = delete;

  /// Failed interstitial loads that are retried at once; the next one stops it.
  static constexpr int kInterstitialRetries = 20;

  std::shared_ptr<admob::BannerView> bannerView;           // main banner, made once
  std::shared_ptr<admob::BannerView> bannerView02;         // second banner, new at every request
  std::shared_ptr<admob::BannerView> bannerViewRectangle;  // rectangle, new at every request
  std::shared_ptr<admob::InterstitialAd> interstitial;
  std::string interstitialID;              // remembered for reloads
  bool interstitialShowed = false;         // the current interstitial was shown
  bool interstitialStopped = false;        // too many failed loads: no more for this run
  int interstitialFailedCounter = 0;       // failed loads in this run, never reset

  /// A request with the one extra every load carries: "color_bg" = "9B30FF".
  admob::AdRequest createAdRequest() const;

  /// The main banner, with its event handlers.
  void RequestBanner(const std::string& adUnitId, admob::AdSize size, admob::AdPosition position);
  /// A new second banner or rectangle (no handlers), replacing the earlier one.
  void RequestBanner02(const std::string& adUnitId, admob::AdSize size, admob::AdPosition position);
  void RequestBannerRectangle(const std::string& adUnitId, admob::AdSize size, admob::AdPosition position);

  void RequestInterstitial(const std::string& adUnitId);
  /// True when the SDK was asked to show a loaded interstitial.
  bool ShowInterstitial();
  /// Drops the current interstitial and loads a new one.
  void ReinitializeIterstitial();

  // Main banner events.
  void HandleAdLoaded();
  void HandleAdFailedToLoad(const admob::AdFailedToLoadEventArgs& args);
  void HandleAdOpened();
  void HandleAdClosing();
  void HandleAdClosed();
  void HandleAdLeftApplication();
  // Interstitial events.
  void HandleInterstitialLoaded();
  void HandleInterstitialFailedToLoad(const admob::AdFailedToLoadEventArgs& args);
  void HandleInterstitialOpened();
  void HandleInterstitialClosing();
  void HandleInterstitialClosed();
  void HandleInterstitialLeftApplication();

 private:
  std::shared_ptr<admob::BannerView> replaceBanner(std::shared_ptr<admob::BannerView>& slot, const std::string& id,
                                                   admob::AdSize size, admob::AdPosition position);
  admob::MobileAds& sdk_;
  Log& log_;
};

}  // namespace vantor
