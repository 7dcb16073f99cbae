#include "app/desktop.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "platform/render/desktop_window.h"

namespace vantor {

std::optional<int> runDesktop(Engine& e, const Options& o, const RunDone& done, long& frames) {
  const bool screenshot = !o.screenshot.empty();
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
  // A screenshot needs no screen: without one the window is drawn off-screen.
  if (!display && !screenshot) return std::nullopt;
  std::string error;
  WindowSettings settings;
  settings.width = o.screenWidth;
  settings.height = o.screenHeight;
  auto window = DesktopWindow::open(e, settings, error);
  if (!window) {
    if (screenshot) {
      std::cerr << "vantor: --screenshot needs a window, and none opens: " << error << "\n";
      return 1;
    }
    e.log().info("desktop: " + error + "; running headless");
    return std::nullopt;
  }
  // Only a run that a person plays to its end opens links, never a timed or scripted one.
  const bool interactive = !o.frames && !o.seconds && o.script.empty() && !screenshot;
  if (interactive) e.setLinkOpener([](const std::string& url) { DesktopWindow::openUrl(url); });

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now() - std::chrono::microseconds(16667);  // the first frame counts as 1/60 s
  while (!e.quitRequested() && !done(frames, interactive)) {
    if (!window->pollEvents()) break;
    auto now = Clock::now();
    e.step(std::chrono::duration<double>(now - last).count());  // the engine caps the game's share
    last = now;
    ++frames;
    window->render();
    window->present();
    // Without a vertical sync (off-screen, some drivers) the loop would spin: keep to 120 frames a second.
    std::this_thread::sleep_until(now + std::chrono::microseconds(8333));
  }
  if (screenshot) {
    window->render();  // the frame after the last step, drawn again: nothing has changed since
    if (!window->saveScreenshot(o.screenshot, error)) {
      std::cerr << "vantor: " << error << "\n";
      return 1;
    }
    e.log().info("desktop: screenshot written to " + o.screenshot);
  }
  return 0;
}

}  // namespace vantor
