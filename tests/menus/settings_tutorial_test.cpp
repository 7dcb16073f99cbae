// The settings screen, the tutorial overlay, the menu background, and the
// three coin screens.

#include <gtest/gtest.h>

#include "ads/ads.h"
#include "menus/menus_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/shooter/player_input.h"
#include "progress/data_centre.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// The screen is built by `open` and not by a constructor, so a test can first put levels into the
// store and then see what opening does with them.
struct Settings : MenusTest {
  SettingsMenuController* settings = nullptr;
  Slider *musicSlider = nullptr, *soundSlider = nullptr;
  AudioSource *music = nullptr, *sound = nullptr;
  SceneObject *musicOn = nullptr, *musicOff = nullptr, *soundOn = nullptr, *soundOff = nullptr;

  void open() {
    // All the parts are wired while the screen is inactive, so its opening code finds them in
    // place when `Activate` runs.
    settings = &makeHidden<SettingsMenuController>("Settings", [&](SettingsMenuController& s) {
      music = &engine.createObject("Music").addComponent<AudioSource>();
      sound = &engine.createObject("Sound").addComponent<AudioSource>();
      s.music = &music->object();
      s.sound = &sound->object();
      musicSlider = &engine.createObject("MusicSlider").addComponent<Slider>();
      soundSlider = &engine.createObject("SoundSlider").addComponent<Slider>();
      // The listeners keep a reference to the screen after this function returns, so the sliders
      // must not be moved once the screen is gone. They are connected before the opening, which
      // means that a slider set through its change path while opening would trigger a save and be
      // noticed.
      musicSlider->listeners.push_back([&s](float) { s.MusicSlider(); });
      soundSlider->listeners.push_back([&s](float) { s.SoundSlider(); });
      s._musicSlider = musicSlider;
      s._SoundSlider = soundSlider;
      s.musicOnButton = musicOn = &engine.createObject("MusicOn");
      s.musicOffButton = musicOff = &engine.createObject("MusicOff");
      s.soundOnButton = soundOn = &engine.createObject("SoundOn");
      s.soundOffButton = soundOff = &engine.createObject("SoundOff");
      // The starting state has the "on" buttons showing and their "off" partners hidden.
      musicOff->setActive(false);
      soundOff->setActive(false);
    });
    settings->Activate();
  }
};

TEST_F(Settings, OpeningPutsTheSlidersAndBothSourcesAtTheSavedLevelsWithoutWriting) {
  DataCentre::MUSIC = 0.3f;
  DataCentre::SOUND = 0.8f;
  DataCentre::Save();
  // Memory now says 1 and the store 0.3. Finding 0.3 on the slider means that opening reloaded the
  // saved level.
  DataCentre::MUSIC = 1;  // not saved
  // With the file gone, its absence at the end shows that opening wrote nothing. The saved levels
  // can still be read, as the values expected below show, so deleting the file does not clear the
  // store.
  std::filesystem::remove(prefsFile());
  open();
  EXPECT_FLOAT_EQ(musicSlider->value, 0.3f);
  EXPECT_FLOAT_EQ(soundSlider->value, 0.8f);
  EXPECT_FLOAT_EQ(music->volume, 0.3f);
  EXPECT_FLOAT_EQ(sound->volume, 0.8f);
  EXPECT_FALSE(std::filesystem::exists(prefsFile()));
  EXPECT_EQ(SettingsMenuController::instance, settings);
}

TEST_F(Settings, EverySliderMovementSavesAndTheMusicSliderAlsoWritesTheEngineStore) {
  open();
  const struct {
    // A pointer to member lets one loop drive either slider of the fixture.
    Slider* Settings::*slider;
    float value;
    // The entry that must appear in the saved text: name, value and type name. A level of 0.0f is
    // written as a bare 0.
    const char* key;
  } moves[] = {{&Settings::musicSlider, 0.0f, "MUSIC : 0 : System.Single"},
               {&Settings::soundSlider, 0.5f, "SOUND : 0.5 : System.Single"},
               {&Settings::musicSlider, 0.7f, "MUSIC : 0.7 : System.Single"}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.key);
    // Removing the file before each movement ensures that the text found afterwards was written by
    // this movement and not by an earlier one.
    std::filesystem::remove(prefsFile());
    (this->*m.slider)->SetValue(m.value);
    EXPECT_NE(prefsText().find(m.key), std::string::npos) << prefsText();
  }
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0.7f);
  EXPECT_FLOAT_EQ(DataCentre::SOUND, 0.5f);
  EXPECT_FLOAT_EQ(engine.store().getFloat("Music", -1), 0.7f);
  EXPECT_FLOAT_EQ(music->volume, 0.7f);
  EXPECT_FLOAT_EQ(sound->volume, 0.5f);  // the sound source follows when the music slider moves
}

