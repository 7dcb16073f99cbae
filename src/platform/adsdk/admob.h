#pragma once
// The simulated AdMob SDK: ad requests, banner views, interstitials and the
// single rewarded-video object, with their events. Loads take the configured
// latency of their kind and are filled at its configured rate (ad_settings.h);
// a load without an ad unit id is refused, as the real network refuses it.
// Every call is made on the main thread, and every event is raised there, at
// step 1 of a frame (see sim_core.h for how the answers travel).
//
// Ads are shared objects, as in a real mobile SDK: whoever creates one holds
// it, and the SDK only keeps weak references, so an ad that nobody holds any
// more raises nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/adsdk/ad_event.h"

namespace vantor {
namespace adsdk_detail {
class SimCore;
}

namespace admob {

/// What the SDK's objects share: the simulator and the SDK's records.
struct SdkState;

/// The failure message of a load whose ad unit id is empty (an invalid request).
inline constexpr const char* kMissingAdUnitIdMessage = "Invalid request: missing ad unit ID.";

/// Where a banner sits on the screen.
enum class AdPosition : std::int32_t { Top = 0, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// A banner size in density-independent pixels; width -1 spans the screen.
struct AdSize {
  int width = 0;
  int height = 0;
  std::string_view name;
  bool operator==(const AdSize& o) const { return width == o.width && height == o.height; }

  static const AdSize Banner;           // 320 x 50
  static const AdSize MediumRectangle;  // 300 x 250
  static const AdSize IABBanner;        // 468 x 60
  static const AdSize Leaderboard;      // 728 x 90
  static const AdSize SmartBanner;      // screen width x 50
};

/// One ad request: targeting extras as key/value pairs, in the order added.
class AdRequest {
 public:
  class Builder {
   public:
    Builder& addExtra(std::string key, std::string value) {
      extras_.emplace_back(std::move(key), std::move(value));
      return *this;
    }
    AdRequest build() const { return AdRequest(extras_); }

   private:
    std::vector<std::pair<std::string, std::string>> extras_;
  };
  AdRequest() = default;
  const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }

 private:
  explicit AdRequest(std::vector<std::pair<std::string, std::string>> e) : extras_(std::move(e)) {}
  std::vector<std::pair<std::string, std::string>> extras_;
};

struct AdFailedToLoadEventArgs {
  std::string message;
  /// The event data's own text form.
  std::string toString() const { return "AdFailedToLoadEventArgs(message: " + message + ")"; }
};

/// What a finished rewarded video earns, as configured for the ad unit.
struct Reward {
  std::string type = "Reward";
  double amount = 1;
};

/// Every request the SDK was asked to load, for tests and the overlay.
struct RequestRecord {
  enum class Kind : std::uint8_t { Banner, Interstitial, RewardedVideo };
  Kind kind;
  std::string adUnitId;
  AdRequest request;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  const std::string& adUnitId() const { return adUnitId_; }
  const AdSize& size() const { return size_; }
  AdPosition position() const { return position_; }

  /// Starts loading; a banner may load again to refresh its ad.
  void loadAd(const AdRequest& request);
  /// Asks for the banner to be on screen; it appears once an ad has loaded.
  void show() { visible_ = true; }
  void hide() { visible_ = false; }
  /// Takes it off the screen for good; it raises nothing more.
  void destroy();

  bool isLoaded() const { return loaded_; }
  bool isVisible() const { return visible_; }
  /// On screen: shown, loaded and not destroyed.
  bool isDisplayed() const { return visible_ && loaded_ && !destroyed_; }
  bool isDestroyed() const { return destroyed_; }
  int loadCount() const { return loads_; }

  /// The viewer taps the banner (front-end): opening, then leaving the application.
  void click();
  /// The viewer comes back from the banner's landing page (front-end): closed.
  void returnFromAd();

  AdEvent<> onAdLoaded;
  AdEvent<const AdFailedToLoadEventArgs&> onAdFailedToLoad;
  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;
  AdEvent<> onAdLeavingApplication;

  BannerView(std::weak_ptr<SdkState> sdk, std::string adUnitId, AdSize size, AdPosition position);

