#include "platform/render/desktop_window.h"

// epoxy first: it refuses to come after another GL header.
#include <epoxy/gl.h>

#include <SDL.h>
#include <stb_image_write.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "platform/adsdk/ad_simulator.h"
#include "platform/audio/audio_system.h"
#include "platform/controls/gamepad.h"
#include "platform/controls/look_settings.h"
#include "platform/controls/player_controls.h"
#include "platform/engine/scene_loader.h"
#include "platform/input/input.h"
#include "platform/render/audio_output.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/hud_overlay.h"
#include "platform/render/input_map.h"
#include "platform/render/model_preview.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_layout.h"
#include "platform/ui/screen_fit.h"
#include "platform/ui/ui_system.h"

namespace vantor {

namespace {

// Buttons without a game counterpart give nullopt, and handle() drops them.
std::optional<PadButton> padButton(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

using Clock = std::chrono::steady_clock;
// Also restarts the clock at `t`, so consecutive calls time consecutive steps with nothing counted
// twice.
double msSince(Clock::time_point& t) {
  auto now = Clock::now();
  double ms = std::chrono::duration<double, std::milli>(now - t).count();
  t = now;
  return ms;
}
}  // namespace

struct DesktopWindow::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  ~Impl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (padInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    audio.reset();
    if (audioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (context) {
      renderer.reset();  // its GL names go while the context is current
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    if (videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool openWindow(const WindowSettings& s, bool es, std::string& error);
  void openAudio();
  void handle(const SDL_Event& ev);
  /// While a full-screen ad is up, it takes every press (the back key closes it); releases still reach the game.
  AdSimulator* adUp() const {
    auto* ads = engine.findSystem<AdSimulator>();
    return ads && ads->fullScreenAd() ? ads : nullptr;
  }
  // A press, move or release of the mouse's left button (kMouseSource) or of an SDL finger.
  void press(SDL_FingerID source, Vec2 at);
  void moved(SDL_FingerID source, Vec2 at);
  void lift(SDL_FingerID source, Vec2 at);
  Vec2 windowSize() const {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w > 0 ? w : 1), static_cast<float>(h > 0 ? h : 1)};
  }
  /// The game's screen within the window (window points from the bottom
  /// left): the running scene's shape, with bars around it.
  ScreenFit screen() {
    if (fitLoad != engine.loadCount()) {  // a scene's settings are read once per load
      fitLoad = engine.loadCount();
      screenSettings = SceneLoader::settings<ScreenSettings>(engine, "screen");
    }
    return fitScreen(windowSize(), screenSettings);
  }
  /// The screen point of a window point (origin top left, as the window reports it).
  Vec2 toScreen(float wx, float wy) {
    ScreenFit f = screen();
    return {wx - f.x, windowSize().y - wy - f.y};
  }
  // The desktop's mouse: captured (relative, hidden) while a player plays.
  void captureMouse();
  // The page's canvas: as many pixels as its CSS size times the device's pixel ratio.
  void fitCanvas();
  // SDL game controllers: the first one plugged in plays.
  void padAdded(int deviceIndex);
  void padRemoved(SDL_JoystickID id);

  // Lets the mouse share the finger functions and the adPresses map under an id of its own.
  static constexpr SDL_FingerID kMouseSource = -1;

  Engine& engine;
  bool videoInit = false, audioInit = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<FontAtlas> font;
  std::unique_ptr<AudioOutput> audio;
  SceneView view;
  SceneUi ui;
  std::unique_ptr<UiBatch> batch;
  StartupTimes startup;
  // Set by open() and cleared by the first present(), so the sound device is tried once.
  bool wantAudio = false;
  bool closed = false;
  // Size in drawable pixels, not window points; render() refreshes it, and screenshots use the
  // last values.
  int width = 0, height = 0;

  MoveKeys moveKeys;
  bool captured = false, captureRefused = false, swallowClick = false, focused = true;
  // Went away (focus lost, hidden) at some point of this poll: the game sees
  // it for a frame even when it came back before the poll ended, as a page
  // that was hidden gets no frames until it is shown again.
  bool wentAway = false, awayFrame = false;
  // The page takes the mouse for play only once a real mouse was pressed: a
  // phone has none, and its touch controls must stay.
  bool mousePressed = false;
  bool minimised = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads;  // every one plugged in; Gamepad says which plays
  bool padInit = false;
  int fitLoad = -1;
  ScreenSettings screenSettings;
  std::map<SDL_FingerID, int> fingers;     // fingers the game sees: their pointer ids in Input
  std::map<SDL_FingerID, bool> adPresses;  // presses on the full-screen ad: on its close button?
};

// Makes the window, context and renderer for one GL flavour. A failure at any step undoes the
// earlier ones and nulls their pointers, so open() can try again with the other flavour and the
// destructor frees nothing twice.
bool DesktopWindow::Impl::openWindow(const WindowSettings& s, bool es, std::string& error) {
  // SDL reads these attributes when the window and context are created, so they come first; the
  // reset clears what an earlier attempt asked for.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  auto t = Clock::now();
  window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  // Added rather than assigned, so that a failed first attempt is part of the startup time.
  startup.window += msSince(t);
  if (!window) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  context = SDL_GL_CreateContext(window);
  startup.context += msSince(t);
  if (!context) {
    error = std::string("no GL context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  renderer = std::make_unique<GlRenderer>();
  // Needs the context to be current and the font to be loaded already, which is why open()
  // prepares the font before the window.
  bool made = renderer->init(es, *font, error);
  startup.shaders += msSince(t);
  if (!made) {
    renderer.reset();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    return false;
  }
  return true;
}

std::unique_ptr<DesktopWindow> DesktopWindow::open(Engine& engine, const WindowSettings& s, std::string& error) {
  // Touches are handled as touches; synthetic mouse events would count them twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Makes Android's back button arrive as a key event instead of leaving the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Created before any SDL call, so each early return below cleans up through its destructor.
  auto impl = std::make_unique<Impl>(engine);
  auto t = Clock::now();
  const int videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO);
  impl->startup.video = msSince(t);
  if (videoUp != 0) {
    error = std::string("no video driver: ") + SDL_GetError();
    return nullptr;
  }
  impl->videoInit = true;

  std::string fontError;
  impl->font = FontAtlas::load(FontAtlas::defaultFontPath(), fontError);
  if (!impl->font) {
    engine.log().info("desktop: " + fontError + "; no text is drawn");
    // A missing font is not fatal, but the renderer and the UI batch both take a reference to an
    // atlas, so an empty one stands in.
    impl->font = FontAtlas::blank();
  }
  impl->startup.font = msSince(t);
  // GLES 3.0 first (what phones have), desktop GL 3.3 core otherwise.
  std::string esError;
  if (!impl->openWindow(s, true, esError) && !impl->openWindow(s, false, error)) {
    // Both reasons are kept, since either flavour would have been enough.
    error = esError + "; " + error;
    return nullptr;
  }
  // Applies to the current context, so it must follow openWindow().
  SDL_GL_SetSwapInterval(s.vsync ? 1 : 0);
  SDL_GL_GetDrawableSize(impl->window, &impl->width, &impl->height);
  // The window holds the screen: presses on it go through the UI step.
  ScreenFit fit = impl->screen();
  Input::of(engine).setScreenSize({fit.width, fit.height});
  UiSystem::of(engine);
  // Gamepads: those plugged in now and later announce themselves as events.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
    impl->padInit = true;
  else
    engine.log().info(std::string("desktop: no gamepads (") + SDL_GetError() + ")");

  // The sound card waits for the first frame: a player sees the game sooner.
  impl->wantAudio = s.audio;
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

void DesktopWindow::Impl::openAudio() {
  // Cleared before the attempt, so a machine without sound does not try again on every frame.
  wantAudio = false;
  auto t = Clock::now();
  std::string audioError;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    audioInit = true;
    audio = AudioOutput::open(audioError);
  } else {
    audioError = SDL_GetError();
  }
  if (!audio) engine.log().info("desktop: no sound output (" + audioError + "); running silent");
  startup.sound = msSince(t);
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopWindow::~DesktopWindow() = default;

const StartupTimes& DesktopWindow::startupTimes() const { return impl_->startup; }
int DesktopWindow::pixelWidth() const { return impl_->width; }
int DesktopWindow::pixelHeight() const { return impl_->height; }
bool DesktopWindow::hasAudio() const { return impl_->audio != nullptr; }
bool DesktopWindow::openUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }
Vec2 DesktopWindow::toScreen(float wx, float wy) const { return impl_->toScreen(wx, wy); }

void DesktopWindow::Impl::press(SDL_FingerID source, Vec2 at) {
  Input& input = Input::of(engine);
  if (adUp()) {
    // The ad covers the game, as an ad's own screen does on a phone: the game sees nothing of this press.
    adPresses[source] = fullScreenAdCloseBox(UiSystem::of(engine).canvas()).contains(at);
    return;
  }
  if (source == kMouseSource) {
    input.pointerDown(Pointer::kMouse, at);
    return;
  }
  // The game gets its own pointer id for the finger; the map keeps the pair so that later moves
  // and the release reach the same pointer.
  int id = input.freeFingerId();
  fingers[source] = id;
  input.pointerDown(id, at);
}

// A finger missing from the map, such as one that went down on the ad, is ignored. Mouse moves are
// passed on with or without a press.
void DesktopWindow::Impl::moved(SDL_FingerID source, Vec2 at) {
  Input& input = Input::of(engine);
  if (source == kMouseSource) input.pointerMove(Pointer::kMouse, at);
  else if (auto it = fingers.find(source); it != fingers.end()) input.pointerMove(it->second, at);
}

void DesktopWindow::Impl::lift(SDL_FingerID source, Vec2 at) {
  // Where the press began decides, not whether an ad is up now. A press on the ad never reaches
  // the game even if the ad has closed since, and one begun before the ad appeared still gets its
  // release.
  if (auto it = adPresses.find(source); it != adPresses.end()) {
    // A click on the close button is a press and a release on it.
    bool onClose = it->second;
    adPresses.erase(it);
    AdSimulator* ads = adUp();
    // Press and release must both be on the button: sliding onto it from elsewhere, or off it,
    // closes nothing. The ad is looked up again because it may have gone in between.
    if (onClose && ads && fullScreenAdCloseBox(UiSystem::of(engine).canvas()).contains(at)) ads->closeFullScreenAd();
    return;
  }
  Input& input = Input::of(engine);
  if (source == kMouseSource) {
    input.pointerUp(Pointer::kMouse, at);
  } else if (auto it = fingers.find(source); it != fingers.end()) {
    input.pointerUp(it->second, at);
    fingers.erase(it);
  }
}

void DesktopWindow::Impl::handle(const SDL_Event& ev) {
  Input& input = Input::of(engine);
  switch (ev.type) {
    case SDL_QUIT: closed = true; break;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
      if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_HIDDEN) minimised = true;
      if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
          ev.window.event == SDL_WINDOWEVENT_MAXIMIZED)
        minimised = false;
      // The game hears of it (a mission pauses), as a phone's app that goes to the background.
      if (!focused || minimised) wentAway = true;
      engine.setAppFocused(focused && !minimised);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool down = ev.type == SDL_KEYDOWN;
      if (down && ev.key.repeat) break;
      if (down) {
        if (AdSimulator* ads = adUp()) {
          if (gameKeyCode(ev.key.keysym.sym) == Key::Escape) ads->closeFullScreenAd();
          break;
        }
      }
      if (down && gameKeyCode(ev.key.keysym.sym) == Key::Escape) PlayerControls::of(engine).escapePressed();
      if (moveKeys.set(ev.key.keysym.sym, down)) {
        input.setAxis("Horizontal", moveKeys.horizontal());
        input.setAxis("Vertical", moveKeys.vertical());
      }
      if (int code = gameKeyCode(ev.key.keysym.sym); code >= 0) down ? input.pressKey(code) : input.releaseKey(code);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, already counted as one
      if (captured) {
        // The captured mouse turns the view, as the player set the look.
        Vec2 look = LookSettings::of(engine).apply({static_cast<float>(ev.motion.xrel) * kMouseAxisPerPixel,
                                                    -static_cast<float>(ev.motion.yrel) * kMouseAxisPerPixel});
        input.addAxisDelta("Mouse X", look.x);
        input.addAxisDelta("Mouse Y", look.y);
        PlayerControls::of(engine).used(PlayerControls::Device::Mouse);
        break;
      }
      // The free mouse is a pointer on the screen.
      Vec2 at = toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      input.setMousePosition(at);
      moved(kMouseSource, at);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      if (down) mousePressed = true;
      int code = gameMouseKey(ev.button.button);
      if (captured) {  // the buttons fire and aim
        if (code >= 0) down ? input.pressKey(code) : input.releaseKey(code);
        PlayerControls::of(engine).used(PlayerControls::Device::Mouse);
        break;
      }
      if (ev.button.button == SDL_BUTTON_LEFT && (down || swallowClick)) {
        // A click that takes the mouse back for play goes no further.
        PlayerControls& controls = PlayerControls::of(engine);
        if (swallowClick || (!adUp() && controls.playing())) {
          swallowClick = down;
          if (down) controls.clickedToPlay();
          break;
        }
      }
      Vec2 at = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      input.setMousePosition(at);
      if (code >= 0 && !(down && adUp())) down ? input.pressKey(code) : input.releaseKey(code);
      if (ev.button.button == SDL_BUTTON_LEFT) down ? press(kMouseSource, at) : lift(kMouseSource, at);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (adUp()) break;
      float notches = static_cast<float>(ev.wheel.y);
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      input.addAxisDelta("Mouse Scroll Wheel", notches * kScrollAxisPerNotch);
      if (captured) PlayerControls::of(engine).used(PlayerControls::Device::Mouse);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: padAdded(ev.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: padRemoved(ev.cdevice.which); break;
    case SDL_CONTROLLERAXISMOTION: {
      float v = static_cast<float>(ev.caxis.value) / 32767.0f;
      Gamepad& gamepad = Gamepad::of(engine);
      switch (ev.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: gamepad.setAxis(ev.caxis.which, PadAxis::LeftX, v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: gamepad.setAxis(ev.caxis.which, PadAxis::LeftY, -v); break;  // the window's y is down
        case SDL_CONTROLLER_AXIS_RIGHTX: gamepad.setAxis(ev.caxis.which, PadAxis::RightX, v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: gamepad.setAxis(ev.caxis.which, PadAxis::RightY, -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: gamepad.setAxis(ev.caxis.which, PadAxis::LeftTrigger, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: gamepad.setAxis(ev.caxis.which, PadAxis::RightTrigger, v); break;
        default: break;
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (auto b = padButton(ev.cbutton.button))
        Gamepad::of(engine).setButton(ev.cbutton.which, *b, ev.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 size = windowSize();
      Vec2 at = toScreen(ev.tfinger.x * size.x, ev.tfinger.y * size.y);
      if (ev.type == SDL_FINGERDOWN) press(ev.tfinger.fingerId, at);
      else if (ev.type == SDL_FINGERMOTION) moved(ev.tfinger.fingerId, at);
      else lift(ev.tfinger.fingerId, at);
      break;
    }
    default: break;
  }
}

bool DesktopWindow::pollEvents() {
  Impl& m = *impl_;
  ScreenFit fit = m.screen();
  Input::of(m.engine).setScreenSize({fit.width, fit.height});
  m.fitCanvas();
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) m.handle(ev);
  if (m.wentAway) {
    m.engine.setAppFocused(false);
    m.wentAway = false;
    m.awayFrame = true;
  } else if (m.awayFrame) {  // back for a frame already: now the game hears it is back
    m.awayFrame = false;
    m.engine.setAppFocused(m.focused && !m.minimised);
  }
  m.captureMouse();
  return !m.closed;
}

void DesktopWindow::Impl::fitCanvas() {
#ifdef __EMSCRIPTEN__
  double cssW = 0, cssH = 0;
  if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) != EMSCRIPTEN_RESULT_SUCCESS || cssW < 1 || cssH < 1) return;
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = static_cast<int>(cssW * ratio + 0.5), h = static_cast<int>(cssH * ratio + 0.5);
  int now = 0, nowH = 0;
  SDL_GetWindowSize(window, &now, &nowH);
  if (now != w || nowH != h) SDL_SetWindowSize(window, w, h);
#endif
}

void DesktopWindow::Impl::captureMouse() {
  bool want = focused && PlayerControls::of(engine).wantsMouseCaptured();
#ifdef __EMSCRIPTEN__
  want = want && mousePressed;
#endif
  if (want == captured || (want && captureRefused)) return;
  if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0) {
    captured = want;
    if (want) Input::of(engine).pointerUp(Pointer::kMouse);  // a press under way ends where it is
  } else if (want) {
    captureRefused = true;  // this video driver has no relative mouse: the mouse stays a pointer
    engine.log().info(std::string("desktop: the mouse cannot be captured (") + SDL_GetError() + ")");
  }
}

void DesktopWindow::Impl::padAdded(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  if (pads.count(id)) {  // announced twice (plugged in before the start, then as an event)
    SDL_GameControllerClose(pad);
    return;
  }
  pads[id] = pad;
  Gamepad::of(engine).connect(id);
  const char* name = SDL_GameControllerName(pad);
  engine.log().info(std::string("desktop: gamepad connected: ") + (name ? name : "unnamed"));
}

void DesktopWindow::Impl::padRemoved(SDL_JoystickID id) {
  auto it = pads.find(id);
  if (it == pads.end()) return;
  SDL_GameControllerClose(it->second);
  pads.erase(it);
  Gamepad::of(engine).disconnect(id);
  engine.log().info("desktop: gamepad disconnected");
}

void DesktopWindow::render() {
  Impl& m = *impl_;
  SDL_GL_MakeCurrent(m.window, m.context);
  SDL_GL_GetDrawableSize(m.window, &m.width, &m.height);
  // The screen in drawable pixels (a high-density window has more of them than points).
  ScreenFit fit = m.screen();
  const float density = static_cast<float>(m.width) / m.windowSize().x;
  auto px = [density](float points) { return static_cast<int>(std::lround(points * density)); };
  const int sw = std::max(px(fit.width), 1), sh = std::max(px(fit.height), 1);
  const DrawList& list = m.view.build(m.engine, sw, sh);
  m.renderer->begin(m.width, m.height, {px(fit.x), px(fit.y), sw, sh}, list);
  m.renderer->drawScene(list, m.view.meshes());
  if (!m.batch) m.batch = std::make_unique<UiBatch>(*m.font);
  UiBatch& batch = *m.batch;
  batch.clear();
  const Canvas canvas = UiSystem::of(m.engine).canvas();
  addHudOverlay(list.hud, canvas, batch);
  m.ui.add(
      m.engine, batch, [&](MinimapView& map, const RectArea::Box& box, UiBatch& b) { addMinimap(m.engine, map, box, b); },
      [&](ModelView& model, const RectArea::Box& box, UiBatch& b) {
        addModelPreview(m.view.meshes(), model, box, static_cast<float>(m.engine.unscaledTimeExact()), b);
      });
  if (auto* ads = m.engine.findSystem<AdSimulator>()) addAdOverlays(*ads, m.engine.unscaledTimeExact(), canvas, batch);
  const Vec2 screen = Input::of(m.engine).screenSize();
  m.renderer->drawUi(batch, screen.x, screen.y);
}

// Uses the size stored by the last render(), so a frame must have been drawn before. An empty size
// or a failed write gives false and an error naming the file.
bool DesktopWindow::saveScreenshot(const std::filesystem::path& file, std::string& error) const {
  auto px = impl_->renderer->readPixels();
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the frame is opaque whatever its alpha holds
  // This switch is global in the library and stays on for later writes.
  stbi_flip_vertically_on_write(1);  // GL reads bottom row first
  int w = impl_->width, h = impl_->height;
  if (w <= 0 || h <= 0 || !stbi_write_png(file.c_str(), w, h, 4, px.data(), w * 4)) {
    error = "cannot write the screenshot " + file.string();
    return false;
  }
  return true;
}

void DesktopWindow::present() {
  Impl& m = *impl_;
  SDL_GL_SwapWindow(m.window);
  // Opening a sound device can take a while, so it waits until the first picture has been shown.
  if (m.wantAudio) m.openAudio();
  // Without an open device, or without an audio system in the engine, the frame ends here in
  // silence.
  if (m.audio)
    if (auto* audio = m.engine.findSystem<AudioSystem>()) m.audio->update(*audio);
}

}  // namespace vantor
