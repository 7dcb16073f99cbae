#pragma once
// The desktop front-end of one engine: a window with a GL context, the
// keyboard, mouse and touch fed into Input, drawing after each frame, and the
// sound card. What presses do to the UI is the UI step's work (ui_system.h);
// the window only reports them, as a phone's screen does. The full-screen ad
// overlay stands for the ad's own screen and takes presses itself.
//
//   auto window = DesktopWindow::open(engine, {}, error);   // nullptr: run headless
//   while (window->pollEvents()) { engine.step(dt); window->render(); window->present(); }
//
// The window is Input's screen: its size is the screen size, and the left
// mouse button is pointer 0, each finger a pointer of its own (SDL's mouse
// events made from touches are ignored, so a touch never counts twice).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace vantor {

struct WindowSettings {
  int width = 1280, height = 720;
  std::string title = "Vantor";
  bool audio = true;  // open the sound card too, after the first frame (skipped with a log line if none opens)
  bool vsync = true;  // wait for the display's refresh at each present (off: frames as fast as they draw)
};

/// Where opening the window went, in milliseconds of the steady clock.
struct StartupTimes {
  double video = 0;    // the video driver (the display's connection)
  double font = 0;     // baking the UI font
  double window = 0;   // the window itself
  double context = 0;  // the GL context (a software GL loads its rasteriser here)
  double shaders = 0;  // compiling the shaders, the font texture
  double sound = 0;    // the sound card, opened at the first present
};

class DesktopWindow {
 public:
  /// Opens the window; nullptr and `error` when there is no video driver or no GL context.
  static std::unique_ptr<DesktopWindow> open(Engine& engine, const WindowSettings& settings, std::string& error);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  /// Handles the events since the last call (run it between frames). False
  /// once the window was closed.
  bool pollEvents();
  /// Draws the running scene, its UI and the ad overlays into the frame.
  void render();
  /// Writes the drawn frame as a PNG, top row first; call after render().
  bool saveScreenshot(const std::filesystem::path& file, std::string& error) const;
  /// Shows the drawn frame and hands the sounding voices to the sound card.
  void present();

  /// What opening took so far (the sound once the first frame was presented).
  const StartupTimes& startupTimes() const;
  int pixelWidth() const;
  int pixelHeight() const;
  bool hasAudio() const;
  /// Hands a link to the system's opener (no shell); false if it refused.
  static bool openUrl(const std::string& url);
  /// The screen point (origin bottom left) of a window point (origin top left, as the window reports it).
  Vec2 toScreen(float windowX, float windowY) const;

 private:
  struct Impl;
  explicit DesktopWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantor
