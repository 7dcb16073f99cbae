// The front-end screens: splash, main menu, base and level selection, the
// loading screen, the exit prompt and the menu soldier.

#include <gtest/gtest.h>

#include <functional>

#include "ads/reward_manager.h"
#include "menus/menus_fixture.h"
#include "platform/anim/anim.h"
#include "platform/input/input.h"
#include "progress/data_centre.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Scenes built in code: the start-up scene, the menu and the three missions.
struct FrontEnd : MenusTest {
  // Scene names in the order their builders ran, one entry per load, so a test can tell which
  // scene was built and whether any was.
  std::vector<std::string> built;
  FrontEnd() {
    std::vector<SceneEntry> list;
    for (const char* name : {"Startup", "MainMenu", "Jungle_Scene", "DeeperDownFPS", "Test_Dungeon"})
      list.push_back({name, {}, [this, name](Engine&) { built.push_back(name); }});
    // Each entry has an empty second field and a builder that adds its own name to `built`. The
    // builders capture `this`, so they may run only while the fixture lives; the captured names
    // are string literals and stay valid.
    engine.setSceneList(list);
  }
};

TEST_F(FrontEnd, TheSplashLoadsTheProgressAndOpensTheMenuScene) {
  DataCentre::Coins = 4321;
  DataCentre::Save();
  DataCentre::Coins = 7;  // not saved: the splash's load puts it back
  make<Splash>("Splash");
  // Checked before any step: the load has to happen while the splash is being made, not on a later
  // frame.
  EXPECT_EQ(DataCentre::Coins, 4321);
  engine.step();
  EXPECT_EQ(engine.activeSceneName(), "MainMenu");
}

TEST_F(FrontEnd, TheMainMenuShowsANegativeBalanceAsZeroAndSavesIt) {
  DataCentre::Coins = -5;
  DataCentre::SCORE = 42;
  DataCentre::Save();
  TextLabel& coins = label("Coins");
  TextLabel& score = label("Score");
  // The labels are linked inside the callback so that the screen has them when it starts. The
  // balance is checked straight after, the label texts only after some frames.
  make<MainController_Star>("Main", [&](MainController_Star& m) {
    m.totalcoins = &coins;
    m.shootingscore = &score;
  });
  EXPECT_EQ(DataCentre::Coins, 0);
  // Looks at the stored text as well as the field: -5 was saved above, so a correction made in
  // memory alone would leave the old value in the preferences.
  EXPECT_NE(prefsText().find("Coins : 0 : System.Int32"), std::string::npos) << prefsText();
  engine.runFrames(3);  // the labels follow on the physics steps
  EXPECT_EQ(coins.text, "0");
  EXPECT_EQ(score.text, "42");
}

TEST_F(FrontEnd, EveryTopBarShowsTheRealBalanceInTheFrameItOpens) {
  DataCentre::Coins = 2500;
  DataCentre::SCORE = 42;
  DataCentre::Save();
  engine.setTimeScale(0);  // no physics step comes to write them
  const struct {
    const char* screen;
    std::function<void(TextLabel&, TextLabel&)> open;
  } screens[] = {
      {"main menu",
       [&](TextLabel& c, TextLabel& s) {
         make<MainController_Star>("Main", [&](MainController_Star& m) { m.totalcoins = &c, m.shootingscore = &s; });
       }},
      {"level selection",
       [&](TextLabel& c, TextLabel& s) {
         make<LevelSelectionController>("Levels", [&](LevelSelectionController& l) { l.totalcoins = &c, l.shootingscore = &s; });
       }},
      {"weapon shop",
       [&](TextLabel& c, TextLabel& s) {
         make<WeaponSelectionController>("Shop", [&](WeaponSelectionController& w) { w.totalcoins = &c, w.shootingscore = &s; });
       }},
  };
  for (const auto& sc : screens) {
    SCOPED_TRACE(sc.screen);
    TextLabel& coins = label(std::string(sc.screen) + " coins");
    TextLabel& score = label(std::string(sc.screen) + " score");
    coins.text = score.text = "0";  // as the scene has them
    sc.open(coins, score);
    EXPECT_EQ(coins.text, "2500");
    EXPECT_EQ(score.text, "42");
  }
}

TEST_F(FrontEnd, TheBackKeyOnTheMainMenuDoesNothing) {
  MenuManager& manager = makeMenuManager();
  auto& other = makeHidden<OtherScreen>("Other");
  auto& main = make<MainController_Star>("Main", [&](MainController_Star& m) { m.LegalMenus = {&other}; });
  // No switch has put the main menu on top yet, so the test names it as the current screen by hand
  // before it leaves it.
  manager.TopStack = &main;
  main.SwitchNextMenu(&other);
  run(0.3);
  other.SwitchPreviousMenu();  // back to the main menu, which clears its link when it opens
  run(0.3);
  ASSERT_TRUE(main.object().activeSelf());
  EXPECT_EQ(main.getPreviousMenu(), nullptr);
  Input::of(engine).pressKey(Key::Escape);
  engine.step();
  run(0.3);
  EXPECT_TRUE(main.object().activeSelf());
  // The stack is checked too, because a back key that changed the top but left the object active
  // would pass the line above.
  EXPECT_TRUE(manager.TopStack.sameClass(&main));
}

