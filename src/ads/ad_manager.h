#pragma once
// AdManager: the one entry point through which screens ask for ads. A
// persistent singleton on a scene object that survives scene loads. It shows
// ads by numbered sequences (networks taking turns, one fall-back each), runs
// the three AdMob banner slots, hands a finished rewarded video of either
// network to the reward manager, and answers the release-date gate. It never
// reads NOADS: the screens that honour it skip their requests themselves.
//
// The SDK events it handles arrive on the main thread (the SDKs post them to
// the main loop), so the rewards they lead to change game state safely.

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_types.h"
#include "ads/admob_adapter.h"
#include "platform/adsdk/ad_event.h"
#include "platform/adsdk/admob.h"
#include "platform/adsdk/kinema.h"
#include "platform/adsdk/local_clock.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/singleton.h"

namespace vantor {

class Engine;

class AdManager : public Singleton<AdManager> {
 public:
  /// The registered manager. If none is registered, the scene's first
  /// AdManager is registered and kept across loads. Calls `initialize` on it
  /// every time (and so logs "initialize called..." every time).
  static AdManager* Instance(Engine& engine);

  // ---- scene-configured ------------------------------------------------------
  int Day = 0, Month = 0, Year = 0;  // the release date
  std::vector<AdSequence> adSequences;
  bool admobBanner = false;  // the main banner slot is in use
  BannerSize admobBannerSize = BannerSize::Banner;
  admob::AdPosition admobBannerPosition = admob::AdPosition::Top;
  admob::AdPosition admobBannerPosition02 = admob::AdPosition::Top;
  admob::AdPosition admobBannerRectanglePosition = admob::AdPosition::BottomLeft;
  std::string aSAdmobBannerID, aSAdmobBannerID02, aSAdmobRectangleBannerID, aSAdmobInterstitialID, aSAdmobRewardedID;
  std::string aSKinemaAdsID;  // the Kinema network's game id

  // ---- run-time state --------------------------------------------------------
  std::unique_ptr<AdMob> adMob;  // made with the manager's first callback
  admob::RewardBasedVideoAd* rewardBasedVideo = nullptr;  // the SDK's, taken at start
  LocalDateTime releaseDate = LocalDateTime::earliest();
  int currentSeqNum = 0;
  bool initialized = false, initAdmobBanner = false, initAdmobInterstitial = false;
  bool isShowingBanner02 = false, isShowingRectangle = false;
  std::string admobBannerID, admobBannerID02, admobInterstitialID, kinemaAdsID;  // copied by initialize

  void initialize();
  void ShowSequence(int id);
  /// Shows one network now; true when shown or when there is nothing to show.
  bool showAdNetwork(AdNetwork network);
  void ShowFailover(AdNetwork current, AdNetwork failOver);
  void ShowDefaultFailover(AdNetwork current);
  void initAdNetwork(AdNetwork network);

  bool ShowAdmobInterstitial();
  bool ShowKinemaAds();
  bool ShowAdmobRewardedVideo();
  /// An empty placement is the default one.
  bool ShowKinemaRewardedVideo(const std::string& placement);
  void RequestRewardBasedVideo();
  void initializeAdmobInterstitial();
  void initializeKinemaAds();

  void ShowBanner();
  void HideBanner();
  void ShowBanner02();
  void HideBanner02();
  void ShowAdmobBannerRectangle();
  void HideAdmobBannerRectangle();

  /// True once the release date (local midnight) has been reached.
  bool ShowAdsForTimeCheck();

  void AdCallbackhandler(kinema::ShowResult result);
  void RewardedAdReward();
  void HandleRewardBasedVideoRewarded(const admob::Reward& reward);
  void HandleRewardBasedVideoClosed();

  // Entry points of a network the game no longer uses; no network value leads here.
  void initializeChartboost() {}
  void cacheChartboost() {}
  bool ShowChartboostInterstitial() { return true; }
  bool ShowChartboostRewardedVideo() { return true; }

  void onCreate() override;
  void onStart() override;
  ~AdManager() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AdManager::Day))
        .field(VANTOR_FIELD(AdManager::Month))
        .field(VANTOR_FIELD(AdManager::Year))
        .field(VANTOR_FIELD(AdManager::adSequences))
        .field(VANTOR_FIELD(AdManager::admobBanner))
        .field(VANTOR_FIELD(AdManager::admobBannerSize))
        .field(VANTOR_FIELD(AdManager::admobBannerPosition))
        .field(VANTOR_FIELD(AdManager::admobBannerPosition02))
        .field(VANTOR_FIELD(AdManager::admobBannerRectanglePosition))
        .field(VANTOR_FIELD(AdManager::aSAdmobBannerID))
        .field(VANTOR_FIELD(AdManager::aSAdmobBannerID02))
        .field(VANTOR_FIELD(AdManager::aSAdmobRectangleBannerID))
        .field(VANTOR_FIELD(AdManager::aSAdmobInterstitialID))
        .field(VANTOR_FIELD(AdManager::aSAdmobRewardedID))
        .field(VANTOR_FIELD(AdManager::aSKinemaAdsID));
    c.op(VANTOR_OP(AdManager::ShowSequence))
        .op(VANTOR_OP(AdManager::ShowBanner))
        .op(VANTOR_OP(AdManager::HideBanner))
        .op(VANTOR_OP(AdManager::ShowBanner02))
        .op(VANTOR_OP(AdManager::HideBanner02))
        .op(VANTOR_OP(AdManager::ShowAdmobBannerRectangle))
        .op(VANTOR_OP(AdManager::HideAdmobBannerRectangle))
        .op(VANTOR_OP(AdManager::RequestRewardBasedVideo))
        .op(VANTOR_OP(AdManager::RewardedAdReward));
  }

 private:
  AdMob& adapter();
  admob::MobileAds& admobSdk();
  kinema::KinemaAds& kinemaSdk();
  void setUpMainBanner();

  AdConnection rewardedConnection_, closedConnection_;
};

}  // namespace vantor
