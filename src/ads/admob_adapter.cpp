/*
 * Creates the ad objects, connects their events to logging handlers and starts their loads. The
 * interstitial runs in a cycle: request, show once, and on close or failed load request again,
 * until too many failures stop it. The two flags that ShowInterstitial tests carry that state
 * between the event handlers and the callers.
 */
#include "ads/admob_adapter.h"

#include "platform/engine/log.h"

namespace vantor {

AdMob::~AdMob() {
  // The banners leave the screen with the adapter.
  for (auto* v : {&bannerView, &bannerView02, &bannerViewRectangle})
    if (*v) (*v)->destroy();
  if (interstitial) interstitial->destroy();
}

admob::AdRequest AdMob::createAdRequest() const { return admob::AdRequest::Builder().addExtra("color_bg", "9B30FF").build(); }

// Does not destroy an earlier view, unlike replaceBanner; the manager's initAdmobBanner flag keeps
// it to one call.
void AdMob::RequestBanner(const std::string& adUnitId, admob::AdSize size, admob::AdPosition position) {
  bannerView = sdk_.createBannerView(adUnitId, size, position);
  admob::BannerView& b = *bannerView;
  b.onAdLoaded.connect([this] { HandleAdLoaded(); });
  b.onAdFailedToLoad.connect([this](const admob::AdFailedToLoadEventArgs& a) { HandleAdFailedToLoad(a); });
  b.onAdOpening.connect([this] { HandleAdOpened(); });
  b.onAdClosed.connect([this] { HandleAdClosing(); });
  // One SDK close event feeds both the closing and the closed handler.
  b.onAdClosed.connect([this] { HandleAdClosed(); });
  b.onAdLeavingApplication.connect([this] { HandleAdLeftApplication(); });
  // Loading comes last so that no event of this load can precede its handlers.
  b.loadAd(createAdRequest());
}

// Takes the slot by reference so that one body serves both replaceable banners; the slot is null
// at the first request.
std::shared_ptr<admob::BannerView> AdMob::replaceBanner(std::shared_ptr<admob::BannerView>& slot, const std::string& id,
                                                        admob::AdSize size, admob::AdPosition position) {
  // The replaced view is released, so a load still in flight for it never shows.
  if (slot) slot->destroy();
  slot = sdk_.createBannerView(id, size, position);
  slot->loadAd(createAdRequest());
  return slot;
}

void AdMob::RequestBanner02(const std::string& adUnitId, admob::AdSize size, admob::AdPosition position) {
  replaceBanner(bannerView02, adUnitId, size, position);
}

void AdMob::RequestBannerRectangle(const std::string& adUnitId, admob::AdSize size, admob::AdPosition position) {
  replaceBanner(bannerViewRectangle, adUnitId, size, position);
}

void AdMob::RequestInterstitial(const std::string& adUnitId) {
  interstitialID = adUnitId;
  interstitial = sdk_.createInterstitial(adUnitId);
  admob::InterstitialAd& i = *interstitial;
  i.onAdLoaded.connect([this] { HandleInterstitialLoaded(); });
  i.onAdFailedToLoad.connect([this](const admob::AdFailedToLoadEventArgs& a) { HandleInterstitialFailedToLoad(a); });
  i.onAdOpening.connect([this] { HandleInterstitialOpened(); });
  i.onAdClosed.connect([this] { HandleInterstitialClosing(); });
  i.onAdClosed.connect([this] { HandleInterstitialClosed(); });
  i.onAdLeavingApplication.connect([this] { HandleInterstitialLeftApplication(); });
  i.loadAd(createAdRequest());
  interstitialShowed = false;
}

bool AdMob::ShowInterstitial() {
  // Shown stays set from the show until the reload after closing, so one interstitial is not shown
  // twice. Stopped is never cleared, so after it every call ends here with the same log line.
  if (interstitialShowed || interstitialStopped) {
    log_.info("Interstitial already showed");
    return false;
  }
  if (interstitial && interstitial->isLoaded()) {
    interstitial->show();
    interstitialShowed = true;
    return true;
  }
  log_.info("Interstitial is not ready yet.");
  return false;
}

void AdMob::ReinitializeIterstitial() {
  if (interstitial) interstitial->destroy();
  // Passes the member itself, which RequestInterstitial assigns back to interstitialID; assigning
  // a string to itself leaves it unchanged.
  RequestInterstitial(interstitialID);
  interstitialShowed = false;
}

void AdMob::HandleAdLoaded() { log_.info("HandleAdLoaded event received."); }
void AdMob::HandleAdFailedToLoad(const admob::AdFailedToLoadEventArgs& args) {
  log_.info("HandleFailedToReceiveAd event received with message: " + args.message);
}
void AdMob::HandleAdOpened() { log_.info("HandleAdOpened event received"); }
void AdMob::HandleAdClosing() { log_.info("HandleAdClosing event received"); }
void AdMob::HandleAdClosed() { log_.info("HandleAdClosed event received"); }
void AdMob::HandleAdLeftApplication() { log_.info("HandleAdLeftApplication event received"); }

void AdMob::HandleInterstitialLoaded() { log_.info("HandleInterstitialLoaded event received."); }

void AdMob::HandleInterstitialFailedToLoad(const admob::AdFailedToLoadEventArgs& args) {
  log_.info("HandleInterstitialFailedToLoad event received with message: " + args.message);
  log_.info(args.toString());
  // Holds the count before this failure: failures 1 to 20 see 0 to 19 and reload, the 21st sees 20
  // and stops. A successful load does not reset the count, so failures spread over the whole run
  // add up.
  int failedBefore = interstitialFailedCounter++;
  if (failedBefore < kInterstitialRetries)
    ReinitializeIterstitial();
  else
    interstitialStopped = true;
}

void AdMob::HandleInterstitialOpened() { log_.info("HandleInterstitialOpened event received"); }
void AdMob::HandleInterstitialClosing() { log_.info("HandleInterstitialClosing event received"); }
void AdMob::HandleInterstitialClosed() {
  log_.info("HandleInterstitialClosed event received");
  // Replaces the used interstitial and clears interstitialShowed, which lets ShowInterstitial work
  // again once the new one has loaded.
  ReinitializeIterstitial();
}
void AdMob::HandleInterstitialLeftApplication() { log_.info("HandleInterstitialLeftApplication event received"); }

}  // namespace vantor