// Both buttons are pressed with NOADS at 0 and then at 1. PlayButton's request for sequence 0 goes
// from one to none, while LoadLevel's request for sequence 1 is made both times.
TEST_F(FrontEnd, ThePlayButtonHonoursNoAdsAndTheLevelButtonsDoNot) {
  makeAdManager();
  makeMenuManager();
  auto& main = make<MainController_Star>("Main");
  auto& levels = make<LevelSelectionController>("Levels");
  const std::size_t menuBefore = adRequests(0);
  for (int noAds : {0, 1}) {
    SCOPED_TRACE(noAds);
    DataCentre::NOADS = noAds;
    // Counted afresh in each pass, since the requests of the first pass stay in the totals. The
    // differences then belong to this pass's two presses.
    const std::size_t before0 = adRequests(0), before1 = adRequests(1);
    main.PlayButton();
    levels.LoadLevel(1);
    EXPECT_EQ(adRequests(0) - before0, noAds ? 0u : 1u);
    EXPECT_EQ(adRequests(1) - before1, 1u);  // LoadLevel asks for sequence 1 whatever NOADS says
  }
  EXPECT_GE(adRequests(0), menuBefore);
}

TEST_F(FrontEnd, TheFreeCoinsButtonChoosesTheCoinRewardAndAsksForTheRewardedSequence) {
  makeAdManager();
  auto& rewards = make<RewardManager>("RewardManager");
  auto& main = make<MainController_Star>("Main");
  const std::size_t before = adRequests(1);
  main.RewardClicked();
  EXPECT_EQ(rewards.rewardType(), 6);
  EXPECT_EQ(adRequests(1), before + 1);
}

TEST_F(FrontEnd, TheLevelStartsVideoEarnsNothingAfterAFreeCoinsPressWhoseVideoNeverPaid) {
  makeAdManager();
  makeMenuManager();
  auto& rewards = make<RewardManager>("RewardManager");
  auto& main = make<MainController_Star>("Main");
  auto& levels = make<LevelSelectionController>("Levels");
  DataCentre::BaseID = 1;
  main.RewardClicked();  // its video is skipped: nothing paid
  levels.LoadLevel(1);
  EXPECT_EQ(rewards.rewardType(), RewardManager::kNoReward);
  const int coins = DataCentre::Coins;
  rewards.ManageAllRewards();  // the level start's video finished
  EXPECT_EQ(DataCentre::Coins, coins);
}

TEST_F(FrontEnd, TheLinkButtonsOpenTheirSettingsThroughTheLinkServiceAndClick) {
  makeSoundManager();
  auto& main = make<MainController_Star>("Main", [](MainController_Star& m) {
    m.storeLink = "https://store.example/vantor";
    m.developerLink = "https://store.example/dev";
    m.privacyPolicyLink = "https://example.org/privacy";
  });
  auto& modes = make<ModeSelection>("Modes", [](ModeSelection& m) { m.otherGameLink = "https://store.example/other"; });
  for (auto press : {&MainController_Star::RateUs, &MainController_Star::More, &MainController_Star::PrivacyPolicy}) {
    // Silences the click of the press before; otherwise a button that makes no sound could pass on
    // a sound still playing.
    stopClick();
    (main.*press)();
    EXPECT_TRUE(clickPlaying());
  }
  stopClick();
  modes.RateUs();
  EXPECT_FALSE(clickPlaying());  // the base selection's link makes no sound
  // The list holds every link opened in this test, in press order, so this also shows that no
  // press opened a link twice or took another button's setting.
  EXPECT_EQ(engine.openedLinks(), (std::vector<std::string>{"https://store.example/vantor", "https://store.example/dev",
                                                            "https://example.org/privacy", "https://store.example/other"}));
}

