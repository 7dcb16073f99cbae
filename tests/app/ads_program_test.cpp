// The simulated ad networks through the program: the viewer's script lines,
// result lists, the reward's timing, a game that stands still behind an ad,
// the start-up scene's ad settings (a missing id shows up as a refused load)
// and the --date option for the release-date gate.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "ads/ads.h"
#include "app/ads_option.h"
#include "app/game.h"
#include "app/options.h"
#include "missions/missions.h"
#include "platform/adsdk/ad_simulator.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"
#include "support/game_state.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;
using ::testing::Not;

std::size_t count(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

struct AdsProgram : ::testing::Test {
  test::TempDir dir;
  int runs = 0;

  /// Runs the program headless in a data folder of its own; returns the log.
  test::ProgramRun run(const std::string& args, const std::string& script, std::string* data = nullptr) {
    std::string folder = (dir.path() / ("data" + std::to_string(++runs))).string();
    if (data) *data = folder;
    return test::runProgram(VANTOR_PROGRAM, " --headless --log --data-dir " + folder + " " + args + " --script " +
                                                dir.write("s" + std::to_string(runs) + ".txt", script).string());
  }
  /// The coins saved in a data folder (100 when nothing was saved).
  int coins(const std::string& folder) {
    test::ProgramRun shown = test::runProgram(VANTOR_PROGRAM, "prefs show --data-dir " + folder);
    std::smatch m;
    if (!std::regex_search(shown.output, m, std::regex("\"Coins\": (\\d+)"))) return -1;
    return std::stoi(m[1]);
  }
};

// Three requests of the rewarded sequence 1 (AdMob's rewarded video, then the
// Kinema video, which nothing has started, so that turn shows nothing).
constexpr const char* kThreeRewardedTurns =
    "1.0 set RewardManager RewardType 6\n"
    "1.0 call AdManager ShowSequence 1\n"
    "5.0 set RewardManager RewardType 6\n"
    "5.0 call AdManager ShowSequence 1\n"
    "6.0 set RewardManager RewardType 6\n"
    "6.0 call AdManager ShowSequence 1\n"
    "10.0 quit\n";

TEST_F(AdsProgram, ResultListsAndTheViewersSkipDecideWhichVideosPay) {
  struct Case {
    const char* ads;
    const char* viewer;  // extra script lines
    int coins;
  };
  for (const Case& c : {Case{"rewarded=finished", "", 1100}, Case{"rewarded=skipped", "", 100},
                        Case{"rewarded=skipped/finished", "", 600}, Case{"rewarded=finished/skipped", "", 600},
                        Case{"rewarded=finished", "2.0 ad skip\n", 600}, Case{"rewarded=finished", "7.0 ad skip\n", 600},
                        Case{"rewarded=failed/finished,failedshow=silent", "", 100}}) {
    std::string data;
    test::ProgramRun r = run(std::string("--ads latency=0.5,show=2,") + c.ads, std::string(kThreeRewardedTurns) + c.viewer, &data);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(coins(data), c.coins) << c.ads << " " << c.viewer << r.output;
    EXPECT_THAT(r.output, Not(HasSubstr("script line"))) << c.ads << " " << c.viewer;
  }
}

TEST_F(AdsProgram, TheViewerTapsTheBannerAndTheInterstitialAndClosesIt) {
  // Sequence 0 skips its first request, asks AdMob (loading: Kinema falls in
  // and starts), shows the Kinema video, then the AdMob interstitial.
  test::ProgramRun r = run("--ads latency=1,show=5",
                           "0.5 call AdManager ShowBanner\n"
                           "1.5 ad click banner\n"
                           "1.8 ad return\n"
                           "2.0 call AdManager ShowSequence 0\n"
                           "2.5 call AdManager ShowSequence 0\n"
                           "4.0 call AdManager ShowSequence 0\n"
                           "4.5 ad skip\n"
                           "5.0 call AdManager ShowSequence 0\n"
                           "6.0 ad click interstitial\n"
                           "6.5 ad close\n"
                           "8.0 ad close\n"
                           "9.0 quit\n");
  ASSERT_EQ(r.status, 0) << r.output;
  for (const char* line : {"HandleAdOpened event received", "HandleAdLeftApplication event received",
                           "HandleAdClosing event received", "HandleAdClosed event received",
                           "HandleInterstitialOpened event received", "HandleInterstitialLeftApplication event received",
                           "HandleInterstitialClosed event received"})
    EXPECT_EQ(count(r.output, line), 1u) << line << "\n" << r.output;
  EXPECT_EQ(count(r.output, "KINEMAADS"), 1u) << r.output;
  // Closed early, the interstitial was gone before the quit; the late close found nothing.
  EXPECT_THAT(r.output, HasSubstr("script line 11: no full-screen ad is up"));
  EXPECT_EQ(count(r.output, "script line"), 1u) << r.output;
}

TEST_F(AdsProgram, TheGameStandsStillBehindAnAdUnlessToldOtherwise) {
  const char* script =
      "1.0 set RewardManager RewardType 6\n"
      "1.0 call AdManager ShowSequence 1\n"
      "6.0 quit\n";
  test::ProgramRun held = run("--ads latency=0.5,show=3", script);
  test::ProgramRun running = run("--ads latency=0.5,show=3,suspend=off", script);
  ASSERT_EQ(held.status, 0) << held.output;
  ASSERT_EQ(running.status, 0) << running.output;
  // 360 frames either way; 3 s of them behind the ad.
  EXPECT_THAT(held.output, HasSubstr("stopped after 360 frames, 3.0"));
  EXPECT_THAT(running.output, HasSubstr("stopped after 360 frames, 6.0"));
}

TEST_F(AdsProgram, AWrongDateIsRefused) {
  for (const char* date : {"2026-02-30", "tomorrow", ""}) {
    test::ProgramRun r = test::runProgram(VANTOR_PROGRAM, std::string("--headless --date '") + date + "'");
    EXPECT_EQ(r.status, 2) << date;
    EXPECT_THAT(r.output, HasSubstr("--date needs a calendar day written YYYY-MM-DD")) << date;
  }
}

// ---- in the program's engine ------------------------------------------------------------

std::optional<Options> parse(std::vector<std::string> args, std::string& err) {
  std::vector<char*> argv{const_cast<char*>("vantor")};
  for (auto& a : args) argv.push_back(a.data());
  return parseOptions(static_cast<int>(argv.size()), argv.data(), err);
}

struct StartupAds : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<Engine> engine;

  /// The start-up scene's ad manager, booted from `scenes` with `extra` options.
  AdManager* boot(const fs::path& scenes, std::vector<std::string> extra = {}) {
    release();
    std::string err;
    std::vector<std::string> args{"--headless", "--data-dir", (dir.path() / "data").string(), "--scenes", scenes.string(),
                                  "--ads", "latency=0"};
    args.insert(args.end(), extra.begin(), extra.end());
    auto o = parse(args, err);
    if (!o) {
      ADD_FAILURE() << err;
      return nullptr;
    }
    engine = makeGameEngine(*o);
    if (!engine->loadSceneNow(0)) return nullptr;
    engine->step();
    return AdManager::Instance(*engine);
  }
  /// The game's process-wide state goes with each engine.
  void release() {
    engine.reset();
    test::resetGameState();
  }
  ~StartupAds() override { release(); }
};

