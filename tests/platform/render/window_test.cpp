// The desktop window, drawn off-screen: what a frame shows, and what pointer
// and key events do. Skipped where no window with GL can be opened.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stb_image.h>

#include <array>

#include "platform/adsdk/ad_simulator.h"
#include "platform/controls/gamepad.h"
#include "platform/controls/player_controls.h"
#include "platform/engine/camera.h"
#include "platform/input/input.h"
#include "platform/appearance/scene_appearance.h"
#include "platform/physics/collider.h"
#include "platform/render/desktop_window.h"
#include "platform/render/ui_layout.h"
#include "platform/shooter/player_input.h"
#include "platform/ui/ui_system.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    WindowSettings s;
    s.audio = false;
    window = DesktopWindow::open(e, s, error);
    if (!window) GTEST_SKIP() << "no window: " << error;
    canvas = &e.createObject("Canvas");
    auto& r = canvas->addComponent<RectArea>();
    r.anchorMinX = r.anchorMinY = 0;
    r.anchorMaxX = r.anchorMaxY = 1;
    r.offsetMinX = r.offsetMinY = r.offsetMaxX = r.offsetMaxY = 0;
  }
  /// A widget on a box given in fractions of the screen (origin bottom left).
  template <class W>
  W& widget(const char* name, float x0, float y0, float x1, float y1) {
    auto& o = e.createObject(name, &canvas->transform());
    auto& r = o.addComponent<RectArea>();
    r.anchorMinX = x0, r.anchorMinY = y0, r.anchorMaxX = x1, r.anchorMaxY = y1;
    r.offsetMinX = r.offsetMinY = r.offsetMaxX = r.offsetMaxY = 0;
    return o.addComponent<W>();
  }
  // Events as the window system sends them, in window pixels (origin top left).
  void mouse(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = x;
    ev.button.y = y;
    SDL_PushEvent(&ev);
  }
  void motion(int x, int y, int dx, int dy) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x, ev.motion.y = y, ev.motion.xrel = dx, ev.motion.yrel = dy;
    SDL_PushEvent(&ev);
  }
  void finger(Uint32 type, SDL_FingerID id, float fx, float fyFromTop) {
    SDL_Event ev{};
    ev.type = type;
    ev.tfinger.fingerId = id;
    ev.tfinger.x = fx;
    ev.tfinger.y = fyFromTop;
    SDL_PushEvent(&ev);
  }
  void key(Uint32 type, SDL_Keycode k) {
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.sym = k;
    SDL_PushEvent(&ev);
  }
  int wx(float f) const { return static_cast<int>(f * static_cast<float>(window->pixelWidth())); }
  int wy(float fromBottom) const { return static_cast<int>((1 - fromBottom) * static_cast<float>(window->pixelHeight())); }
  void frame() {
    ASSERT_TRUE(window->pollEvents());
    e.step();
  }

  Engine e;
  std::unique_ptr<DesktopWindow> window;
  SceneObject* canvas = nullptr;
};

struct Png {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
  // Pixel at fractions of the picture, from its top left.
  const unsigned char* at(float fx, float fy) const {
    int x = static_cast<int>(fx * static_cast<float>(w)), y = static_cast<int>(fy * static_cast<float>(h));
    return &px[static_cast<std::size_t>((y * w + x) * 4)];
  }
};

Png readPng(const std::filesystem::path& file) {
  Png p;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 4);
  if (data) p.px.assign(data, data + p.w * p.h * 4);
  stbi_image_free(data);
  return p;
}

bool near(const unsigned char* px, int r, int g, int b, int tolerance = 24) {
  return std::abs(px[0] - r) <= tolerance && std::abs(px[1] - g) <= tolerance && std::abs(px[2] - b) <= tolerance;
}

