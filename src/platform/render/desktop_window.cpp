#include "platform/render/desktop_window.h"

// epoxy first: it refuses to come after another GL header.
#include <epoxy/gl.h>

#include <SDL.h>
#include <stb_image_write.h>

#include <map>
#include <vector>

#include "platform/adsdk/ad_simulator.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/audio_output.h"
#include "platform/render/font_atlas.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/input_map.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_layout.h"
#include "platform/ui/ui_system.h"

namespace vantor {

struct DesktopWindow::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  ~Impl() {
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
  /// The screen point of a window point (origin top left, as the window reports it).
  Vec2 toScreen(float wx, float wy) const { return {wx, windowSize().y - wy}; }

  static constexpr SDL_FingerID kMouseSource = -1;

  Engine& engine;
  bool videoInit = false, audioInit = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<GlRenderer> renderer;
  std::unique_ptr<FontAtlas> font;
  std::unique_ptr<AudioOutput> audio;
  bool closed = false;
  int width = 0, height = 0;

  MoveKeys moveKeys;
  std::map<SDL_FingerID, int> fingers;     // fingers the game sees: their pointer ids in Input
  std::map<SDL_FingerID, bool> adPresses;  // presses on the full-screen ad: on its close button?
};

bool DesktopWindow::Impl::openWindow(const WindowSettings& s, bool es, std::string& error) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!window) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("no GL context: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(window, context);
  renderer = std::make_unique<GlRenderer>();
  if (!renderer->init(es, *font, error)) {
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
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  auto impl = std::make_unique<Impl>(engine);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video driver: ") + SDL_GetError();
    return nullptr;
  }
  impl->videoInit = true;

  std::string fontError;
  impl->font = FontAtlas::load(FontAtlas::defaultFontPath(), fontError);
  if (!impl->font) {
    engine.log().info("desktop: " + fontError + "; no text is drawn");
    impl->font = FontAtlas::blank();
  }
  // GLES 3.0 first (what phones have), desktop GL 3.3 core otherwise.
  std::string esError;
  if (!impl->openWindow(s, true, esError) && !impl->openWindow(s, false, error)) {
    error = esError + "; " + error;
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  SDL_GL_GetDrawableSize(impl->window, &impl->width, &impl->height);
  // The window is the screen: presses on it go through the UI step.
  Input::of(engine).setScreenSize(impl->windowSize());
  UiSystem::of(engine);

  if (s.audio) {
    std::string audioError;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      impl->audioInit = true;
      impl->audio = AudioOutput::open(audioError);
    } else {
      audioError = SDL_GetError();
    }
    if (!impl->audio) engine.log().info("desktop: no sound output (" + audioError + "); running silent");
  }
  return std::unique_ptr<DesktopWindow>(new DesktopWindow(std::move(impl)));
}

DesktopWindow::DesktopWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DesktopWindow::~DesktopWindow() = default;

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
  int id = input.freeFingerId();
  fingers[source] = id;
  input.pointerDown(id, at);
}

void DesktopWindow::Impl::moved(SDL_FingerID source, Vec2 at) {
  Input& input = Input::of(engine);
  if (source == kMouseSource) input.pointerMove(Pointer::kMouse, at);
  else if (auto it = fingers.find(source); it != fingers.end()) input.pointerMove(it->second, at);
}

void DesktopWindow::Impl::lift(SDL_FingerID source, Vec2 at) {
  if (auto it = adPresses.find(source); it != adPresses.end()) {
    // A click on the close button is a press and a release on it.
    bool onClose = it->second;
    adPresses.erase(it);
    AdSimulator* ads = adUp();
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
      if (moveKeys.set(ev.key.keysym.sym, down)) {
        input.setAxis("Horizontal", moveKeys.horizontal());
        input.setAxis("Vertical", moveKeys.vertical());
      }
      if (int code = gameKeyCode(ev.key.keysym.sym); code >= 0) down ? input.pressKey(code) : input.releaseKey(code);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, already counted as one
      Vec2 at = toScreen(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      input.setMousePosition(at);
      if (!adUp()) {
        input.addAxisDelta("Mouse X", static_cast<float>(ev.motion.xrel) * kMouseAxisPerPixel);
        input.addAxisDelta("Mouse Y", -static_cast<float>(ev.motion.yrel) * kMouseAxisPerPixel);
      }
      moved(kMouseSource, at);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      Vec2 at = toScreen(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      input.setMousePosition(at);
      if (int code = gameMouseKey(ev.button.button); code >= 0 && !(down && adUp()))
        down ? input.pressKey(code) : input.releaseKey(code);
      if (ev.button.button == SDL_BUTTON_LEFT) down ? press(kMouseSource, at) : lift(kMouseSource, at);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (adUp()) break;
      float notches = static_cast<float>(ev.wheel.y);
      if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      input.addAxisDelta("Mouse Scroll Wheel", notches * kScrollAxisPerNotch);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vec2 size = windowSize();
      Vec2 at{ev.tfinger.x * size.x, (1.0f - ev.tfinger.y) * size.y};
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
  Input::of(m.engine).setScreenSize(m.windowSize());
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) m.handle(ev);
  return !m.closed;
}

void DesktopWindow::render() {
  Impl& m = *impl_;
  SDL_GL_MakeCurrent(m.window, m.context);
  SDL_GL_GetDrawableSize(m.window, &m.width, &m.height);
  m.renderer->begin(m.width, m.height);
  auto mesh = buildSceneMesh(m.engine);
  auto camera = chooseCamera(m.engine, mesh);
  float aspect = m.height > 0 ? static_cast<float>(m.width) / static_cast<float>(m.height) : 1.0f;
  m.renderer->drawScene(mesh, viewProjection(camera, aspect));
  UiBatch batch(*m.font);
  addSceneUi(m.engine, batch);
  const Canvas canvas = UiSystem::of(m.engine).canvas();
  if (auto* ads = m.engine.findSystem<AdSimulator>()) addAdOverlays(*ads, m.engine.unscaledTimeExact(), canvas, batch);
  const Vec2 screen = Input::of(m.engine).screenSize();
  m.renderer->drawUi(batch.vertices(), screen.x, screen.y);
}

bool DesktopWindow::saveScreenshot(const std::filesystem::path& file, std::string& error) const {
  auto px = impl_->renderer->readPixels();
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // the frame is opaque whatever its alpha holds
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
  if (m.audio)
    if (auto* audio = m.engine.findSystem<AudioSystem>()) m.audio->update(*audio);
}

}  // namespace vantor
