// The in-level screens: the HUD, the pause screen and the two end screens,
// with their time scale, rewards, banners and buttons.

#include <gtest/gtest.h>

#include <functional>

#include "ads/ad_manager.h"
#include "ads/reward_manager.h"
#include "audio/sound_manager.h"
#include "menus/menus_fixture.h"
#include "missions/missions.h"
#include "platform/engine/random.h"
#include "platform/shooter/readouts.h"
#include "progress/data_centre.h"

using namespace vantor;
using namespace vantor::test;

namespace {

TEST(LevelReward, GrowsWithTheLevelAndTheDrawnFactor) {
  // The rows follow 200 x (level + 1) x m, with the level counted from 0: level 2 with factor 5
  // gives 200 x 3 x 5 = 3000.
  const struct {
    int level, m, reward;
  } cases[] = {{0, 4, 800}, {0, 7, 1400}, {2, 5, 3000}, {9, 4, 8000}, {9, 7, 14000}};
  for (const auto& c : cases) EXPECT_EQ(levelReward(c.level, c.m), c.reward) << c.level << " x" << c.m;
}

// A mission's screens built in code: the outcome controller on "GameMaster",
// the HUD and its four targets, and the labels they write.
struct InLevel : MenusTest {
  VantorGameController* outcome = nullptr;
  SceneObject* minimap = nullptr;
  SceneObject* cover = nullptr;
  HudMenuController* hud = nullptr;
  PauseMenuController* pause = nullptr;
  LevelCompleteScript* complete = nullptr;
  LevelFailController* fail = nullptr;
  SceneObject *next = nullptr, *nextBase = nullptr;
  TextLabel *des = nullptr, *cash = nullptr, *coins2 = nullptr, *score2 = nullptr, *heads = nullptr, *kills = nullptr,
            *reward = nullptr, *failHeads = nullptr, *failKills = nullptr;
  TextLabel *hudKills = nullptr, *hudAmmo = nullptr, *hudLevel = nullptr;
  MenuManager* manager = nullptr;

