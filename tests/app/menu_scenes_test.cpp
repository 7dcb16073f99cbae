// The real scene files played through their buttons: the menu scene's
// screen graph, a mission won and lost, and the way back. Base 2 is a tiny
// mission of tests/fixtures/menu_flow (one guard straight ahead in level 1,
// three in level 2), so that the flow does not hang on how a level plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "ads/ad_manager.h"
#include "ads/vantor_free_time_manager.h"
#include "app/game.h"
#include "menus/menus.h"
#include "platform/controls/controls.h"
#include "platform/engine/camera.h"
#include "missions/missions.h"
#include "platform/audio/audio_source.h"
#include "platform/shooter/shooter.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/camera.h"
#include "platform/ui/ui_system.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"
#include "support/game_state.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

struct MenuScenes : ::testing::Test {
  test::TempDir dir;
  std::filesystem::path scenes;
  std::unique_ptr<Engine> engine;

  MenuScenes() { start(1280); }
  /// A game engine on a screen `width` pixels wide and 720 high.
  void start(int width) {
    test::resetGameState();
    engine.reset();
    Options o;
    o.headless = true;
    o.dataDir = (dir.path() / "data").string();
    if (scenes.empty())
      scenes = test::gameScenesWith(dir, {std::string(VANTOR_SOURCE_DIR) + "/tests/fixtures/menu_flow/bunker.json"});
    o.scenesDir = scenes;
    o.screenWidth = width;
    o.adSettings.latency = 0.1;  // quick ads: each full-screen ad holds the game while it shows
    o.adSettings.showDuration = 0.5;
    engine = makeGameEngine(o);
    DataCentre::Open(dir.path() / "data", &engine->log(), NumberFormat::point(), FolderHold::Run);
  }
  ~MenuScenes() override { test::resetGameState(); }

