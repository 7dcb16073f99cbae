// Screens and the menu manager: forward and back switches judged by class,
// sub-menus, the real-time activation delay and the asynchronous loads.

#include <gtest/gtest.h>

#include "ads/ads.h"
#include "menus/menus_fixture.h"
#include "platform/input/input.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Home starts open and on top and may switch forward to the other two. `other` may switch forward
// to home, and `third` has no legal targets until a test gives it some. Each screen has its own
// class because the manager compares classes, not objects.
struct Navigation : MenusTest {
  MenuManager* manager = nullptr;
  RecordingScreen* home = nullptr;
  OtherScreen* other = nullptr;
  ThirdScreen* third = nullptr;

  Navigation() {
    manager = &makeMenuManager(0.25f);
    other = &makeHidden<OtherScreen>("Other");
    third = &makeHidden<ThirdScreen>("Third");
    // Home is made last because its list of legal targets needs the other two to exist. It becomes
    // active here, which is the first of the enables that the tests count.
    home = &make<RecordingScreen>("Home", [&](RecordingScreen& s) { s.LegalMenus = {other, third}; });
    other->LegalMenus = {home};
    manager->TopStack = home;
    makeSoundManager();
  }
  void pressBack() {
    // The step delivers the press to the open screens, and the release afterwards lets the next
    // call count as a new press.
    Input::of(engine).pressKey(Key::Escape);
    engine.step();
    Input::of(engine).releaseKey(Key::Escape);
  }
};

TEST_F(Navigation, AForwardSwitchHidesTheScreenAtOnceAndShowsTheNextAfterTheDelayOfRealTime) {
  home->SwitchNextMenu(other);
  EXPECT_FALSE(home->object().activeSelf());
  EXPECT_FALSE(other->object().activeSelf());  // nothing shows during the delay
  EXPECT_TRUE(manager->TopStack.sameClass(other));
  EXPECT_EQ(other->getPreviousMenu(), home);
  EXPECT_EQ(home->focus, std::vector<bool>{false});
  EXPECT_TRUE(clickPlaying());
  // 0.2 s is still short of the 0.25 s delay; the further 0.1 s below brings the total to 0.3 s,
  // just past it.
  run(0.2);
  EXPECT_FALSE(other->object().activeSelf());
  run(0.1);
  EXPECT_TRUE(other->object().activeSelf());
  EXPECT_EQ(other->focus, std::vector<bool>{true});
}

TEST_F(Navigation, AnIllegalSwitchChangesNothingButStillClicks) {
  // Silences whatever is already sounding, so that a click heard later must come from the switch
  // under test.
  stopClick();
  // OtherScreen is legal, a screen derived from it is not: only the exact class counts.
  struct DerivedOther : OtherScreen {};
  auto& derived = makeHidden<DerivedOther>("Derived");
  // A null target is refused in the same way as an illegal class, and it clicks too.
  for (IMenuController* target : {static_cast<IMenuController*>(&derived), static_cast<IMenuController*>(nullptr)}) {
    home->SwitchNextMenu(target);
    EXPECT_TRUE(home->object().activeSelf());
    EXPECT_TRUE(manager->TopStack.sameClass(home));
    EXPECT_TRUE(home->focus.empty());
    EXPECT_TRUE(clickPlaying());
    stopClick();
  }
  // Twice the switch delay, so an activation scheduled by mistake would have happened by now.
  run(0.5);
  EXPECT_FALSE(derived.object().activeSelf());
}

TEST_F(Navigation, ABackSwitchFollowsThePreviousLinkAndClicks) {
  home->SwitchNextMenu(other);
  run(0.3);
  // The clip lasts 2 s and only 0.3 s have passed, so the forward switch's click would otherwise
  // still sound and hide a silent back switch.
  stopClick();
  other->SwitchPreviousMenu();
  EXPECT_TRUE(clickPlaying());
  EXPECT_FALSE(other->object().activeSelf());
  EXPECT_TRUE(manager->TopStack.sameClass(home));
  EXPECT_EQ(other->getPreviousMenu(), home);  // the link stays
  run(0.3);
  EXPECT_TRUE(home->object().activeSelf());
  // One enable from the set-up and one from coming back.
  EXPECT_EQ(home->enables, 2);
}