TEST_F(WindowTest, ScreenshotShowsTheSceneUnderTheUiRightWayUp) {
  auto& ground = e.createObject("Ground").addComponent<BoxCollider>();
  ground.size = {20, 0.5f, 20};
  ground.isStatic = true;
  // A red bar in the top left quarter, filled to half its width.
  auto& bar = widget<Image>("Bar", 0, 0.5f, 0.5f, 1);
  bar.colour = {1, 0, 0, 1};
  bar.fillAmount = 0.5f;
  // White text on a black panel at the bottom right.
  widget<Image>("Panel", 0.5f, 0, 1, 0.5f).colour = {0, 0, 0, 1};
  auto& label = e.createObject("Label", &e.find("Panel")->transform()).addComponent<TextLabel>();
  label.object().addComponent<RectArea>();
  label.text = "HELLO";
  label.fontSize = 96;
  label.colour = {1, 1, 1, 1};
  label.object().getComponent<RectArea>()->anchorMinX = 0;  // spans the panel
  label.object().getComponent<RectArea>()->anchorMinY = 0;
  label.object().getComponent<RectArea>()->anchorMaxX = 1;
  label.object().getComponent<RectArea>()->anchorMaxY = 1;

  frame();
  window->render();
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(window->saveScreenshot(dir.path() / "shot.png", error)) << error;
  Png png = readPng(dir.path() / "shot.png");
  ASSERT_EQ(png.w, window->pixelWidth());
  ASSERT_EQ(png.h, window->pixelHeight());

  EXPECT_TRUE(near(png.at(0.12f, 0.25f), 255, 0, 0));    // the filled half of the bar, top left
  EXPECT_FALSE(near(png.at(0.37f, 0.25f), 255, 0, 0));   // its unfilled half
  EXPECT_FALSE(near(png.at(0.12f, 0.75f), 255, 0, 0));   // bottom left: no bar there
  EXPECT_TRUE(near(png.at(0.55f, 0.55f), 0, 0, 0));      // the panel
  // The ground fills the middle of the fixed view, unlike the sky above it.
  const unsigned char* middle = png.at(0.5f, 0.5f);
  EXPECT_FALSE(near(middle, 178, 204, 229, 10)) << int(middle[0]) << "," << int(middle[1]) << "," << int(middle[2]);
  // Text: some of the panel is lit, most is not.
  int lit = 0, total = 0;
  for (float fy = 0.55f; fy < 0.95f; fy += 0.01f)
    for (float fx = 0.55f; fx < 0.95f; fx += 0.005f, ++total) lit += png.at(fx, fy)[0] > 200;
  if (FontAtlas::load(FontAtlas::defaultFontPath(), error)) {
    EXPECT_GT(lit, total / 200);
    EXPECT_LT(lit, total / 2);
  }
}

TEST_F(WindowTest, TheMainCameraGivesTheView) {
  auto& crate = e.createObject("Crate").addComponent<BoxCollider>();
  crate.size = {1, 1, 1};
  auto& cam = e.createObject("Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  cam.transform().setPosition({0, 0, -5});
  test::TempDir dir;
  auto middle = [&] {
    window->render();
    std::string error;
    EXPECT_TRUE(window->saveScreenshot(dir.path() / "view.png", error)) << error;
    Png png = readPng(dir.path() / "view.png");
    const unsigned char* px = png.at(0.5f, 0.5f);
    return std::array<int, 3>{px[0], px[1], px[2]};
  };
  auto sky = [](std::array<int, 3> c) {  // at the horizon, as a level view sees it
    const Colour h = SceneAppearance{}.skyHorizon;
    auto at = [](float v) { return static_cast<int>(v * 255); };
    return std::abs(c[0] - at(h.r)) <= 10 && std::abs(c[1] - at(h.g)) <= 10 && std::abs(c[2] - at(h.b)) <= 10;
  };
  EXPECT_FALSE(sky(middle()));  // facing the crate
  cam.transform().setRotation(Quat::angleAxis(180, Vec3::up()));
  EXPECT_TRUE(sky(middle()));  // turned away from it
  cam.transform().setRotation(Quat::identity());
  cam.transform().setPosition({3, 0, -5});
  EXPECT_TRUE(sky(middle()));  // stepped aside
}

TEST_F(WindowTest, ALeftClickInsideAButtonClicksItOnce) {
  auto& play = widget<Button>("Play", 0.4f, 0.4f, 0.6f, 0.6f);
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.5f), wy(0.5f));
  mouse(SDL_MOUSEBUTTONUP, wx(0.5f), wy(0.5f));
  frame();
  EXPECT_EQ(play.clickCount(), 1);
  EXPECT_TRUE(Input::of(e).getMouseButtonDown(0));  // the game sees the press as well

  // Pressed inside but released outside, or outside altogether: no click.
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.5f), wy(0.5f));
  mouse(SDL_MOUSEBUTTONUP, wx(0.9f), wy(0.5f));
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.1f), wy(0.1f));
  mouse(SDL_MOUSEBUTTONUP, wx(0.1f), wy(0.1f));
  frame();
  EXPECT_EQ(play.clickCount(), 1);
}