  // Builds the screens in the order their links need: first the manager and the outcome
  // controller, then the hidden screens, then the HUD that points at them. The seed is set before
  // anything is made, so draws made while building repeat from run to run.
  explicit InLevel(std::uint64_t seed = 1) {
    engine.random().setSeed(seed);
    // The tests wait 0.3 s after a switch, just over this delay of 0.25 s. A longer delay here
    // would need longer waits there.
    manager = &makeMenuManager(0.25f);
    minimap = &engine.createObject("Minimap");
    outcome = &make<VantorGameController>("GameMaster", [&](VantorGameController& g) {
      g.object().setTag(kGameMasterTag);
      g.minimap = minimap;
    });
    cover = &engine.createObject("Cover");
    pause = &makeHidden<PauseMenuController>("Pause");
    complete = &makeHidden<LevelCompleteScript>("Complete", [&](LevelCompleteScript& c) {
      // Each chained assignment fills the screen's field and the fixture's pointer with the same
      // object, so the tests read what the screen writes.
      c.nextButton = next = &engine.createObject("Next");
      c.nextBaseButton = nextBase = &engine.createObject("NextBase");
      c.lastLevelClearDes = des = &label("Cleared");
      // Starts hidden, so that a test can tell when the screen has shown it.
      des->object().setActive(false);
      c.totalCash = cash = &label("Cash");
      c.text_TotalCoinsRewarded = coins2 = &label("Coins2");
      c.text_TotalScoreRewarded = score2 = &label("Score2");
      c.text_HeadShot = heads = &label("Heads");
      c.text_EnemyKilled = kills = &label("Kills");
      c.text_Reward = reward = &label("Reward");
    });
    fail = &makeHidden<LevelFailController>("Fail", [&](LevelFailController& f) {
      f.text_HeadShot = failHeads = &label("FailHeads");
      f.text_EnemyKilled = failKills = &label("FailKills");
    });
    hud = &make<HudMenuController>("HUD", [&](HudMenuController& h) {
      // The three hidden screens must exist by now, because their pointers are copied into the
      // list here.
      h.LegalMenus = {pause, complete, fail};
      h.LevelComplete = complete;
      h.LevelFailed = fail;
      h.BGLoadingPanel = cover;
      h.totalEnemies = hudKills = &label("HudKills");
      h.totalBullets = hudAmmo = &label("HudAmmo");
      h.CurrentLevelText = hudLevel = &label("HudLevel");
    });
    // The way back can be linked only once the HUD exists. The fail screen is given no such link.
    pause->LegalMenus = {hud};
    complete->LegalMenus = {hud};
    manager->TopStack = hud;
    engine.step();  // the outcome controller starts and registers
  }
};

TEST_F(InLevel, TheHudShowsKillsAmmoAndTheLevelNumberAndCoversTheViewForHalfASecondOfRealTime) {
  auto& ammo = engine.createObject("Ammo").addComponent<AmmoText>();
  ammo.setEnabled(false);  // holds the counts the test gives it
  ammo.bulletsInMagazine = 7;
  ammo.bulletsPerMagazine = 12;
  outcome->enemiesKilled = 3;
  outcome->totalEnemies = 12;
  DataCentre::CurrentLevel = 4;
  engine.step();
  EXPECT_EQ(hudKills->text, "3/12");
  EXPECT_EQ(hudAmmo->text, "7/12");
  EXPECT_EQ(hudLevel->text, "5");
  EXPECT_EQ(engine.sleepTimeout(), -1);
  // A melee weapon has no ammunition: the ammo panel goes while one is held.
  SceneObject& panel = engine.createObject("AmmoPanel");
  hud->ammoPanel = &panel;
  for (bool melee : {true, true, false}) {
    ammo.melee = melee;
    engine.step();
    EXPECT_EQ(panel.activeSelf(), !melee) << melee;
  }

  // The cover: reopened, it hides after 0.5 s of real time, frozen game or not.
  hud->Deactivate();
  EXPECT_TRUE(cover->activeSelf());
  hud->Activate();
  engine.setTimeScale(0);
  run(0.4);
  EXPECT_TRUE(cover->activeSelf());
  run(0.2);
  EXPECT_FALSE(cover->activeSelf());
}

// Follows a win and a loss through two waits: the HUD stays open for a while of game time, then
// closes, and the end screen opens after the manager's delay in real time. Slowing the clock shows
// the first wait is game time; stopping it shows the second is not.
TEST_F(InLevel, TheEndScreenWaitsRunOnGameTimeAndTheSwitchDelayOnRealTime) {
  const struct {
    const char* what;
    void (HudMenuController::*event)();
    IMenuController* (*target)(InLevel&);
    double gameWait;
  } cases[] = {
      {"won", &HudMenuController::OnLevelComplete, [](InLevel& t) -> IMenuController* { return t.complete; }, 2.0},
      {"lost", &HudMenuController::OnLevelFailed, [](InLevel& t) -> IMenuController* { return t.fail; }, 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened again for each case, since the case before ended with the HUD closed.
    hud->Activate();
    engine.step();
    // Has to come after the HUD is opened, because opening it sets the scale to 1.
    engine.setTimeScale(0.5f);  // game time runs at half speed: the wait takes twice as long
    (hud->*c.event)();
    // For the win, 2.0 s of game time take 4.0 s here: at 3.9 s the HUD is still open and at 4.05
    // s it has closed. For the loss the same checks fall at 0.5 s and 0.65 s.
    run(c.gameWait * 2 - 0.1);
    EXPECT_TRUE(hud->object().activeSelf());
    run(0.15);
    EXPECT_FALSE(hud->object().activeSelf());
    IMenuController* target = c.target(*this);
    EXPECT_FALSE(target->object().activeSelf());
    // The target is still closed at this point. The 0.3 s that follow cover the 0.25 s delay
    // although game time no longer moves.
    engine.setTimeScale(0);
    run(0.3);
    EXPECT_TRUE(target->object().activeSelf());
    // Closed by hand, so the next case does not begin with this end screen open.
    target->Deactivate();
  }
}

TEST_F(InLevel, PauseFreezesTheGameAndHidesTheMinimapAndTheHudsReturnRestoresTime) {
  makeAdManager();
  const std::size_t before = adRequests(0);
  hud->SwitchNextMenu(pause);
  run(0.3);
  ASSERT_TRUE(pause->object().activeSelf());
  EXPECT_FLOAT_EQ(engine.timeScale(), 0);
  EXPECT_FALSE(minimap->activeSelf());
  EXPECT_TRUE(cover->activeSelf());
  EXPECT_EQ(adRequests(0), before + 1);
  // The way back is cleared on opening, so the return below names the HUD itself instead of going
  // to a previous menu.
  EXPECT_EQ(pause->getPreviousMenu(), nullptr);
  // One real second passes below while the game clock must keep this very value.
  const float frozen = engine.time();
  run(1.0);
  EXPECT_FLOAT_EQ(engine.time(), frozen);
  pause->Resume();
  pause->SwitchNextMenu(hud);
  run(0.3);
  EXPECT_TRUE(hud->object().activeSelf());
  EXPECT_TRUE(minimap->activeSelf());
  EXPECT_FLOAT_EQ(engine.timeScale(), 1);
}

TEST_F(InLevel, TheGameOutOfSightPausesTheMissionUntilThePlayerResumes) {
  engine.setAppFocused(false);  // another window took the focus, or the window was minimised
  run(0.3);
  ASSERT_TRUE(pause->object().activeSelf());
  EXPECT_FALSE(hud->object().activeSelf());
  EXPECT_FLOAT_EQ(engine.timeScale(), 0);
  const float frozen = engine.time();
  engine.setAppFocused(true);  // back: the pause screen waits for the player
  run(1.0);
  EXPECT_TRUE(pause->object().activeSelf());
  EXPECT_FLOAT_EQ(engine.time(), frozen);
  pause->Resume();
  pause->SwitchNextMenu(hud);
  run(0.3);
  EXPECT_TRUE(hud->object().activeSelf());
  EXPECT_FLOAT_EQ(engine.timeScale(), 1);
  // It pauses again the next time.
  engine.setAppFocused(false);
  run(0.3);
  EXPECT_TRUE(pause->object().activeSelf());
  engine.setAppFocused(true);
  pause->Resume();
  pause->SwitchNextMenu(hud);
  run(0.3);
  // The end screens and the menus stay as they are.
  hud->OnLevelComplete();
  run(2.5);
  ASSERT_TRUE(complete->object().activeSelf());
  engine.setAppFocused(false);
  run(0.5);
  EXPECT_TRUE(complete->object().activeSelf());
  EXPECT_FALSE(pause->object().activeSelf());
}

// What each screen does to the clock and to the three banners as it opens
// and as it closes, and what the level button does to the banners. The
// banners and the clock are first put the other way round (the clock at 0.5,
// which no screen sets), so every call shows.
TEST_F(InLevel, EachScreenSetsTheTimeScaleAndTheBannersAsItOpensAndCloses) {
  AdManager& ads = makeAdManager();
  auto& menu = makeHidden<MainController_Star>("Main");
  auto& levels = makeHidden<LevelSelectionController>("Levels");
  // Puts the three banners into a given state through the ad manager, whatever they were before.
  const auto set = [&](const Banners& b) {
    if (b.main) ads.ShowBanner(); else ads.HideBanner();
    if (b.second) ads.ShowBanner02(); else ads.HideBanner02();
    if (b.rectangle) ads.ShowAdmobBannerRectangle(); else ads.HideAdmobBannerRectangle();
  };
  // The fields are in the order main, second, rectangle: `menuSet` is the main banner alone.
  const Banners menuSet{true, false, false}, rectangle{false, false, true}, all{true, true, true};
  constexpr float kUnchanged = 0.5f;
  const struct {
    const char* what;
    std::function<void()> open, close;
    float openScale;
    Banners opened;
    float closedScale;
    Banners closed;
  } cases[] = {
      {"main menu", [&] { menu.Activate(); }, [&] { menu.Deactivate(); }, 1, menuSet, kUnchanged, all},
      {"level button", [&] { DataCentre::BaseID = 0; levels.LoadLevel(1); }, [] {}, kUnchanged, rectangle, kUnchanged, all},
      {"HUD", [&] { hud->Activate(); }, [&] { hud->Deactivate(); }, 1, menuSet, kUnchanged, all},
      {"pause", [&] { pause->Activate(); }, [&] { pause->Deactivate(); }, 0, menuSet, kUnchanged, {true, true, false}},
      {"level complete", [&] { complete->Activate(); }, [&] { complete->Deactivate(); }, 0, rectangle, 1, {true, true, false}},
      {"level fail", [&] { fail->Activate(); }, [&] { fail->Deactivate(); }, 0, rectangle, 1, {true, true, false}},
  };
  // The fixture leaves the HUD open; it is closed here so that its own row really opens it.
  hud->Deactivate();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set({!c.opened.main, !c.opened.second, !c.opened.rectangle});
    // The banners have just been set to the opposite of what is expected. For `menuSet` that is
    // main off and the other two on, so opening must change all three, and one forgotten call
    // fails the row.
    engine.setTimeScale(kUnchanged);
    c.open();
    EXPECT_FLOAT_EQ(engine.timeScale(), c.openScale);
    EXPECT_EQ(banners(), c.opened);
    set(all);
    // Opening may have moved the clock, so it goes back to 0.5 before closing. With all banners
    // on, whichever the close hides stands out: for pause, just the rectangle.
    engine.setTimeScale(kUnchanged);
    c.close();
    EXPECT_FLOAT_EQ(engine.timeScale(), c.closedScale);
    EXPECT_EQ(banners(), c.closed);
  }
}

// A seed under which the level's reward factor (4 to 7) comes out as 5: a
// recorded value, not one found with the call the code makes, so that a
// change to the draw (its range, its order) shows here.
constexpr std::uint64_t kSeedOfFactor5 = 5;

TEST_F(InLevel, APauseInTheLastMomentsOfALevelLeavesNoScreenUnderTheEndScreen) {
  pause->LegalMenus = {hud};
  hud->LegalMenus = {pause, complete, fail};
  // The pause is refused once the end is declared...
  hud->OnLevelComplete();
  run(1.9);
  hud->SwitchNextMenu(pause);
  run(0.5);
  EXPECT_FALSE(pause->object().activeSelf());
  EXPECT_TRUE(complete->object().activeSelf());
  EXPECT_TRUE(manager->TopStack.sameClass(complete));
}

TEST_F(InLevel, TheEndsSwitchReplacesAPauseStillOpening) {
  hud->SwitchNextMenu(pause);  // pressed just before the end
  hud->ActiveFail();           // the end's switch, within the pause's delay
  run(0.5);
  EXPECT_FALSE(pause->object().activeSelf());
  EXPECT_TRUE(fail->object().activeSelf());
  EXPECT_TRUE(manager->TopStack.sameClass(fail));
}

struct Complete : InLevel {
  Complete() : InLevel(kSeedOfFactor5) {}
};

TEST_F(Complete, ARewardOf3000ShowsItsQuarterDoubleAndHalfAndIsPaidAndSavedAtOnce) {
  makeAdManager();
  makeSoundManager();
  DataCentre::CurrentLevel = 2;
  DataCentre::BaseID = 1;
  DataCentre::Coins = 100;
  outcome->enemiesKilled = 6;
  outcome->headShoot = 4;
  engine.random().setSeed(kSeedOfFactor5);
  const std::size_t before = adRequests(0);
  complete->Activate();
  EXPECT_EQ(cash->text, "3000");
  EXPECT_EQ(reward->text, "750");
  EXPECT_EQ(coins2->text, "6000");
  EXPECT_EQ(score2->text, "1500");
  EXPECT_EQ(kills->text, "6");
  EXPECT_EQ(heads->text, "200");
  EXPECT_EQ(outcome->doubleReward().cash, 6000);
  EXPECT_EQ(outcome->doubleReward().score, 1500);
  EXPECT_EQ(DataCentre::Coins, 3100);
  EXPECT_NE(prefsText().find("Coins : 3100 : System.Int32"), std::string::npos);
  EXPECT_FLOAT_EQ(engine.timeScale(), 0);
  EXPECT_EQ(adRequests(0), before + 1);
  EXPECT_TRUE(SoundManager::Instance()->sounds[1].sourse->isPlaying());  // Win

  // Closing it lets time run again and hides the weapon offers.
  auto& offers = complete->object().addComponent<OnLevelCompleteBuyGuns>();
  offers.Ak47PopUp = &engine.createObject("AK47 offer");
  complete->Deactivate();
  EXPECT_FLOAT_EQ(engine.timeScale(), 1);
  EXPECT_FALSE(offers.Ak47PopUp->activeSelf());
}

TEST_F(Complete, FourHeadShotsShowAs200OnTheCompleteScreenAnd4OnTheFailScreen) {
  // The two end screens read the same counter: the complete screen shows it times 50 and the fail
  // screen shows it as it is.
  outcome->headShoot = 4;
  outcome->enemiesKilled = 2;
  complete->Activate();
  EXPECT_EQ(heads->text, "200");
  complete->Deactivate();
  fail->Activate();
  EXPECT_EQ(failHeads->text, "4");
  EXPECT_EQ(failKills->text, "2");
  EXPECT_FLOAT_EQ(engine.timeScale(), 0);
  EXPECT_EQ(fail->getPreviousMenu(), nullptr);
  fail->Deactivate();
  EXPECT_FLOAT_EQ(engine.timeScale(), 1);
}

TEST_F(Complete, WithNoAdsTheCompleteScreenAsksForNoAdWhilePauseAndFailStillDo) {
  makeAdManager();
  DataCentre::NOADS = 1;
  // Taken once and not renewed, so the expected totals add up: none for the complete screen, one
  // after the fail screen and two after pause.
  std::size_t before = adRequests(0);
  complete->Activate();
  EXPECT_EQ(adRequests(0), before);
  complete->Deactivate();
  fail->Activate();
  EXPECT_EQ(adRequests(0), before + 1);
  fail->Deactivate();
  pause->Activate();
  EXPECT_EQ(adRequests(0), before + 2);
}

TEST_F(Complete, TheButtonsOfTheLastLevelDependOnTheBase) {
  // Level index 9 is the last of a base; below it only the next button stays. On the last level,
  // bases one and two keep the next-base button, while base three loses both buttons and gets its
  // own text.
  const struct {
    int base;
    int level;
    bool next, nextBase, des;
    const char* text;
  } cases[] = {
      {1, 3, true, false, false, "scene text"}, {2, 8, true, false, false, "scene text"},
      {3, 0, true, false, false, "scene text"}, {1, 9, false, true, true, "scene text"},  // next-base left as it was
      {2, 9, false, true, true, "scene text"},  {3, 9, false, false, true, "Dust Map Cleared! Wait for Next Update"},
      {0, 9, true, true, false, "scene text"},  // any other base: the buttons stay as they are
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("base " + std::to_string(c.base) + " level " + std::to_string(c.level));
    // The same start for each case, because some rows expect the screen to leave things alone.
    // Base 0 at level 9 ends with just these values, and leftovers from the row before would blur
    // that.
    next->setActive(true);
    nextBase->setActive(true);
    des->object().setActive(false);
    des->text = "scene text";
    DataCentre::BaseID = c.base;
    DataCentre::CurrentLevel = c.level;
    complete->Activate();
    EXPECT_EQ(next->activeSelf(), c.next);
    EXPECT_EQ(nextBase->activeSelf(), c.nextBase);
    EXPECT_EQ(des->object().activeSelf(), c.des);
    EXPECT_EQ(des->text, c.text);
    complete->Deactivate();
  }
}

TEST_F(Complete, TheDoubleCoinsButtonChoosesTheDoubleRewardAndAsksForTheRewardedSequence) {
  makeAdManager();
  auto& rewards = make<RewardManager>("RewardManager");
  complete->Activate();
  const std::size_t before = adRequests(1);
  complete->Button_DoubleCoins();
  EXPECT_EQ(rewards.rewardType(), 7);
  EXPECT_EQ(adRequests(1), before + 1);
}

TEST_F(Complete, TheDoubleRewardIsPaidOnceAndItsButtonGoes) {
  makeAdManager();
  auto& rewards = make<RewardManager>("RewardManager");
  SceneObject& button = engine.createObject("Double");
  complete->doubleRewardButton = &button;
  DataCentre::CurrentLevel = 2;
  DataCentre::Coins = 100;
  engine.random().setSeed(kSeedOfFactor5);
  complete->Activate();  // pays R = 3000 and offers 2R
  ASSERT_EQ(DataCentre::Coins, 3100);
  EXPECT_TRUE(button.activeSelf());
  complete->Button_DoubleCoins();
  rewards.ManageAllRewards();  // the video finished
  engine.step();
  EXPECT_EQ(DataCentre::Coins, 9100);
  EXPECT_FALSE(button.activeSelf());
  // Later videos, and a press on the button, pay nothing more.
  const std::size_t before = adRequests(1);
  for (int video = 0; video < 3; ++video) {
    engine.runFor(1.1);
    complete->Button_DoubleCoins();
    rewards.Ask(RewardManager::kDoubleReward);
    rewards.ManageAllRewards();
  }
  EXPECT_EQ(adRequests(1), before);
  EXPECT_EQ(DataCentre::Coins, 9100);
}

// The buttons that load scenes, with the mission scene built in code.
struct Reloads : MenusTest {
  // Count the builds of each scene. They tell a reload of the mission from no load at all, which
  // the active scene's name cannot.
  int missionLoads = 0, menuLoads = 0;
  LevelCompleteScript* complete = nullptr;
  LevelFailController* fail = nullptr;
  PauseMenuController* pause = nullptr;
  HudMenuController* hud = nullptr;
  MenuManager* manager = nullptr;
  RecordingScreen* loading = nullptr;