/// Asks for every load the manager can make: the main banner (at start), the
/// second banner, the rectangle, the interstitial, the rewarded video (at
/// start) and the Kinema network.
void askForEverything(AdManager& m) {
  m.ShowBanner();
  m.ShowBanner02();
  m.ShowAdmobBannerRectangle();
  m.initAdNetwork(AdNetwork::ADMOBINTERSTITIAL);
  m.initAdNetwork(AdNetwork::KINEMAADS);
}

TEST_F(StartupAds, TheStartupSceneCarriesEveryIdAndEveryLoadSucceeds) {
  AdManager* m = boot(fs::path(VANTOR_SOURCE_DIR) / "scenes");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->admobBanner);
  askForEverything(*m);
  engine->runFrames(3);
  AdSimulator& sdk = engine->system<AdSimulator>();
  EXPECT_EQ(sdk.admob().requests().size(), 5u);
  for (auto& r : sdk.admob().requests()) EXPECT_FALSE(r.adUnitId.empty());
  EXPECT_EQ(sdk.admob().displayedBanners().size(), 3u);
  EXPECT_TRUE(m->adMob->interstitial->isLoaded());
  EXPECT_TRUE(m->rewardBasedVideo->isLoaded());
  EXPECT_TRUE(sdk.kinema().isReady("rewardedVideo"));
  EXPECT_EQ(sdk.kinema().gameId(), m->aSKinemaAdsID);
  EXPECT_TRUE(engine->log().texts(LogLevel::Warning).empty());
}