TEST_F(WindowTest, DraggingASliderSetsItsValue) {
  auto& volume = widget<Slider>("Volume", 0.2f, 0.1f, 0.6f, 0.2f);
  float heard = -1;
  volume.listeners.push_back([&](float v) { heard = v; });
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.2f), wy(0.15f));
  motion(wx(0.5f), wy(0.15f), 10, 0);
  frame();
  EXPECT_NEAR(volume.value, 0.75f, 0.01f);
  EXPECT_NEAR(heard, 0.75f, 0.01f);
  mouse(SDL_MOUSEBUTTONUP, wx(0.5f), wy(0.15f));
  motion(wx(0.3f), wy(0.15f), -10, 0);  // released: moving no longer drags
  frame();
  EXPECT_NEAR(volume.value, 0.75f, 0.01f);
}

TEST_F(WindowTest, KeysMouseAndTouchesReachInput) {
  Input& in = Input::of(e);
  key(SDL_KEYDOWN, SDLK_w);
  key(SDL_KEYDOWN, SDLK_UP);
  key(SDL_KEYDOWN, SDLK_AC_BACK);
  motion(wx(0.5f), wy(0.5f), 20, -10);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  SDL_PushEvent(&wheel);
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.fingerId = 42;
  touch.tfinger.x = 0.25f;
  touch.tfinger.y = 0.25f;
  SDL_PushEvent(&touch);
  frame();
  EXPECT_TRUE(in.getKeyDown('w'));
  EXPECT_TRUE(in.getKeyDown(Key::Escape));
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);  // a free mouse is a pointer: it turns no view
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Scroll Wheel"), 0.2f);
  const Vec2 screen = in.screenSize();
  EXPECT_FLOAT_EQ(screen.x, static_cast<float>(window->pixelWidth()));
  EXPECT_NEAR(in.mousePosition().x, screen.x / 2, 1);
  ASSERT_EQ(in.pointers().size(), 1u);
  EXPECT_EQ(in.pointers()[0].id, 1);  // a finger; the mouse is pointer 0
  EXPECT_TRUE(in.pointers()[0].down);
  EXPECT_NEAR(in.pointers()[0].position.x, screen.x * 0.25f, 0.5f);
  EXPECT_NEAR(in.pointers()[0].position.y, screen.y * 0.75f, 0.5f);

  key(SDL_KEYUP, SDLK_w);
  key(SDL_KEYUP, SDLK_UP);
  touch.type = SDL_FINGERUP;
  SDL_PushEvent(&touch);
  frame();
  EXPECT_TRUE(in.getKeyUp('w'));
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);  // movement counts for its own frame only
  ASSERT_EQ(in.pointers().size(), 1u);
  EXPECT_TRUE(in.pointers()[0].up);
  frame();
  EXPECT_TRUE(in.pointers().empty());
}