TEST_F(FrontEnd, TheBaseSelectionLiftsTheLocksOfUnlockedBasesOnly) {
  // The flags pair with Locks by index: entries 0 and 2 are true, so the first and third locks are
  // hidden and the second stays.
  DataCentre::UnlockBase = {true, false, true};
  std::vector<SceneObject*> locks;
  for (const char* n : {"Lock1", "Lock2", "Lock3"}) locks.push_back(&engine.createObject(n));
  auto& modes = make<ModeSelection>("Modes", [&](ModeSelection& m) { m.Locks = {locks[0], locks[1], locks[2]}; });
  EXPECT_FALSE(locks[0]->activeSelf());
  EXPECT_TRUE(locks[1]->activeSelf());
  EXPECT_FALSE(locks[2]->activeSelf());
  EXPECT_EQ(engine.sleepTimeout(), -1);
  // Only the first entry spells out std::pair; the type of the list comes from it, and the other
  // braces are converted to it.
  for (auto [press, base] : {std::pair{&ModeSelection::Base01, 1}, {&ModeSelection::Base02, 2}, {&ModeSelection::Base03, 3}}) {
    (modes.*press)();
    EXPECT_EQ(DataCentre::BaseID, base);
  }
}

// Adds a level selection with three panels of ten locks each. Bases and locks are counted from 0
// here, while BaseID counts bases from 1.
struct LevelSelection : FrontEnd {
  LevelSelectionController* levels = nullptr;
  std::vector<SceneObject*> panels;
  // Gives three empty lists, one for each base: a number cannot turn into a list by itself, so the
  // 3 is taken as the size.
  std::vector<std::vector<SceneObject*>> locks{3};

  // Kept out of the constructor so that a test can set the unlocks and the base first: the screen
  // works out its locks as it opens. Call it once per test, since it appends to `panels` and
  // `locks`.
  void open() {
    levels = &makeHidden<LevelSelectionController>("Levels", [&](LevelSelectionController& l) {
      for (int b = 0; b < 3; ++b) {
        SceneObject& p = engine.createObject("Panel" + std::to_string(b + 1));
        p.keepAcrossLoads();  // the tests load scenes under the screen
        p.setActive(false);
        panels.push_back(&p);
        // Picks the screen's own list for this base; the same lock goes into the fixture's list at
        // the same index, so both agree on which lock belongs to which level.
        auto& list = b == 0 ? l.LocksBase01 : b == 1 ? l.LocksBase02 : l.LocksBase03;
        for (int j = 0; j < 10; ++j) {
          SceneObject& lock = engine.createObject("Lock", &p.transform());
          locks[static_cast<std::size_t>(b)].push_back(&lock);
          list.push_back(&lock);
        }
      }
      l.Base01Panel = panels[0];
      l.Base02Panel = panels[1];
      l.Base03Panel = panels[2];
      l.object().keepAcrossLoads();
    });
    levels->Activate();
  }
  // Returns the indices of the hidden locks in rising order. It reads each lock's own flag, so a
  // lock under a hidden panel still counts as shown until the screen hides the lock itself.
  std::vector<int> hiddenLocks(int base) const {
    std::vector<int> out;
    for (int j = 0; j < 10; ++j)
      if (!locks[static_cast<std::size_t>(base)][static_cast<std::size_t>(j)]->activeSelf()) out.push_back(j);
    return out;
  }
};

TEST_F(LevelSelection, WithTheDefaultUnlocksExactlyTheFirstLockOfEachBaseIsHidden) {
  open();
  for (int b = 0; b < 3; ++b) EXPECT_EQ(hiddenLocks(b), std::vector<int>{0}) << "base " << b + 1;
  EXPECT_EQ(DataCentre::CurrentLevel, 0);
}