TEST_F(StartupAds, AMissingIdShowsUpAsARefusedLoad) {
  struct Case {
    const char* field;
    const char* warning;
  };
  const std::string source = test::readFile(fs::path(VANTOR_SOURCE_DIR) / "scenes" / "startup.json");
  for (const Case& c : {Case{"aSAdmobBannerID", "AdMob: banner load refused: missing ad unit ID"},
                        Case{"aSAdmobBannerID02", "AdMob: banner load refused: missing ad unit ID"},
                        Case{"aSAdmobRectangleBannerID", "AdMob: banner load refused: missing ad unit ID"},
                        Case{"aSAdmobInterstitialID", "AdMob: interstitial load refused: missing ad unit ID"},
                        Case{"aSAdmobRewardedID", "AdMob: rewarded video load refused: missing ad unit ID"},
                        Case{"aSKinemaAdsID", "Kinema: Kinema Ads failed to initialize: the game id is empty"}}) {
    std::string scene = std::regex_replace(source, std::regex(std::string("\"") + c.field + "\": \"[^\"]*\""),
                                           std::string("\"") + c.field + "\": \"\"");
    ASSERT_NE(scene, source) << c.field;
    test::TempDir scenes;
    scenes.write("startup.json", scene);
    // The splash opens the menu scene, which comes along unchanged.
    fs::copy(fs::path(VANTOR_SOURCE_DIR) / "scenes" / "main_menu.json", scenes.path());
    fs::copy(fs::path(VANTOR_SOURCE_DIR) / "scenes" / "prefabs", scenes.path() / "prefabs", fs::copy_options::recursive);
    AdManager* m = boot(scenes.path());
    ASSERT_NE(m, nullptr) << c.field;
    askForEverything(*m);
    engine->runFrames(3);
    // The interstitial reloads at once after each failure, so its refusal repeats.
    EXPECT_THAT(engine->log().texts(LogLevel::Warning), ::testing::AllOf(::testing::Each(std::string(c.warning)),
                                                                         Not(::testing::IsEmpty())))
        << c.field;
    AdSimulator& sdk = engine->system<AdSimulator>();
    EXPECT_EQ(sdk.admob().displayedBanners().size(), std::string(c.field).find("Banner") != std::string::npos ? 2u : 3u)
        << c.field;
    EXPECT_EQ(m->adMob->interstitial->isLoaded(), std::string(c.field) != "aSAdmobInterstitialID") << c.field;
    EXPECT_EQ(m->rewardBasedVideo->isLoaded(), std::string(c.field) != "aSAdmobRewardedID") << c.field;
    EXPECT_EQ(sdk.kinema().isInitialized(), std::string(c.field) != "aSKinemaAdsID") << c.field;
  }
}

TEST_F(StartupAds, TheDateOptionSetsTheDayOfTheReleaseGate) {
  // The start-up scene's release date is 2026-01-01.
  for (auto [date, open] : {std::pair{"2025-12-31", false}, std::pair{"2026-01-01", true}, std::pair{"2031-06-15", true}}) {
    AdManager* m = boot(fs::path(VANTOR_SOURCE_DIR) / "scenes", {"--date", date});
    ASSERT_NE(m, nullptr);
    LocalDateTime day;
    std::string err;
    ASSERT_TRUE(parseDateOption(date, day, err));
    EXPECT_EQ(engine->system<LocalClock>().now(), day);
    EXPECT_EQ(m->ShowAdsForTimeCheck(), open) << date;
  }
}

}  // namespace
}  // namespace vantor