  SceneObject* at(const std::string& path) const { return engine->findByPath(path); }
  bool shown(const std::string& path) const {
    SceneObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  /// A finger tap at the centre of the object's rectangle, through the UI step
  /// as a player's tap; the frame that plays it is run. True when it landed on
  /// that object's button (nothing covered it).
  bool tap(const std::string& path) {
    SceneObject* o = at(path);
    const RectArea* rect = o ? o->getComponent<RectArea>() : nullptr;
    if (!rect) {
      ADD_FAILURE() << "no rectangle at " << path;
      return false;
    }
    UiSystem& ui = UiSystem::of(*engine);
    const Vec2 centre = ui.canvas().box(*rect).centre();
    const bool onIt = ui.hitAt(centre).taker == o->getComponent<Button>();
    Input& input = Input::of(*engine);
    const int id = input.freeFingerId();
    input.pointerDown(id, centre);
    input.pointerUp(id, centre);
    engine->step();
    return onIt;
  }
  void click(const std::string& path) { EXPECT_TRUE(tap(path)) << path << " is covered or hidden"; }
  void run(double s) { engine->runFor(s); }
  std::string errors() const {
    std::string out;
    for (auto& l : engine->log().texts(LogLevel::Warning)) out += l + "\n";
    return out;
  }
};

TEST_F(MenuScenes, TheSplashLeadsToTheMainMenuAndTheMenusLeadToAMission) {
  DataCentre::UnlockBase[1] = true;  // base 2 was won open
  DataCentre::Save();
  ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
  engine->step();
  ASSERT_EQ(engine->activeSceneName(), "MainMenu") << errors();
  run(0.3);
  EXPECT_TRUE(shown("Canvas/MainMenu"));
  click("Canvas/MainMenu/Play");
  run(0.3);
  EXPECT_TRUE(shown("Canvas/Modes"));
  EXPECT_FALSE(shown("Canvas/Modes/Base1/Lock"));
  EXPECT_FALSE(shown("Canvas/Modes/Base2/Lock"));
  EXPECT_TRUE(shown("Canvas/Modes/Base3/Lock"));
  EXPECT_FALSE(tap("Canvas/Modes/Base3/Deploy")) << "its lock overlay covers a locked base";
  click("Canvas/Modes/Base2/Deploy");
  run(0.3);
  EXPECT_TRUE(shown("Canvas/Levels/Base2Panel"));
  EXPECT_FALSE(tap("Canvas/Levels/Base2Panel/Level02/Button")) << "its lock overlay covers a locked level";
  EXPECT_EQ(DataCentre::CurrentLevel, 0);
  click("Canvas/Levels/Base2Panel/Level01/Button");
  run(1.0);
  EXPECT_EQ(engine->activeSceneName(), "DeeperDownFPS") << errors();
  EXPECT_TRUE(shown("InLevelScreens/HUD")) << errors();
  EXPECT_EQ(errors(), "");

}

TEST_F(MenuScenes, AWinPaysTheDoubleRewardLeadsToTheNextLevelAndALossBackToTheMenu) {
  DataCentre::Coins = 8200;
  DataCentre::UnlockBase[1] = true;
  DataCentre::Save();
  ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
  engine->step();
  run(0.3);
  click("Canvas/MainMenu/Play");
  run(0.3);
  click("Canvas/Modes/Base2/Deploy");
  run(0.3);
  // The weapon shop from the level selection: buy the shotgun and equip it.
  click("Canvas/Levels/Armory");
  run(0.3);
  ASSERT_TRUE(shown("Canvas/Shop"));
  click("Canvas/Shop/Next");
  click("Canvas/Shop/Buy1");
  EXPECT_EQ(DataCentre::Coins, 200);
  EXPECT_TRUE(shown("Canvas/Shop/Purchased"));
  click("Canvas/Shop/Next");
  click("Canvas/Shop/Previous");
  click("Canvas/Shop/Equip");
  run(0.3);
  EXPECT_EQ(DataCentre::equipedGun, 1);
  ASSERT_TRUE(shown("Canvas/Levels/Base2Panel")) << "the chosen base stays chosen";
  click("Canvas/Levels/Base2Panel/Level01/Button");
  run(1.0);
  ASSERT_EQ(engine->activeSceneName(), "DeeperDownFPS") << errors();

  // One guard straight ahead.
  auto* outcome = VantorGameController::Instance();
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->totalEnemies, 1);
  for (int shot = 0; shot < 10 && outcome->enemiesKilled < 1; ++shot) {
    Input::of(*engine).pressKey(Key::Mouse0);
    engine->step();
    Input::of(*engine).releaseKey(Key::Mouse0);
    run(1.0);  // past the shotgun's fire interval
  }
  ASSERT_EQ(outcome->enemiesKilled, 1) << errors();
  run(2.5);
  ASSERT_TRUE(shown("InLevelScreens/LevelComplete")) << errors();
  const int reward = std::stoi(at("InLevelScreens/LevelComplete/Box/Coins/Value")->getComponent<TextLabel>()->text);
  EXPECT_EQ(reward % 200, 0);
  EXPECT_EQ(DataCentre::Coins, 200 + reward);
  EXPECT_TRUE(DataCentre::UnlockLevel2[1]);
  click("InLevelScreens/LevelComplete/Box/Double");
  run(1.5);  // the rewarded video plays out and finishes
  EXPECT_EQ(DataCentre::Coins, 200 + 3 * reward) << errors();

  click("InLevelScreens/LevelComplete/Box/Next");
  run(0.5);
  EXPECT_EQ(DataCentre::CurrentLevel, 1);
  outcome = VantorGameController::Instance();
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->totalEnemies, 3);
  for (int i = 0; i < 120 && !shown("InLevelScreens/FreeTime"); ++i) run(0.5);
  ASSERT_TRUE(shown("InLevelScreens/FreeTime")) << errors();
  EXPECT_FLOAT_EQ(engine->timeScale(), 0);
  click("InLevelScreens/FreeTime/Box/Skip");
  run(0.3);
  ASSERT_TRUE(shown("InLevelScreens/LevelFail"));
  EXPECT_FLOAT_EQ(engine->timeScale(), 0);
  run(1.0);  // the fail screen's interstitial holds the game, and takes the taps, until it closes
  click("InLevelScreens/LevelFail/Box/Menu");
  run(0.5);
  EXPECT_EQ(engine->activeSceneName(), "MainMenu");
  EXPECT_TRUE(shown("Canvas/MainMenu"));
  EXPECT_FLOAT_EQ(engine->timeScale(), 1);
}

