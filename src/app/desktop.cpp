#include "app/desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/render/desktop_window.h"

namespace vantor {

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// How long the process has been running, in milliseconds (to the kernel's
// clock tick); negative where that cannot be read.
double processAgeMs() {
#ifdef __linux__
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  auto close = text.rfind(')');  // the command name may hold spaces
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  timespec now{};
  if (!(fields >> startTicks) || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  double started = static_cast<double>(startTicks) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 - started;
#else
  return -1;
#endif
}

// Frame times of a --bench-frames run, each part on its own.
struct FrameTimes {
  std::vector<double> frame, step, draw, present;
  static double at(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(q * static_cast<double>(v.size())))];
  }
};

void printBench(const FrameTimes& t, const DesktopWindow& w) {
  char line[512];
  double median = FrameTimes::at(t.frame, 0.5);
  std::snprintf(line, sizeof line,
                "bench: %zu frames at %dx%d: frame median %.2f ms, p90 %.2f ms, p99 %.2f ms "
                "(step %.2f, draw %.2f, present %.2f); %.0f frames a second\n",
                t.frame.size(), w.pixelWidth(), w.pixelHeight(), median, FrameTimes::at(t.frame, 0.9),
                FrameTimes::at(t.frame, 0.99), FrameTimes::at(t.step, 0.5), FrameTimes::at(t.draw, 0.5),
                FrameTimes::at(t.present, 0.5), median > 0 ? 1000 / median : 0);
  std::cout << line << std::flush;
}

void printStartup(const StartupTimes& s, double beforeWindow, double opening, double firstFrame) {
  char line[512];
  std::snprintf(line, sizeof line,
                "start-up: first frame %.0f ms after the program started: %.0f ms before the window, %.0f ms opening it "
                "(video %.1f, font %.1f, window %.1f, GL context %.1f, shaders %.1f), first frame %.1f ms\n",
                beforeWindow + opening + firstFrame, beforeWindow, opening, s.video, s.font, s.window, s.context, s.shaders,
                firstFrame);
  std::cout << line << std::flush;
}

}  // namespace

std::optional<int> runDesktop(Engine& e, const Options& o, const RunDone& done, long& frames) {
  const bool screenshot = !o.screenshot.empty();
  const bool bench = o.benchFrames.has_value();
  const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
  // A screenshot needs no screen: without one the window is drawn off-screen.
  if (!display && !screenshot && !bench) return std::nullopt;
  std::string error;
  WindowSettings settings;
  settings.width = o.screenWidth;
  settings.height = o.screenHeight;
  settings.vsync = !bench;  // a timed run draws as fast as it can
  const double beforeWindow = processAgeMs();
  const auto asked = Clock::now();
  auto window = DesktopWindow::open(e, settings, error);
  if (!window) {
    if (screenshot || bench) {
      std::cerr << "vantor: " << (bench ? "--bench-frames" : "--screenshot") << " needs a window, and none opens: " << error << "\n";
      return 1;
    }
    e.log().info("desktop: " + error + "; running headless");
    return std::nullopt;
  }
  const double opening = ms(asked, Clock::now());
  // Only a run that a person plays to its end opens links, never a timed or scripted one.
  const bool interactive = !o.frames && !o.seconds && o.script.empty() && !screenshot && !bench;
  if (interactive) e.setLinkOpener([](const std::string& url) { DesktopWindow::openUrl(url); });

  FrameTimes times;
  auto last = Clock::now() - std::chrono::microseconds(16667);  // the first frame counts as 1/60 s
  while (!e.quitRequested() && !done(frames, interactive)) {
    if (bench && frames >= *o.benchFrames) break;
    if (!window->pollEvents()) break;
    auto now = Clock::now();
    const int loads = e.loadCount();
    e.step(std::chrono::duration<double>(now - last).count());  // the engine caps the game's share
    last = now;
    ++frames;
    // A scene that loaded at the end of this frame has not started: its
    // cameras and screens stand as the file left them (the player not yet
    // at his start, the HUD's labels at their defaults). The last frame
    // stays up until the new scene has run a frame of its own.
    if (e.loadCount() != loads && !bench) continue;
    auto stepped = Clock::now();
    window->render();
    auto drawn = Clock::now();
    window->present();
    auto shown = Clock::now();
    if (frames == 1 && bench) printStartup(window->startupTimes(), std::max(beforeWindow, 0.0), opening, ms(now, shown));
    if (bench) {
      times.frame.push_back(ms(now, shown));
      times.step.push_back(ms(now, stepped));
      times.draw.push_back(ms(stepped, drawn));
      times.present.push_back(ms(drawn, shown));
      continue;
    }
    // Without a vertical sync (off-screen, some drivers) the loop would spin: keep to 120 frames a second.
    std::this_thread::sleep_until(now + std::chrono::microseconds(8333));
  }
  if (bench) printBench(times, *window);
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