// In play the mouse is the game's: hidden, turning the view, its buttons
// firing; Escape lets it go, a click takes it back (and does nothing else).
TEST_F(WindowTest, ThePlayersMouseIsCapturedUntilEscape) {
  Input& in = Input::of(e);
  auto& play = widget<Button>("Play", 0, 0, 1, 1);
  e.createObject("Player").addComponent<PlayerInput>();
  frame();
  if (!SDL_GetRelativeMouseMode()) GTEST_SKIP() << "this video driver has no relative mouse";
  motion(wx(0.5f), wy(0.5f), 20, -10);
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.5f), wy(0.5f));
  frame();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 2);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 1);  // up is positive
  EXPECT_TRUE(in.getKeyDown(Key::Mouse0));
  EXPECT_TRUE(in.pointers().empty());  // no pointer on the screen
  EXPECT_EQ(PlayerControls::of(e).lastUsed(), PlayerControls::Device::Mouse);
  mouse(SDL_MOUSEBUTTONUP, wx(0.5f), wy(0.5f));
  key(SDL_KEYDOWN, SDLK_ESCAPE);
  frame();
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  motion(wx(0.4f), wy(0.5f), 20, 0);
  frame();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.4f), wy(0.5f));
  mouse(SDL_MOUSEBUTTONUP, wx(0.4f), wy(0.5f));
  frame();
  EXPECT_TRUE(SDL_GetRelativeMouseMode());
  EXPECT_FALSE(in.getKeyDown(Key::Mouse0));
  EXPECT_EQ(play.clickCount(), 0);  // the click only took the mouse back
  e.setTimeScale(0);  // a pause screen: the mouse is a pointer again
  frame();
  EXPECT_FALSE(SDL_GetRelativeMouseMode());
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.4f), wy(0.5f));
  mouse(SDL_MOUSEBUTTONUP, wx(0.4f), wy(0.5f));
  frame();
  EXPECT_EQ(play.clickCount(), 1);
}

// A gamepad plugged in mid-game plays at once, and unplugged lets go.
TEST_F(WindowTest, AGamepadPluggedInMidGamePlays) {
  auto& input = e.createObject("Player").addComponent<PlayerInput>();
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");  // an off-screen window never has the focus
  frame();
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(device);
  ASSERT_NE(stick, nullptr);
  frame();
  ASSERT_TRUE(Gamepad::of(e).connected()) << "the window took no notice of the gamepad";
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
  SDL_JoystickUpdate();
  frame();
  e.step();
  EXPECT_TRUE(input.jumpHold);
  EXPECT_NEAR(input.moveY, 1, 1e-3f);
  EXPECT_EQ(PlayerControls::of(e).lastUsed(), PlayerControls::Device::Gamepad);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(device);
  frame();
  e.step();
  EXPECT_FALSE(Gamepad::of(e).connected());
  EXPECT_FALSE(input.jumpHold);
  EXPECT_EQ(input.moveY, 0);
}

// Two pads plugged in: the second plays; unplugged, it hands over to the first.
TEST_F(WindowTest, OfTwoGamepadsTheOnePluggedInLastPlays) {
  auto& input = e.createObject("Player").addComponent<PlayerInput>();
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  frame();
  auto attach = [] {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  };
  int first = attach();
  if (first < 0) GTEST_SKIP() << "no virtual gamepad: " << SDL_GetError();
  SDL_Joystick* one = SDL_JoystickOpen(first);
  frame();
  int second = attach();
  ASSERT_GE(second, 0) << SDL_GetError();
  SDL_Joystick* two = SDL_JoystickOpen(second);
  frame();
  ASSERT_EQ(Gamepad::of(e).count(), 2);
  SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_A, 1);  // not its turn
  SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  SDL_JoystickUpdate();
  frame();
  e.step();
  EXPECT_FALSE(input.jumpHold);
  EXPECT_TRUE(input.leanRightHold);
  SDL_JoystickClose(two);
  SDL_JoystickDetachVirtual(second);
  frame();
  e.step();
  EXPECT_EQ(Gamepad::of(e).count(), 1);
  EXPECT_FALSE(input.leanRightHold);
  EXPECT_TRUE(input.jumpHold);  // the first pad plays, as it is held now
  SDL_JoystickClose(one);
  SDL_JoystickDetachVirtual(first);
  frame();
  EXPECT_FALSE(Gamepad::of(e).connected());
}