TEST_F(Navigation, ABackRequestIsRefusedWithoutAPreviousScreenOrFromAScreenNotOnTop) {
  // The rows run in order on the same screens. The second one destroys `third`, so the rows after
  // it link back to home.
  struct Case {
    const char* what;
    IMenuController* previous;
    bool destroyPrevious;
    MenuLink top;
  };
  const Case cases[] = {
      {"no previous screen", nullptr, false, other},
      {"the previous screen was destroyed", third, true, other},
      {"another class is on top", home, false, home},
      {"no top screen recorded", home, false, MenuLink{}},
  };
  // Opened directly, without a switch, so that each row alone decides the previous link and the
  // recorded top.
  other->Activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    other->setPreviousMenu(c.previous);
    manager->TopStack = c.top;
    if (c.destroyPrevious) {
      // The link is set before its target is destroyed, so the request meets a link that was made
      // but no longer leads to a screen.
      engine.destroy(c.previous->object());
      engine.step();
    }
    // Taken anew for each row because `other` is shared; a refused request must not add a focus
    // call.
    const std::size_t focusCalls = other->focus.size();
    EXPECT_FALSE(manager->SwitchPreviousMenu(other));
    EXPECT_TRUE(other->object().activeSelf());
    EXPECT_EQ(manager->TopStack.linked(), c.top.linked());
    // A row without a recorded top has no class to compare, so the class check applies just to the
    // linked ones.
    EXPECT_TRUE(!c.top.linked() || manager->TopStack.sameClass(c.top.get()));
    EXPECT_EQ(other->focus.size(), focusCalls);
  }
}