TEST_F(MenuScenes, TheMenuIsHeardFromItsCameraWithItsOwnMusic) {
  ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
  engine->step();
  run(0.5);
  const AudioListener* ears = engine->system<AudioSystem>().listener();
  ASSERT_NE(ears, nullptr);
  ASSERT_NE(engine->mainCamera(), nullptr);
  EXPECT_EQ(&ears->object(), &engine->mainCamera()->object());
  const AudioSource* music = at("Music")->getComponent<AudioSource>();
  ASSERT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip->name, "music_menu");
}

TEST_F(MenuScenes, TheSettingsMusicSliderDraggedToTheLeftSilencesTheMusicAndSavesZeroInBothPlaces) {
  ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
  engine->step();
  run(0.5);
  AudioSource* music = at("Music")->getComponent<AudioSource>();
  ASSERT_TRUE(music->isPlaying());
  click("Canvas/MainMenu/Settings");
  run(0.3);
  ASSERT_TRUE(shown("Canvas/Settings"));
  EXPECT_TRUE(shown("Canvas/MainMenu")) << "the settings open over the main menu";
  UiSystem& ui = UiSystem::of(*engine);
  const RectArea::Box box = ui.canvas().box(*at("Canvas/Settings/Box/General/MusicSlider")->getComponent<RectArea>());
  Input& input = Input::of(*engine);
  const int id = input.freeFingerId();
  input.pointerDown(id, box.centre());
  engine->step();
  input.pointerMove(id, {box.x0 - 20, box.centre().y});
  engine->step();
  input.pointerUp(id);
  engine->step();
  EXPECT_FLOAT_EQ(DataCentre::MUSIC, 0);
  EXPECT_FLOAT_EQ(engine->store().getFloat("Music", -1), 0);
  EXPECT_NE(test::readFile(dir.path() / "data" / "a.bin").find("MUSIC : 0 : System.Single"), std::string::npos);
  EXPECT_FALSE(music->isPlaying());
  click("Canvas/Settings/Box/Close");
  run(0.3);
  EXPECT_FALSE(shown("Canvas/Settings"));
  EXPECT_TRUE(shown("Canvas/MainMenu"));
}

