// The full-screen ad's close button takes taps: a finger that lifts on it
// closes the ad (headless as in the window); a tap elsewhere leaves it up.

#include <gtest/gtest.h>

#include "platform/adsdk/ad_simulator.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace vantor {
namespace {

TEST(AdCloseButton, ATapOnItClosesTheAdAndATapElsewhereDoesNot) {
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1560, 720}, Vec2{1920, 1080}}) {
    Engine e;
    Input& input = Input::of(e);
    input.setScreenSize(screen);
    e.system<UiSystem>();
    AdSimulator& ads = e.system<AdSimulator>();
    AdSdkSettings s;
    s.latency = 0;
    s.showDuration = 30;
    ads.configure(s);
    auto inter = ads.admob().createInterstitial("i");
    inter->loadAd({});
    e.runFor(0.1);
    inter->show();
    e.step();
    ASSERT_TRUE(ads.fullScreenAd());
    const RectArea::Box close = fullScreenAdCloseBox(Canvas::forScreen(screen));
    auto tap = [&](Vec2 at) {
      const int id = input.freeFingerId();
      input.pointerDown(id, at);
      input.pointerUp(id, at);
      e.step();
      e.step();
    };
    tap({screen.x * 0.5f, screen.y * 0.5f});
    tap({close.x0 - 5, close.centre().y});
    EXPECT_TRUE(ads.fullScreenAd()) << screen.x;
    tap(close.centre());
    EXPECT_FALSE(ads.fullScreenAd()) << screen.x;
  }
}

}  // namespace
}  // namespace vantor