TEST_F(Navigation, ASecondTapDuringASwitchOrBesideAnOpenSubMenuStrandsNoScreen) {
  // `third` is a sub-menu here and also a legal target of home, so a tap on home can open it over
  // home while another switch is still pending.
  manager->SubMenus = {third};
  third->LegalMenus = {home};
  // Each case: taps on the home screen, then the screens that must be open
  // and the one on top; from there every open screen can be left.
  struct Case {
    const char* what;
    std::vector<std::pair<double, IMenuController*>> taps;  // seconds to wait first, target
    IMenuController* top;
  };
  const Case cases[] = {
      {"a sub-menu, then another screen during the delay", {{0, third}, {0.1, other}}, other},
      {"a sub-menu twice during the delay", {{0, third}, {0.1, third}}, third},
      {"another screen, then the sub-menu in the same frame", {{0, other}, {0, third}}, third},
      {"a tap beside the open sub-menu", {{0, third}, {0.5, other}}, other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (auto [wait, target] : c.taps) {
      // Each wait counts from the previous tap. In the first row `third` is tapped at once and
      // `other` 0.1 s later, inside the 0.25 s delay of the first switch.
      run(wait);
      home->SwitchNextMenu(target);
    }
    // Longer than the delay, so the activations of both taps have had their chance to run before
    // the open screens are checked.
    run(0.5);
    EXPECT_TRUE(manager->TopStack.sameClass(c.top));
    for (IMenuController* s : {static_cast<IMenuController*>(other), static_cast<IMenuController*>(third)})
      EXPECT_EQ(s->object().activeSelf(), s == c.top) << typeid(*s).name();
    // The top screen goes back to home, and home is all that is open.
    c.top->SwitchPreviousMenu();
    run(0.5);
    // These checks also confirm the state the next row starts from: home open, on top and alone.
    EXPECT_TRUE(manager->TopStack.sameClass(home));
    EXPECT_TRUE(home->object().activeSelf());
    EXPECT_FALSE(other->object().activeSelf());
    EXPECT_FALSE(third->object().activeSelf());
  }
}

TEST_F(Navigation, ASubMenuOpensOverTheScreenAndGoingBackRefocusesItWithoutReopeningIt) {
  manager->SubMenus = {third};
  // Because `third` is listed as a sub-menu, home loses the focus but stays active beneath it,
  // unlike in an ordinary forward switch.
  home->SwitchNextMenu(third);
  run(0.3);
  EXPECT_TRUE(home->object().activeSelf());
  EXPECT_TRUE(third->object().activeSelf());
  EXPECT_EQ(home->enables, 1);

  // Both screens hear the back key; only the one on top goes back.
  pressBack();
  // The frame of the key press is enough: home was never closed, so there is no delayed activation
  // to wait for.
  EXPECT_FALSE(third->object().activeSelf());
  EXPECT_TRUE(home->object().activeSelf());
  EXPECT_TRUE(manager->TopStack.sameClass(home));
  // Waits past the delay to show that no late activation enables home a second time.
  run(0.3);
  EXPECT_TRUE(home->object().activeSelf());
  EXPECT_EQ(home->enables, 1);  // never became inactive, so its opening work does not run again
  EXPECT_EQ(home->focus, (std::vector<bool>{false, true}));
}

TEST_F(Navigation, TheDelayedActivationRunsOnRealTimeWhileTheGameIsFrozen) {
  // At scale 0 game time stands still, so a delay measured in it would never end; `run` counts
  // real seconds.
  engine.setTimeScale(0);
  const float frozenAt = engine.time();
  home->SwitchNextMenu(other);
  run(0.3);
  EXPECT_TRUE(other->object().activeSelf());
  EXPECT_FLOAT_EQ(engine.time(), frozenAt);
}

TEST_F(Navigation, AScreenUnloadedDuringTheDelayIsNotActivated) {
  home->SwitchNextMenu(other);
  // Destroyed while its activation is still pending, so the delayed step must cope with a target
  // that has gone.
  engine.destroy(other->object());
  run(0.3);
  // The link still records that a screen was on top although the screen no longer exists, which is
  // why `linked` and `get` disagree here.
  EXPECT_TRUE(manager->TopStack.linked());
  EXPECT_EQ(manager->TopStack.get(), nullptr);
}

TEST_F(Navigation, SwitchesAreJudgedByClassAfterTheScreensWereReplaced) {
  home->SwitchNextMenu(other);
  run(0.3);
  // A reload brings a new screen of the same class; the manager still refers to the old one.
  engine.destroy(other->object());
  engine.step();
  auto& again = make<OtherScreen>("Other again");
  // No switch led to this new screen, so its way back has to be set by hand.
  again.setPreviousMenu(home);
  EXPECT_EQ(manager->TopStack.get(), nullptr);
  // The recorded top resolves to no object, yet the request succeeds because the link still
  // matches the class of the new screen.
  EXPECT_TRUE(manager->SwitchPreviousMenu(&again));
  run(0.3);
  EXPECT_TRUE(home->object().activeSelf());
}

TEST_F(Navigation, TheBackKeyGoesBackFromAnOrdinaryScreen) {
  home->SwitchNextMenu(other);
  run(0.3);
  pressBack();
  run(0.3);
  EXPECT_TRUE(home->object().activeSelf());
  EXPECT_FALSE(other->object().activeSelf());
}

// Gives each screen class a plain function of the same signature, so that one table can list many
// classes and create each screen when its row runs.
template <class T>
IMenuController& screenOf(Navigation& t) {
  return t.makeHidden<T>(typeid(T).name());
}

TEST_F(Navigation, TheBackKeyGoesBackOnTheMenuScreensAndDoesNothingOnTheInLevelAndCoinScreens) {
  const struct {
    const char* what;
    IMenuController& (*make)(Navigation&);
    bool goesBack;
  } cases[] = {
      {"base selection", &screenOf<ModeSelection>, true},
      {"level selection", &screenOf<LevelSelectionController>, true},
      {"episodes", &screenOf<EpisodeSelectionController>, true},
      {"exit prompt", &screenOf<ExitMenuController>, true},
      {"weapon shop", &screenOf<WeaponSelectionController>, true},
      {"settings", &screenOf<SettingsMenuController>, true},
      {"plain level complete", &screenOf<LevelCompleteController>, true},
      {"loading", &screenOf<LoadingScreen>, false},
      {"HUD", &screenOf<HudMenuController>, false},
      {"pause", &screenOf<PauseMenuController>, false},
      {"level complete", &screenOf<LevelCompleteScript>, false},
      {"level fail", &screenOf<LevelFailController>, false},
      {"free-time offer", &screenOf<VantorFreeTimeManager>, false},
      {"coin store", &screenOf<CashStoreScript>, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IMenuController& screen = c.make(*this);
    screen.Activate();
    // Linked back to the home screen and on top, as a switch from it leaves it
    // (after the opening, which clears the link on some of them).
    screen.setPreviousMenu(home);
    manager->TopStack = &screen;
    // With home closed beforehand, finding it open at the end proves that the back key brought it
    // back.
    home->Deactivate();
    pressBack();
    run(0.3);
    EXPECT_EQ(screen.object().activeSelf(), !c.goesBack);
    EXPECT_EQ(home->object().activeSelf(), c.goesBack);
    EXPECT_TRUE(manager->TopStack.sameClass(c.goesBack ? static_cast<IMenuController*>(home) : &screen));
    screen.Deactivate();
    // Restores home for the next row; the screen just tested stays in the scene, inactive.
    home->Activate();
  }
}

TEST_F(Navigation, WithoutASoundManagerAndAMenuManagerARequestDoesNothing) {
  engine.destroy(*soundObject);
  engine.destroy(manager->object());
  // Both managers must be gone before the requests are made, hence the step.
  engine.step();
  home->SwitchNextMenu(other);
  home->SwitchPreviousMenu();
  run(0.3);
  EXPECT_TRUE(home->object().activeSelf());
  EXPECT_FALSE(other->object().activeSelf());
}

TEST_F(Navigation, TheFirstManagerStaysAndALaterOneRemovesItself) {
  EXPECT_EQ(MenuManager::Instance(), manager);
  EXPECT_TRUE(manager->object().keptAcrossLoads());
  // A `Ref` turns false once its object is destroyed, so it can be tested after the step where a
  // plain pointer would dangle.
  Ref<SceneObject> second = &makeMenuManager().object();
  engine.step();
  EXPECT_EQ(MenuManager::Instance(), manager);
  EXPECT_FALSE(second);
}

// Loads: scenes built in code, so the loads cost nothing.
struct Loads : MenusTest {
  MenuManager* manager = nullptr;
  RecordingScreen* loading = nullptr;
  // Names of the scenes whose builders ran, in order; the loads are judged by it.
  std::vector<std::string> built;

  Loads() {
    std::vector<SceneEntry> list;
    for (const char* name : {"Start", "A", "B"})
      list.push_back({name, {}, [this, name](Engine&) { built.push_back(name); }});
    engine.setSceneList(list);
    engine.loadSceneNow(0);
    // Drops the entry for \"Start\", so a test sees just the scenes it loads itself.
    built.clear();
    manager = &makeMenuManager();
    // Parented to the manager, whose object is kept across loads, so the loading screen survives
    // the scene change that it covers.
    auto& l = engine.createObject("Loading", &manager->object().transform());
    l.setActive(false);
    loading = &l.addComponent<RecordingScreen>();
    manager->LoadingScreen = loading;
  }
};

TEST_F(Loads, ALoadByNameShowsTheLoadingScreenUntilTheNewSceneIsIn) {
  manager->LoadScene(std::string("B"));
  EXPECT_TRUE(loading->object().activeSelf());
  int frames = 0;
  // The limit of ten frames turns a load that never ends into a failed check instead of a hang.
  while (loading->object().activeSelf() && frames < 10) {
    engine.step();
    ++frames;
  }
  EXPECT_EQ(engine.activeSceneName(), "B");
  EXPECT_EQ(built, std::vector<std::string>{"B"});
  EXPECT_FALSE(loading->object().activeSelf());
  EXPECT_EQ(loading->enables, 1);
  EXPECT_FLOAT_EQ(manager->loadProgress(), 1);
}

TEST_F(Loads, TwoLoadsByIndexBothWaitForTheSecond) {
  manager->LoadScene(1);
  // Copied now because the next `LoadScene` puts its own operation into the member.
  auto first = manager->op;
  engine.step();  // the first load is under way, and ends a frame before the second
  manager->LoadScene(2);
  auto second = manager->op;
  ASSERT_NE(first, second);
  int framesBetween = 0;  // the first load done, the second not
  for (int i = 0; i < 10 && !second->isDone(); ++i) {
    engine.step();
    if (first->isDone() && !second->isDone()) ++framesBetween;
    // The first routine polls the member too, so the first load's end does not hide the screen.
    EXPECT_TRUE(loading->object().activeSelf());
  }
  // Proves that the loop saw a frame with the first load done and the second pending; without one,
  // the visibility check above would not have tested that case.
  EXPECT_GE(framesBetween, 1);
  ASSERT_TRUE(second->isDone());
  // The loading screen is still up when the second load reports done; one more frame lets the
  // waiting routines see that and hide it.
  engine.step();
  EXPECT_EQ(built, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(engine.activeSceneName(), "B");
  EXPECT_FALSE(loading->object().activeSelf());
  // Two routines end here, but the screen goes inactive just once.
  EXPECT_EQ(loading->disables, 1);
}

TEST_F(Loads, AnUnknownSceneEndsTheLoadAndHidesTheLoadingScreen) {
  manager->LoadScene(std::string("Nowhere"));
  // The name is not in the scene list, so the wait ends within two frames and \"Start\" stays the
  // active scene.
  engine.runFrames(2);
  EXPECT_FALSE(loading->object().activeSelf());
  EXPECT_EQ(engine.activeSceneName(), "Start");
}

}  // namespace