// The settings screen's Controls page and selectors, played by taps: each
// change shows, is kept in the engine's store, and a mission feels it.
TEST_F(MenuScenes, TheControlsPageAndTheSelectorsChangeTheGameAtOnceAndKeepItInTheEnginesStore) {
  DataCentre::UnlockBase[1] = true;
  DataCentre::Save();
  ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
  engine->step();
  run(0.3);
  click("Canvas/MainMenu/Settings");
  run(0.3);
  EXPECT_TRUE(shown("Canvas/Settings/Box/General"));
  EXPECT_FALSE(shown("Canvas/Settings/Box/Controls"));
  // The selectors: the defaults lit, a tap chooses and saves.
  auto lit = [&](const std::string& path) {
    return at(path)->getComponent<Image>()->colour == at(path)->transform().parent()->object().getComponent<ChoiceSelector>()->chosenColour;
  };
  EXPECT_TRUE(lit("Canvas/Settings/Box/General/Difficulty/Normal"));
  EXPECT_TRUE(lit("Canvas/Settings/Box/General/Quality/Medium"));
  click("Canvas/Settings/Box/General/Difficulty/Hard");
  click("Canvas/Settings/Box/General/Quality/Low");
  EXPECT_EQ(engine->store().getString("Difficulty"), "Hard");
  EXPECT_EQ(engine->store().getString("Quality"), "Low");
  EXPECT_TRUE(lit("Canvas/Settings/Box/General/Difficulty/Hard"));
  EXPECT_FALSE(lit("Canvas/Settings/Box/General/Difficulty/Normal"));
  const std::string saved = test::readFile(dir.path() / "data" / "engine-store.json");
  EXPECT_NE(saved.find("\"Difficulty\": \"Hard\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"Quality\": \"Low\""), std::string::npos) << saved;

  click("Canvas/Settings/Box/ControlsTab");
  run(0.1);
  ASSERT_TRUE(shown("Canvas/Settings/Box/Controls"));
  EXPECT_FALSE(shown("Canvas/Settings/Box/General"));
  const std::string page = "Canvas/Settings/Box/Controls/";
  auto text = [&](const std::string& name) { return at(page + name)->getComponent<TextLabel>()->text; };
  EXPECT_EQ(text("SensitivityValue"), "1.0");
  EXPECT_EQ(text("FieldOfViewValue"), "60");
  // A finger set down on a slider where its value is wanted.
  UiSystem& ui = UiSystem::of(*engine);
  auto slide = [&](const std::string& name, float value) {
    const Slider& slider = *at(page + name)->getComponent<Slider>();
    const RectArea::Box box = *ui.boxOf(slider);
    const float x = box.x0 + (box.x1 - box.x0) * (value - slider.minValue) / (slider.maxValue - slider.minValue);
    Input& input = Input::of(*engine);
    const int id = input.freeFingerId();
    input.pointerDown(id, {x, box.centre().y});
    engine->step();
    input.pointerUp(id);
    engine->step();
  };
  slide("SensitivitySlider", 2);
  slide("FieldOfViewSlider", 90);
  slide("ControlsSizeSlider", 1.25f);
  EXPECT_EQ(text("SensitivityValue"), "2.0");
  EXPECT_EQ(text("FieldOfViewValue"), "90");
  EXPECT_EQ(text("ControlsSizeValue"), "125 %");
  click(page + "Invert");
  EXPECT_EQ(at(page + "Invert/Value")->getComponent<TextLabel>()->text, "ON");
  click(page + "Invert");
  EXPECT_EQ(at(page + "Invert/Value")->getComponent<TextLabel>()->text, "OFF");
  const LookSettings& look = LookSettings::of(*engine);
  EXPECT_FLOAT_EQ(look.sensitivity(), 2);
  EXPECT_FLOAT_EQ(look.fieldOfView(), 90);
  EXPECT_FLOAT_EQ(look.touchSize(), 1.25f);
  EXPECT_FALSE(look.invertY());
  EXPECT_NE(test::readFile(dir.path() / "data" / "engine-store.json").find("\"FieldOfView\": 90"), std::string::npos);

  // In a mission: the camera's field of view, and a swipe turns twice as far as at the default.
  click("Canvas/Settings/Box/Close");
  run(0.3);
  click("Canvas/MainMenu/Play");
  run(0.3);
  click("Canvas/Modes/Base2/Deploy");
  run(0.3);
  click("Canvas/Levels/Base2Panel/Level01/Button");
  run(1.0);
  ASSERT_EQ(engine->activeSceneName(), "DeeperDownFPS") << errors();
  EXPECT_FLOAT_EQ(engine->mainCamera()->fieldOfView, 90);
  SceneObject* player = engine->find("Player");
  const float sensitivityX = engine->findFirst<MouseLook>()->sensitivityX;
  const float before = player->transform().eulerAngles().y;
  Input& input = Input::of(*engine);
  // High in the look area, clear of the buttons at 125 %.
  input.pointerDown(7, {660, 600});
  engine->step();
  input.pointerMove(7, {610, 600});
  engine->step();
  input.pointerUp(7);
  run(0.5);
  const float turned = std::remainder(player->transform().eulerAngles().y - before, 360.0f);
  EXPECT_NEAR(turned, -50 * 0.14f * sensitivityX * 2, 0.1f);
}