TEST_F(Settings, TheOnOffPairsSwapTheirButtonsSaveAndLeaveTheLevelsAlone) {
  DataCentre::MUSIC = 0.4f;
  DataCentre::SOUND = 0.6f;
  DataCentre::Save();
  open();
  // Pressing a button hides that button and shows its partner, so "music on" leaves the "off"
  // button visible. Each pair is pressed in the order on, off, so the pressed button is showing at
  // the time.
  const struct {
    const char* button;
    std::function<void()> press;
    SceneObject* shown;
    SceneObject* hidden;
  } presses[] = {{"music on", [&] { settings->MusicOn(); }, musicOff, musicOn},
                 {"music off", [&] { settings->MusicOff(); }, musicOn, musicOff},
                 {"sound on", [&] { settings->SoundOn(); }, soundOff, soundOn},
                 {"sound off", [&] { settings->SoundOff(); }, soundOn, soundOff}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.button);
    std::filesystem::remove(prefsFile());
    p.press();
    EXPECT_TRUE(p.shown->activeSelf());
    EXPECT_FALSE(p.hidden->activeSelf());
    EXPECT_TRUE(std::filesystem::exists(prefsFile()));
  }
  // The buttons save, but the levels keep the 0.4 and 0.6 stored before the screen was opened.
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0.4f);
  EXPECT_FLOAT_EQ(DataCentre::SOUND, 0.6f);
}

// Builds the overlay with seven pointer objects and a player input whose look total the tests set
// directly. A pointer's position in the list is the number that the expectations use.
struct Tutorial : MenusTest {
  TutorialScript* tutorial = nullptr;
  PlayerInput* input = nullptr;
  std::vector<SceneObject*> pointers;  // aim, zoom, fire left, fire right, switch, joystick, jump

