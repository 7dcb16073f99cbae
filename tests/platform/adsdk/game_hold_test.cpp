// The game stands still behind a full-screen ad, as a phone pauses it: no
// game time, no game frames, while the real clock and the SDK's events go on.

#include <string>
#include <vector>

#include "adsdk_fixture.h"

namespace vantor {
namespace {

/// Counts what the engine gives the game, and runs a real-time and a game-time wait.
class Watcher : public Component {
 public:
  int frames = 0, physicsSteps = 0, starts = 0;
  double realWaitDoneAt = -1, gameWaitDoneAt = -1, invokedAt = -1;
  void onStart() override { ++starts; }
  void onFrame() override { ++frames; }
  void onPhysicsStep() override { ++physicsSteps; }
  void waitBoth() {
    startRoutine([](Watcher* w) -> Routine {
      co_await realSeconds(0.5f);
      w->realWaitDoneAt = w->engine().unscaledTimeExact();
    }(this));
    startRoutine([](Watcher* w) -> Routine {
      co_await seconds(0.5f);
      w->gameWaitDoneAt = w->engine().unscaledTimeExact();
    }(this));
    invoke([this] { invokedAt = engine().unscaledTimeExact(); }, 0.5f);
  }
};

struct GameHoldTest : test::AdSdkTest {
  Watcher& watcher = engine.createObject("Watcher").addComponent<Watcher>();
  std::shared_ptr<admob::InterstitialAd> inter = ads.admob().createInterstitial("i");

  /// An interstitial of `seconds` shown from the game's side of a frame.
  void showInterstitial(double seconds, bool suspend = true) {
    configure([&](AdSdkSettings& s) {
      s.latency = 0;
      s.showDuration = seconds;
      s.suspendGame = suspend;
    });
    inter->loadAd(admob::AdRequest{});
    engine.runFrames(2);
    ASSERT_TRUE(inter->isLoaded());
    inter->show();
  }
};

TEST_F(GameHoldTest, NothingOfTheGameRunsWhileTheAdIsUpButTheRealClockAndTheSdkGoOn) {
  showInterstitial(2);
  watcher.waitBoth();  // started in the frame that showed the ad
  const int frames = watcher.frames, steps = watcher.physicsSteps;
  const double gameTime = engine.timeExact(), realTime = engine.unscaledTimeExact();
  int opened = 0;
  inter->onAdOpening.connect([&] { ++opened; });
  engine.createObject("Late").addComponent<Watcher>();  // made meanwhile: its start waits

  engine.runFor(1.5);
  EXPECT_EQ(opened, 1);  // the SDK's event arrived
  EXPECT_TRUE(engine.gameHeld());
  EXPECT_EQ(watcher.frames, frames);
  EXPECT_EQ(watcher.physicsSteps, steps);
  EXPECT_EQ(engine.timeExact(), gameTime);
  EXPECT_EQ(engine.deltaTime(), 0.0f);
  EXPECT_NEAR(engine.unscaledTimeExact(), realTime + 1.5, 1e-6);
  EXPECT_EQ(engine.find("Late")->getComponent<Watcher>()->starts, 0);
  // Not even real-time waits: the game's code does not run.
  EXPECT_LT(watcher.realWaitDoneAt, 0);
  EXPECT_LT(watcher.gameWaitDoneAt, 0);
  EXPECT_LT(watcher.invokedAt, 0);

  engine.runFor(1);
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_FALSE(engine.gameHeld());
  EXPECT_GT(watcher.frames, frames);
  EXPECT_EQ(engine.find("Late")->getComponent<Watcher>()->starts, 1);
  // The real-time wait resumed on the first game frame after the ad; the
  // game-time ones waited their half second of game time after it.
  EXPECT_NEAR(watcher.realWaitDoneAt, realTime + 2 + 1.0 / 60, 0.02);
  EXPECT_NEAR(watcher.gameWaitDoneAt, realTime + 2.5, 0.04);
  EXPECT_NEAR(watcher.invokedAt, realTime + 2.5, 0.04);
  EXPECT_NEAR(engine.timeExact(), gameTime + 0.5, 0.04);
}

TEST_F(GameHoldTest, TheFrameThatClosesTheAdIsAGameFrame) {
  showInterstitial(0.5);
  std::uint64_t closedIn = 0;
  int framesAtClose = -1;
  inter->onAdClosed.connect([&] {
    closedIn = engine.frameCount();
    framesAtClose = watcher.frames;
  });
  while (closedIn == 0 && engine.frameCount() < 200) engine.step();
  ASSERT_NE(closedIn, 0u);
  EXPECT_FALSE(engine.gameHeld());
  EXPECT_EQ(watcher.frames, framesAtClose + 1);  // the game saw the close in that very frame
}

TEST_F(GameHoldTest, TheTimeScaleIsTheGamesOwn) {
  // The game pauses itself (an end screen), and an SDK event under the ad sets time going again.
  engine.setTimeScale(0);
  showInterstitial(1);
  inter->onAdOpening.connect([&] { engine.setTimeScale(0.5f); });
  const double gameTime = engine.timeExact();
  engine.runFor(0.9);
  EXPECT_EQ(engine.timeScale(), 0.5f);
  EXPECT_EQ(engine.timeExact(), gameTime);
  engine.runFor(1.1);
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_EQ(engine.timeScale(), 0.5f);  // nothing put back
  EXPECT_NEAR(engine.timeExact(), gameTime + 0.5, 0.02);
}

TEST_F(GameHoldTest, WithSuspensionOffTheGameRunsUnderTheAd) {
  showInterstitial(2, false);
  const int frames = watcher.frames;
  const double gameTime = engine.timeExact();
  engine.runFor(1);
  ASSERT_TRUE(ads.fullScreenAd());
  EXPECT_FALSE(engine.gameHeld());
  EXPECT_EQ(watcher.frames, frames + 60);
  EXPECT_NEAR(engine.timeExact(), gameTime + 1, 1e-6);
}

}  // namespace
}  // namespace vantor