// The layout editor from the settings screen, by touch: a control dragged
// and saved is where the player put it in the next run's mission.
TEST_F(MenuScenes, TheLayoutEditorOpensFromTheControlsPageAndItsLayoutReachesTheMissions) {
  ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
  engine->step();
  run(0.3);
  click("Canvas/MainMenu/Settings");
  run(0.3);
  click("Canvas/Settings/Box/ControlsTab");
  click("Canvas/Settings/Box/Controls/EditLayout");
  ASSERT_TRUE(shown("Canvas/Settings/LayoutEditor"));
  EXPECT_FALSE(shown("Canvas/Settings/Box"));
  const std::string controls = "Canvas/Settings/LayoutEditor/TouchControls/";
  EXPECT_TRUE(shown(controls + "FireRight"));  // shown for editing, whatever device played last
  UiSystem& ui = UiSystem::of(*engine);
  auto box = [&](const std::string& path) { return *ui.boxOf(*at(path)->getComponent<RectArea>()); };
  const RectArea::Box fire = box(controls + "FireRight");
  Input& input = Input::of(*engine);
  auto drag = [&](Vec2 by) {
    input.pointerDown(4, fire.centre());
    engine->step();
    input.pointerMove(4, {fire.centre().x + by.x, fire.centre().y + by.y});
    engine->step();
    input.pointerUp(4);
    engine->step();
  };
  drag({-300, 100});  // onto USE: put back, and said
  EXPECT_NEAR(box(controls + "FireRight").x0, fire.x0, 1e-3f);
  EXPECT_EQ(at("Canvas/Settings/LayoutEditor/Message")->getComponent<TextLabel>()->text, "FIRE RIGHT may not cover USE.");
  drag({-450, 200});
  EXPECT_NEAR(box(controls + "FireRight").x0, fire.x0 - 450, 1e-3f);
  click("Canvas/Settings/LayoutEditor/Save");
  EXPECT_FALSE(shown("Canvas/Settings/LayoutEditor"));
  EXPECT_TRUE(shown("Canvas/Settings/Box"));

  start(1280);  // the next run
  ASSERT_TRUE(engine->loadSceneNow("DeeperDownFPS")) << errors();
  engine->step();
  const RectArea::Box placed = *UiSystem::of(*engine).boxOf(*at("InLevelScreens/HUD/TouchControls/FireRight")->getComponent<RectArea>());
  EXPECT_NEAR(placed.x0, fire.x0 - 450, 1e-3f);
  EXPECT_NEAR(placed.y0, fire.y0 + 200, 1e-3f);
}

// Every switch the scenes ask for, by a button or by a screen's own field,
// is one its screen allows: the target's class is in the screen's LegalMenus.
TEST_F(MenuScenes, EverySwitchTheScreensAskForIsLegal) {
  auto legal = [](const IMenuController& from, const IMenuController* to) {
    return to && std::any_of(from.LegalMenus.begin(), from.LegalMenus.end(),
                             [to](const MenuLink& m) { return m.sameClass(to); });
  };
  int switches = 0;
  std::function<void(const Transform&)> walk = [&](const Transform& t) {
    if (const Button* b = t.object().getComponent<Button>()) {
      for (const OpCall& call : b->onClick) {
        if (call.op != "SwitchNextMenu") continue;
        const auto* from = dynamic_cast<const IMenuController*>(call.target.get());
        SceneObject* target = from ? engine->findByPath(call.sceneArg.asString()) : nullptr;
        ASSERT_NE(target, nullptr) << t.object().name();
        EXPECT_TRUE(legal(*from, target->getComponent<IMenuController>()))
            << from->object().name() << " to " << call.sceneArg.asString();
        ++switches;
      }
    }
    for (const Transform* c : t.children()) walk(*c);
  };
  ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
  engine->step();
  walk(at("Canvas")->transform());
  ASSERT_TRUE(engine->loadSceneNow("DeeperDownFPS")) << errors();
  walk(at("InLevelScreens")->transform());
  EXPECT_GE(switches, 7);
  auto screen = [&](const char* path) { return at(path)->getComponent<IMenuController>(); };
  auto* hud = static_cast<HudMenuController*>(screen("InLevelScreens/HUD"));
  EXPECT_TRUE(legal(*hud, hud->LevelComplete.get()));
  EXPECT_TRUE(legal(*hud, hud->LevelFailed.get()));
  auto* offer = static_cast<VantorFreeTimeManager*>(screen("InLevelScreens/FreeTime"));
  EXPECT_TRUE(legal(*offer, offer->levelfailController.get()));
  for (const char* end : {"InLevelScreens/Pause", "InLevelScreens/LevelComplete", "InLevelScreens/LevelFail"}) {
    SCOPED_TRACE(end);
    IMenuController* s = screen(end);
    IMenuController* mainMenu = nullptr;
    if (auto* p = dynamic_cast<PauseMenuController*>(s)) mainMenu = p->mainMenu.get();
    if (auto* c = dynamic_cast<LevelCompleteScript*>(s)) mainMenu = c->mainMenu.get();
    if (auto* f = dynamic_cast<LevelFailController*>(s)) mainMenu = f->mainMenu.get();
    EXPECT_TRUE(legal(*s, mainMenu));
  }
}