  Reloads() {
    manager = &makeMenuManager(0.1f);
    // Placed under the manager, so it is kept through a load as the manager is, and `loading`
    // stays valid while the mission's screens are replaced.
    SceneObject& l = engine.createObject("Loading", &manager->transform());
    l.setActive(false);
    loading = &l.addComponent<RecordingScreen>();
    manager->LoadingScreen = loading;
    engine.setSceneList({{"Startup", {}, [](Engine&) {}},
                         {"MainMenu", {}, [this](Engine&) { ++menuLoads; }},
                         {"Jungle_Scene", {}, [this](Engine& e) {
                            // Each load makes new screens and points the fixture at them. Pointers
                            // a test copied before a load would refer to the old scene's objects.
                            ++missionLoads;
                            build(e);
                          }}});
    engine.loadSceneNow("Jungle_Scene");
    // The load above only sets the stage; the tests count from here.
    missionLoads = 0;
  }
  // Makes the mission's screens and links them both ways. The hidden ones come first because the
  // HUD's list needs them, and their links back to the HUD follow once it exists.
  void build(Engine&) {
    pause = &makeHidden<PauseMenuController>("Pause");
    complete = &makeHidden<LevelCompleteScript>("Complete");
    fail = &makeHidden<LevelFailController>("Fail");
    hud = &make<HudMenuController>("HUD", [&](HudMenuController& h) { h.LegalMenus = {pause, complete, fail}; });
    // The casts give the list a single element type; three different screen pointers would not
    // compile here.
    for (IMenuController* s : {static_cast<IMenuController*>(pause), static_cast<IMenuController*>(complete),
                               static_cast<IMenuController*>(fail)}) {
      s->LegalMenus = {hud};
    }
    pause->mainMenu = hud;
    complete->mainMenu = hud;
    fail->mainMenu = hud;
  }
};

TEST_F(Reloads, NextFromTheNinthLevelReloadsTheMissionOnTheTenth) {
  // Index 8 is the ninth level. Next moves it to 9 and reloads the same scene, which plays the
  // level that CurrentLevel names.
  DataCentre::CurrentLevel = 8;
  complete->Next();
  engine.step();
  EXPECT_EQ(missionLoads, 1);
  EXPECT_EQ(DataCentre::CurrentLevel, 9);
  EXPECT_EQ(engine.activeSceneName(), "Jungle_Scene");
}

TEST_F(Reloads, RestartFromTheCompleteScreenGoesBackToTheHudWhileTheSceneReloads) {
  // Reached by a real switch instead of a direct Activate, so the complete screen has a previous
  // menu for Restart to go back to. The 0.2 s below outlast the manager's 0.1 s delay.
  hud->SwitchNextMenu(complete);
  engine.runFor(0.2);
  ASSERT_TRUE(complete->object().activeSelf());
  complete->Restart();  // the reload happens at the end of this frame; the back switch first
  // Checked before the step, while `hud` is still the old scene's HUD. After the step the builder
  // has replaced the pointer.
  EXPECT_TRUE(manager->TopStack.sameClass(hud));
  EXPECT_FALSE(complete->object().activeSelf());
  engine.step();
  EXPECT_EQ(missionLoads, 1);
  engine.runFor(0.2);  // the old HUD is gone: the delayed activation finds nothing
  EXPECT_TRUE(hud->object().activeSelf());  // the new scene's HUD
}

TEST_F(Reloads, TheMenuButtonsLoadTheMenuScene) {
  // The plus sign turns each lambda into a plain function pointer; without it the four would have
  // different types and could not share a list. They take the fixture as a parameter, so the
  // screen is looked up at the time of the press.
  for (auto press : {+[](Reloads& t) { t.pause->Menu(); }, +[](Reloads& t) { t.complete->Menu(); },
                     +[](Reloads& t) { t.fail->Menu(); }, +[](Reloads& t) { t.complete->NextBase(); }}) {
    // The press before ended in the menu scene, so the mission is loaded again to have its screens
    // built anew for this press.
    engine.loadSceneNow("Jungle_Scene");
    const int before = menuLoads;
    press(*this);
    engine.step();
    EXPECT_EQ(menuLoads, before + 1);
    EXPECT_EQ(engine.activeSceneName(), "MainMenu");
  }
}

TEST_F(Reloads, TheFailScreensRestartLoadsBehindTheLoadingScreenAndPausesRestartAtOnce) {
  fail->Restart();
  EXPECT_TRUE(loading->object().activeSelf());
  // The load runs over several frames behind the loading screen, which must be closed again by the
  // end of them.
  engine.runFrames(4);
  EXPECT_EQ(missionLoads, 1);
  EXPECT_FALSE(loading->object().activeSelf());
  // `pause` now belongs to the mission just reloaded. This restart leaves the loading screen
  // closed and needs a single step, which brings the count to two.
  pause->Restart();
  EXPECT_FALSE(loading->object().activeSelf());
  engine.step();
  EXPECT_EQ(missionLoads, 2);
}

// The HUD's and the pause screen's `loading` is a loading screen: a scene
// that links another screen there is an error, the loading screen itself loads.
TEST_F(MenusTest, TheInLevelScreensLoadingFieldTakesOnlyALoadingScreen) {
  const struct {
    const char* target;
    bool loads;
  } cases[] = {{"Loading", true}, {"Other", false}};
  // "Other" exists and holds a screen, only of another class, so its failure comes from the type
  // of the link and not from a name that cannot be found.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // The text is cut at both links to put the target's name in, so the HUD and the pause screen
    // are tried with the same target. All the objects are inactive, so no screen opens during the
    // load.
    const std::string scene = std::string(R"({"objects": [
      {"name": "Loading", "active": false, "components": [{"type": "LoadingScreen"}]},
      {"name": "Other", "active": false, "components": [{"type": "RecordingScreen"}]},
      {"name": "HUD", "active": false, "components": [{"type": "HudMenuController", "loading": ")") + c.target + R"("}]},
      {"name": "Pause", "active": false, "components": [{"type": "PauseMenuController", "loading": ")" + c.target + R"("}]}
    ]})";
    engine.setSceneList({{"Screens", dir.write("screens.json", scene), {}}});
    // A wrong link makes the whole load return false; the field is not just left empty.
    EXPECT_EQ(engine.loadSceneNow("Screens"), c.loads);
    if (c.loads) {
      // The scene text names an object, but the field must end up holding the LoadingScreen
      // component on it.
      EXPECT_EQ(engine.findByPath("HUD")->getComponent<HudMenuController>()->loading.get(),
                engine.findByPath("Loading")->getComponent<LoadingScreen>());
    } else {
      EXPECT_TRUE(engine.log().contains("has no LoadingScreen"));
    }
  }
}

}  // namespace
