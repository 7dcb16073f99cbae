#pragma once
// The desktop front-end of one engine: a window with a GL context, the
// keyboard, mouse and touch fed into Input, pointer presses on buttons,
// sliders and the ad overlay, drawing after each frame, and the sound card.
//
//   auto window = DesktopWindow::open(engine, {}, error);   // nullptr: run headless
//   while (window->pollEvents()) { engine.step(dt); window->render(); window->present(); }
//
// Pointer positions reach Input in the UI's reference pixels (ui_layout.h).

#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace vantor {

struct WindowSettings {
  int width = 1280, height = 720;
  std::string title = "Vantor";
  bool audio = true;  // open the sound card too (skipped with a log line if none opens)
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

  int pixelWidth() const;
  int pixelHeight() const;
  bool hasAudio() const;
  /// Hands a link to the system's opener (no shell); false if it refused.
  static bool openUrl(const std::string& url);
  /// The UI reference point of a window pixel (origin top left, as the window reports it).
  void toUi(float windowX, float windowY, float& uiX, float& uiY) const;

 private:
  struct Impl;
  explicit DesktopWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vantor