// What a player reads or taps, on every screen of the scenes (shown or not),
// must not lie under the banners the screens show: the top banner over the
// menus, the HUD and the pause screen, the rectangle at the bottom left of
// the end screens.
TEST_F(MenuScenes, NoButtonOrTextLiesUnderTheBannersOnEitherScreenShape) {
  for (int width : {1280, 1560}) {
    SCOPED_TRACE(width);
    start(width);
    ASSERT_TRUE(engine->loadSceneNow(0)) << errors();
    engine->step();
    ASSERT_EQ(engine->activeSceneName(), "MainMenu") << errors();
    AdManager* ads = AdManager::Instance(*engine);
    ASSERT_NE(ads, nullptr);
    // The layouts are made for these banners of the start-up scene.
    ASSERT_TRUE(ads->admobBanner);
    ASSERT_EQ(ads->admobBannerSize, BannerSize::SmartBanner);
    ASSERT_EQ(ads->admobBannerPosition, admob::AdPosition::Top);
    ASSERT_EQ(ads->admobBannerRectanglePosition, admob::AdPosition::BottomLeft);
    const Canvas canvas = UiSystem::of(*engine).canvas();
    const RectArea::Box top{0, canvas.height - static_cast<float>(admob::AdSize::SmartBanner.height), canvas.width,
                            canvas.height};
    const RectArea::Box rectangle{0, 0, static_cast<float>(admob::AdSize::MediumRectangle.width),
                                  static_cast<float>(admob::AdSize::MediumRectangle.height)};
    auto overlaps = [](const RectArea::Box& a, const RectArea::Box& b) {
      return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    // Every button and every label with text under `root`, each against the banner of its screen.
    std::function<void(const Transform&, const RectArea::Box&, const std::string&)> check;
    check = [&](const Transform& t, const RectArea::Box& banner, const std::string& path) {
      const SceneObject& o = t.object();
      const RectArea* rect = o.getComponent<RectArea>();
      const TextLabel* label = o.getComponent<TextLabel>();
      if (rect && (o.getComponent<Button>() || (label && !label->text.empty()))) {
        EXPECT_FALSE(overlaps(canvas.box(*rect), banner)) << path << " lies under a banner";
      }
      for (const Transform* c : t.children()) {
        const std::string name = c->object().name();
        const bool endScreen = name == "LevelComplete" || name == "LevelFail";
        check(*c, endScreen ? rectangle : banner, path + "/" + name);
      }
    };
    check(at("Canvas")->transform(), top, "Canvas");
    ASSERT_TRUE(engine->loadSceneNow("DeeperDownFPS")) << errors();
    check(at("InLevelScreens")->transform(), top, "InLevelScreens");
  }
}

}  // namespace