// The window out of the player's sight (another window has the focus, or it
// is minimised) tells the game, which pauses a mission on it.
TEST_F(WindowTest, LosingTheFocusOrBeingMinimisedIsReportedToTheGame) {
  auto windowEvent = [](Uint8 what) {
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = what;
    SDL_PushEvent(&ev);
  };
  frame();
  EXPECT_TRUE(e.appFocused());
  const struct {
    Uint8 event;
    bool focused;
  } steps[] = {{SDL_WINDOWEVENT_FOCUS_LOST, false}, {SDL_WINDOWEVENT_FOCUS_GAINED, true},
               {SDL_WINDOWEVENT_MINIMIZED, false},  {SDL_WINDOWEVENT_FOCUS_GAINED, false},  // still minimised
               {SDL_WINDOWEVENT_RESTORED, true},    {SDL_WINDOWEVENT_HIDDEN, false},
               {SDL_WINDOWEVENT_SHOWN, true}};
  for (const auto& step : steps) {
    windowEvent(step.event);
    frame();
    EXPECT_EQ(e.appFocused(), step.focused) << "after window event " << int(step.event);
  }
}

// Two fingers on the glass at once, each on its own control, as on a phone;
// the mouse events SDL makes from touches are not counted again.
TEST_F(WindowTest, TwoFingersPressTwoButtonsAtOnceAndCountOnce) {
  auto& left = widget<Button>("Left", 0, 0, 0.5f, 1);
  auto& right = widget<Button>("Right", 0.5f, 0, 1, 1);
  finger(SDL_FINGERDOWN, 7, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 9, 0.75f, 0.5f);
  SDL_Event synthetic{};
  synthetic.type = SDL_MOUSEBUTTONDOWN;
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  synthetic.button.button = SDL_BUTTON_LEFT;
  synthetic.button.x = wx(0.25f);
  synthetic.button.y = wy(0.5f);
  SDL_PushEvent(&synthetic);
  frame();
  Input& in = Input::of(e);
  ASSERT_EQ(in.pointers().size(), 2u);
  EXPECT_FALSE(in.getMouseButton(0));
  EXPECT_EQ(UiSystem::of(e).ownerOf(in.pointers()[0].id), &left);
  EXPECT_EQ(UiSystem::of(e).ownerOf(in.pointers()[1].id), &right);
  finger(SDL_FINGERMOTION, 9, 0.8f, 0.4f);
  frame();
  EXPECT_EQ(in.pointers()[1].id, 2);  // kept while it is down
  finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
  finger(SDL_FINGERUP, 9, 0.8f, 0.4f);
  frame();
  EXPECT_EQ(left.clickCount(), 1);
  EXPECT_EQ(right.clickCount(), 1);
}