 private:
  std::weak_ptr<SdkState> sdk_;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false, visible_ = false, destroyed_ = false;
  int loads_ = 0;
  std::uint64_t generation_ = 0;  // a newer load supersedes an older one
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  enum class State : std::uint8_t { Idle, Loading, Loaded, Showing, Closed, Failed, Destroyed };

  const std::string& adUnitId() const { return adUnitId_; }
  /// Starts loading; ignored unless the ad is idle (each interstitial loads once).
  void loadAd(const AdRequest& request);
  bool isLoaded() const { return state_ == State::Loaded; }
  /// Shows a loaded ad full-screen: opening at once, closed when it ends.
  /// Ignored when not loaded. While another full-screen ad is up it waits,
  /// and comes up once that one has ended.
  void show();
  /// Releases it; it raises nothing more.
  void destroy();
  State state() const { return state_; }
  /// The viewer taps the ad on screen (front-end): leaving the application.
  void click();

  AdEvent<> onAdLoaded;
  AdEvent<const AdFailedToLoadEventArgs&> onAdFailedToLoad;
  AdEvent<> onAdOpening;
  AdEvent<> onAdClosed;
  AdEvent<> onAdLeavingApplication;

  InterstitialAd(std::weak_ptr<SdkState> sdk, std::string adUnitId);

 private:
  std::weak_ptr<SdkState> sdk_;
  std::string adUnitId_;
  State state_ = State::Idle;
};

/// The SDK's single rewarded-video object.
class RewardBasedVideoAd : public std::enable_shared_from_this<RewardBasedVideoAd> {
 public:
  /// Starts loading for an ad unit; ignored while a load is in flight or an ad is ready.
  void loadAd(const AdRequest& request, const std::string& adUnitId);
  bool isLoaded() const { return loaded_; }
  bool isLoading() const { return loading_; }
  /// Plays the loaded video: opening and started at once; then, by the
  /// next entry of the configured results, rewarded and closed (finished),
  /// closed half-way (skipped) or closed at once (failed; or nothing at all
  /// when failed shows raise nothing). The reward comes before, with or
  /// after the close as configured. Closing early earns nothing. While
  /// another full-screen ad is up it waits its turn.
  void show();

  AdEvent<> onAdLoaded;
  AdEvent<const AdFailedToLoadEventArgs&> onAdFailedToLoad;
  AdEvent<> onAdOpening;
  AdEvent<> onAdStarted;
  AdEvent<const Reward&> onAdRewarded;
  AdEvent<> onAdClosed;
  AdEvent<> onAdLeavingApplication;

  explicit RewardBasedVideoAd(std::weak_ptr<SdkState> sdk);

 private:
  std::weak_ptr<SdkState> sdk_;
  std::string adUnitId_;
  bool loaded_ = false, loading_ = false;
};

struct InitializationStatus {
  bool ready = true;
};

/// The SDK's entry point.
class MobileAds {
 public:
  explicit MobileAds(std::weak_ptr<adsdk_detail::SimCore> core);
  ~MobileAds();
  MobileAds(const MobileAds&) = delete;
  MobileAds& operator=(const MobileAds&) = delete;

  /// Starts the SDK; `done` arrives on the main thread when it is ready.
  void initialize(std::function<void(const InitializationStatus&)> done);
  bool isInitialized() const { return initialized_; }

  std::shared_ptr<BannerView> createBannerView(std::string adUnitId, AdSize size, AdPosition position);
  std::shared_ptr<InterstitialAd> createInterstitial(std::string adUnitId);
  RewardBasedVideoAd& rewardBasedVideo() { return *rewarded_; }

  /// Every load request so far, oldest first.
  const std::vector<RequestRecord>& requests() const;
  /// Banner views that are on screen now.
  std::vector<std::shared_ptr<BannerView>> displayedBanners() const;

 private:
  std::shared_ptr<SdkState> state_;
  std::shared_ptr<RewardBasedVideoAd> rewarded_;
  bool initialized_ = false;
};

}  // namespace admob
}  // namespace vantor