// Base one's highest unlocked index is 3 and base three's is 1. The bases are walked in order and
// each overwrites CurrentLevel, so it ends at 1 and not at 3.
TEST_F(LevelSelection, AllThreeBasesAreWalkedSoCurrentLevelEndsOnBaseThreesHighestUnlock) {
  DataCentre::UnlockLevel1 = {true, true, true, true};
  DataCentre::UnlockLevel3 = {true, true};
  DataCentre::Save();
  open();
  EXPECT_EQ(hiddenLocks(0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(hiddenLocks(2), (std::vector<int>{0, 1}));
  EXPECT_EQ(DataCentre::CurrentLevel, 1);
}

TEST_F(LevelSelection, OpeningLogsLevelTwoOfBaseOnesUnlockAsTrueOrFalse) {
  open();
  EXPECT_TRUE(engine.log().contains("Base ID False"));
  levels->Deactivate();
  // Index 1 is level two. The screen is closed first and reopened afterwards because the line is
  // logged as it opens.
  DataCentre::UnlockLevel1[1] = true;
  levels->Activate();
  EXPECT_TRUE(engine.log().contains("Base ID True"));
}

TEST_F(LevelSelection, TheChosenBaseIsKeptItsPanelShowsAndItsSceneLoads) {
  makeMenuManager();
  const struct {
    int chosen;
    int panel;
    const char* scene;
  } cases[] = {{2, 1, "DeeperDownFPS"}, {3, 2, "Test_Dungeon"}, {1, 0, "Jungle_Scene"}, {0, 0, "Jungle_Scene"}};
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    levels->Deactivate();
    DataCentre::BaseID = c.chosen;  // the base selection's choice (0: none was made)
    levels->Activate();
    for (int p = 0; p < 3; ++p) EXPECT_EQ(panels[static_cast<std::size_t>(p)]->activeSelf(), p == c.panel);
    // Drops the scene of the case before, so the comparison below sees just this load.
    built.clear();
    levels->LoadLevel(1);
    engine.runFrames(3);
    EXPECT_EQ(built, std::vector<std::string>{c.scene});
  }
}

TEST_F(LevelSelection, LevelButtonsSetTheLevelIndexAndClosingHidesEveryPanel) {
  open();
  // Buttons count from 1 and CurrentLevel from 0: button 10 gives index 9.
  for (auto [button, index] : {std::pair{1, 0}, {10, 9}, {4, 3}}) {
    levels->LoadLevel(button);
    EXPECT_EQ(DataCentre::CurrentLevel, index);
  }
  levels->Deactivate();
  for (SceneObject* p : panels) EXPECT_FALSE(p->activeSelf());
}

TEST_F(LevelSelection, ABaseOutsideOneToThreeLoadsNothingButStillClicksAndAsks) {
  makeMenuManager();
  makeSoundManager();
  makeAdManager();
  open();
  DataCentre::BaseID = 7;
  stopClick();
  const std::size_t before = adRequests(1);
  levels->LoadLevel(2);
  // Gives a load time to show: without these frames `built` would be empty even if a scene had
  // been asked for.
  engine.runFrames(3);
  EXPECT_TRUE(built.empty());
  EXPECT_TRUE(clickPlaying());
  EXPECT_EQ(adRequests(1), before + 1);
}

TEST_F(FrontEnd, TheLoadingBarFollowsTheLoadAndTheBackKeyIsIgnored) {
  MenuManager& manager = makeMenuManager();
  // The loading screen lives with the manager, so the load keeps it.
  Image& bar = engine.createObject("Bar", &manager.transform()).addComponent<Image>();
  SceneObject& screen = engine.createObject("Loading", &manager.transform());
  screen.setActive(false);
  auto& loading = screen.addComponent<LoadingScreen>();
  loading.loadingSprite = &bar;
  manager.LoadingScreen = &loading;
  manager.TopStack = &loading;
  // Gives the screen a previous menu, so the Escape press below is not ignored merely for want of
  // a link to follow.
  loading.setPreviousMenu(&loading);
  manager.LoadScene(std::string("DeeperDownFPS"));
  EXPECT_FLOAT_EQ(bar.fillAmount, 0);
  Input::of(engine).pressKey(Key::Escape);
  std::vector<float> fills;
  // Takes the bar's value after every step until the screen closes. The limit of ten ends the loop
  // if the load never finishes.
  while (loading.object().activeSelf() && fills.size() < 10) {
    engine.step();
    fills.push_back(bar.fillAmount);
  }
  // Needed before the next line: with fewer than two values, size minus 2 would wrap round to a
  // huge index.
  ASSERT_GE(fills.size(), 2u);
  EXPECT_GT(fills[fills.size() - 2], 0);  // it moved before the load was done
  // The bar may stand still between two steps but must not go back, as equal neighbours still
  // count as sorted.
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_EQ(built, std::vector<std::string>{"DeeperDownFPS"});
  EXPECT_EQ(engine.sleepTimeout(), -1);
}

TEST_F(FrontEnd, TheExitPromptsYesQuits) {
  auto& exit = make<ExitMenuController>("Exit");
  EXPECT_FALSE(engine.quitRequested());
  exit.YesButton();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(FrontEnd, TheMenuSoldierLoopsItsClipAtSpeedOnePointTwoAndKeepsTimeRunning) {
  // The player and its clip are added inside the callback, so they are there when the soldier
  // starts and plays the clip.
  auto& soldier = make<SoldierMainMenu>("Soldier", [](SoldierMainMenu& s) {
    ClipPlayer& player = s.object().addComponent<ClipPlayer>();
    player.addClip(SoldierMainMenu::kClip, 0.5f);
    s.anim = &player;
  });
  ClipPlayer& player = *soldier.object().getComponent<ClipPlayer>();
  EXPECT_TRUE(player.IsPlaying(SoldierMainMenu::kClip));
  EXPECT_FLOAT_EQ(player.state(SoldierMainMenu::kClip)->speed, 1.2f);
  // Stops the clock from outside; a single step is enough for the soldier to set it back to 1.
  engine.setTimeScale(0);
  engine.step();
  EXPECT_FLOAT_EQ(engine.timeScale(), 1);
  // At 1.2x the clip lasts about 0.42 s, so one second passes its end twice.
  run(1.0);  // the clip (0.5 s at 1.2x) ended and was restarted
  EXPECT_TRUE(player.IsPlaying(SoldierMainMenu::kClip));
}

}  // namespace