TEST_F(WindowTest, TheFullScreenAdTakesPressesUntilItsCloseButtonOrTheBackKeyClosesIt) {
  auto& ads = e.system<AdSimulator>();
  AdSdkSettings s;
  s.latency = 0;
  s.showDuration = 100;
  ads.configure(s);
  auto& under = widget<Button>("Under", 0, 0, 1, 1);
  auto ad = ads.admob().createInterstitial("inter");
  auto second = ads.admob().createInterstitial("second");
  ad->loadAd(admob::AdRequest{});
  second->loadAd(admob::AdRequest{});
  auto banner = ads.admob().createBannerView("banner", admob::AdSize::Banner, admob::AdPosition::Bottom);
  banner->loadAd(admob::AdRequest{});
  banner->show();
  e.runFrames(2);
  ASSERT_TRUE(ad->isLoaded());
  ASSERT_TRUE(banner->isDisplayed());
  test::TempDir dir;
  auto shot = [&] {
    window->render();
    std::string error;
    EXPECT_TRUE(window->saveScreenshot(dir.path() / "ad.png", error)) << error;
    return readPng(dir.path() / "ad.png");
  };
  const Canvas onScreen = UiSystem::of(e).canvas();
  const Vec2 screen = Input::of(e).screenSize();
  auto probe = [&](const Png& png, RectArea::Box b) {  // 8 px in from a box's left edge, half-way up
    return png.at((b.x0 + 8) / screen.x, 1 - (b.y0 + b.y1) / 2 / screen.y);
  };
  // The banner strip sits over the game; the full-screen ad, once up, covers both, as on a phone.
  EXPECT_TRUE(near(probe(shot(), bannerBox(*banner, onScreen)), 242, 204, 51));
  ad->show();
  ASSERT_TRUE(ads.fullScreenAd());
  Png up = shot();
  EXPECT_TRUE(near(probe(up, fullScreenAdCloseBox(onScreen)), 204, 51, 51));
  EXPECT_TRUE(near(probe(up, bannerBox(*banner, onScreen)), 20, 26, 41));
  mouse(SDL_MOUSEBUTTONDOWN, wx(0.5f), wy(0.5f));
  mouse(SDL_MOUSEBUTTONUP, wx(0.5f), wy(0.5f));
  frame();
  EXPECT_EQ(under.clickCount(), 0);  // the ad covers the game
  EXPECT_FALSE(Input::of(e).getMouseButtonDown(0));
  EXPECT_TRUE(ads.fullScreenAd());
  auto close = fullScreenAdCloseBox(onScreen);
  float cx = (close.x0 + close.x1) / 2 / screen.x, cy = (close.y0 + close.y1) / 2 / screen.y;
  mouse(SDL_MOUSEBUTTONDOWN, wx(cx), wy(cy));
  mouse(SDL_MOUSEBUTTONUP, wx(cx), wy(cy));
  frame();
  e.runFrames(2);
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_EQ(under.clickCount(), 0);

  // The back key closes the next one, and the game does not see that press.
  second->show();
  ASSERT_TRUE(ads.fullScreenAd());
  key(SDL_KEYDOWN, SDLK_AC_BACK);
  frame();
  e.runFrames(2);
  EXPECT_FALSE(ads.fullScreenAd());
  EXPECT_FALSE(Input::of(e).getKey(Key::Escape));
}

// A window squarer than the scene's shape shows the screen between bars:
// drawing, presses and the layout keep to it.
TEST(Letterbox, ASquareWindowShowsTheScreenBetweenBars) {
  Engine e;
  std::string error;
  WindowSettings s;
  s.audio = false;
  s.width = 1024;
  s.height = 768;
  auto window = DesktopWindow::open(e, s, error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  if (window->pixelWidth() != 1024 || window->pixelHeight() != 768) GTEST_SKIP() << "the window was given another size";
  auto& b = e.createObject("Button");
  auto& r = b.addComponent<RectArea>();
  r.anchorMinX = r.anchorMinY = 0, r.anchorMaxX = r.anchorMaxY = 1;
  r.offsetMinX = r.offsetMinY = r.offsetMaxX = r.offsetMaxY = 0;
  b.addComponent<Image>().colour = {1, 0, 0, 1};
  auto& button = b.addComponent<Button>();
  ASSERT_TRUE(window->pollEvents());
  e.step();
  EXPECT_FLOAT_EQ(Input::of(e).screenSize().x, 1024);
  EXPECT_FLOAT_EQ(Input::of(e).screenSize().y, 576);  // 16:9
  Vec2 middle = window->toScreen(512, 384);
  EXPECT_FLOAT_EQ(middle.x, 512);
  EXPECT_FLOAT_EQ(middle.y, 288);
  // A click on the bar misses the full-screen button; one inside it clicks.
  for (int y : {40, 384}) {
    SDL_Event ev{};
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.x = 512;
    ev.button.y = y;
    ev.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&ev);
    ev.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&ev);
    ASSERT_TRUE(window->pollEvents());
    e.step();
  }
  EXPECT_EQ(button.clickCount(), 1);
  window->render();
  vantor::test::TempDir dir;
  auto file = dir.path() / "box.png";
  ASSERT_TRUE(window->saveScreenshot(file, error)) << error;
  Png png = readPng(file);
  const unsigned char* bar = png.at(0.5f, 0.05f);
  const unsigned char* inside = png.at(0.5f, 0.5f);
  EXPECT_LT(bar[0] + bar[1] + bar[2], 30);  // black
  EXPECT_GT(inside[0], 200);                // the red screen
}

}  // namespace