  Tutorial() {
    input = &engine.createObject("Player").addComponent<PlayerInput>();
    input->setEnabled(false);  // the test writes its look total
    // The order of the names has to agree with the indices assigned below and with the comment on
    // `pointers`.
    for (const char* n : {"Aim", "Zoom", "FireLeft", "FireRight", "Switch", "Joystick", "Jump"})
      pointers.push_back(&engine.createObject(n));
    tutorial = &make<TutorialScript>("Tutorial", [&](TutorialScript& t) {
      t.aimPointer = pointers[0];
      t.zoomPointer = pointers[1];
      t.firePointerLeft = pointers[2];
      t.firePointerRight = pointers[3];
      t.switchWeaponPointer = pointers[4];
      t.joystickPointer = pointers[5];
      t.jumpPointer = pointers[6];
    });
  }
  // Lists the indices of the visible pointers in ascending order. {0} means that the aim pointer
  // alone shows, and an empty list that all are hidden.
  std::vector<int> shown() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < pointers.size(); ++i)
      if (pointers[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
};

// The limit is strict and ignores direction: totals of 10 and -10 stay in step 0, while 10.5 and
// -10.5 move on to step 1.
TEST_F(Tutorial, TheFirstStepEndsOnceTheSidewaysLookAddsUpToMoreThanTen) {
  const struct {
    float total;
    int step;
  } cases[] = {{0, 0}, {10, 0}, {-10, 0}, {10.5f, 1}, {-10.5f, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    // Each case starts again from step 0, since a previous one may have advanced it.
    tutorial->GameState = 0;
    input->lookXTotal = c.total;
    engine.step();
    EXPECT_EQ(shown(), std::vector<int>{0});  // the aim pointer shows during the frame that decides
    EXPECT_EQ(tutorial->GameState, c.step);
  }
  // The last case left the overlay in step 1, and its pointer appears one frame after the
  // decision.
  engine.step();
  EXPECT_EQ(shown(), std::vector<int>{5});  // the movement stick
}

// The order of the cases matters. Step 5 follows step 3, so seeing pointer 5 means that it was
// switched on and not left over. Steps 6 and -1 follow step 4, so pointer 4 staying visible shows
// that unknown steps change nothing.
TEST_F(Tutorial, EachStepShowsOnlyItsPointerAndOtherValuesLeaveThemAlone) {
  const struct {
    int step;
    std::vector<int> shown;
  } cases[] = {{1, {5}}, {2, {1}}, {3, {3}}, {5, {5}}, {4, {4}}, {6, {4}}, {-1, {4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    tutorial->GameState = c.step;
    engine.step();
    EXPECT_EQ(shown(), c.shown);
  }
}

TEST_F(Tutorial, AWatchedTutorialKeepsEveryPointerHidden) {
  DataCentre::isTutorialWatched = true;
  // The fixture activated the overlay before the flag was set, so it is closed and opened again
  // for the flag to count.
  tutorial->object().setActive(false);
  tutorial->object().setActive(true);
  // A total of 50 would end the first step in an ordinary run. Here the step must stay at 0.
  input->lookXTotal = 50;
  engine.runFrames(3);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(tutorial->GameState, 0);
}

TEST_F(MenusTest, TheMenuBackgroundShowsOnlyInTheMenuScene) {
  engine.setSceneList({{"MainMenu", {}, [](Engine&) {}}, {"Jungle_Scene", {}, [](Engine&) {}}});
  SceneObject& keeper = engine.createObject("Keeper");
  // Being kept across loads lets the same component and its child panel go through all three scene
  // changes.
  keeper.keepAcrossLoads();
  SceneObject& panel = engine.createObject("Panel", &keeper.transform());
  auto& bg = keeper.addComponent<BGSetting>();
  bg.LoadingBGPanel = &panel;
  // The panel starts out active, so the first scene tests hiding it, the second showing it, and
  // the third hiding it again after it was shown.
  for (auto [scene, shown] : {std::pair{"Jungle_Scene", false}, {"MainMenu", true}, {"Jungle_Scene", false}}) {
    engine.loadSceneNow(scene);
    engine.step();
    EXPECT_EQ(panel.activeSelf(), shown) << scene;
  }
}

TEST_F(MenusTest, SkippingTheFreeTimeOfferLeadsToTheFailScreenAndLeavesTheGameFrozen) {
  // The waits of 0.2 s below are twice this delay.
  makeMenuManager(0.1f);
  makeSoundManager();
  auto& failScreen = makeHidden<OtherScreen>("Fail");
  auto& hudScreen = make<RecordingScreen>("HUD");
  // The legal links form a one-way chain from the HUD to the offer to the fail screen. Skipping
  // must therefore go forward, and the HUD has to stay closed.
  auto& offer = makeHidden<VantorFreeTimeManager>("FreeTime", [&](VantorFreeTimeManager& f) {
    f.levelfailController = &failScreen;
    f.LegalMenus = {&failScreen};
  });
  hudScreen.LegalMenus = {&offer};
  hudScreen.SwitchNextMenu(&offer);
  run(0.2);
  ASSERT_TRUE(offer.object().activeSelf());
  // Time is frozen from here on. The fail screen still appears after the skip because the switch
  // delay counts real time.
  EXPECT_FLOAT_EQ(engine.timeScale(), 0);
  stopClick();
  offer.SkipButton();
  EXPECT_TRUE(clickPlaying());
  EXPECT_FALSE(offer.object().activeSelf());
  run(0.2);
  EXPECT_TRUE(failScreen.object().activeSelf());
  EXPECT_FALSE(hudScreen.object().activeSelf());
  EXPECT_FLOAT_EQ(engine.timeScale(), 0);
  EXPECT_TRUE(MenuManager::Instance()->TopStack.sameClass(&failScreen));
}

TEST_F(MenusTest, TheCoinCountersFollowTheBalanceWithinOneFrame) {
  TextLabel& popupCoins = label("PopupCoins");
  TextLabel& storeCoins = label("StoreCoins");
  SceneObject& popup = engine.createObject("Popup");
  // Time starts out frozen so that the scale of 1 checked at the end can be credited to the
  // pop-up.
  engine.setTimeScale(0);
  make<FreeCashScript>("FreeCash", [&](FreeCashScript& f) {
    f.FreeCashPopup = &popup;
    f.TotalCoinsText = &popupCoins;
  });
  make<CashStoreScript>("CashStore", [&](CashStoreScript& c) { c.TotalCoinsText = &storeCoins; });
  // The negative balance shows that the counters print the number as it is, without clamping it to
  // zero.
  for (int coins : {100, 2500, -40}) {
    DataCentre::Coins = coins;
    engine.step();
    EXPECT_EQ(popupCoins.text, std::to_string(coins));
    EXPECT_EQ(storeCoins.text, std::to_string(coins));
  }
  EXPECT_FLOAT_EQ(engine.timeScale(), 1);  // the pop-up lets time run when it starts
  // Closing hides the object assigned as `FreeCashPopup`, which is separate from the one that
  // carries the script.
  engine.findByPath("FreeCash")->getComponent<FreeCashScript>()->CloseFreeCashPopup();
  EXPECT_FALSE(popup.activeSelf());
}

}  // namespace
