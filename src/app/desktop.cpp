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
#ifdef VANTOR_PAGE
#include <memory>

#include "ads/ad_manager.h"
#include "bot/screen_reader.h"
#include "missions/vantor_game_controller.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/player_input.h"
#include "platform/shooter/readouts.h"
#include "platform/web/page.h"
#include "progress/data_centre.h"
#endif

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

#ifdef VANTOR_PAGE
namespace {

std::string jsonText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

// What the page's tests ask of the game (window.vantor.state()): the scene,
// progress and mission counts, the clocks, and where the buttons are, in the
// canvas's pixels from its top left (what a finger would press).
std::string pageState(Engine& e, const DesktopWindow& w) {
  const VantorGameController* mission = VantorGameController::Instance();
  const AmmoText* ammo = e.findFirst<AmmoText>();
  const FPSPlayer* player = e.findFirst<FPSPlayer>();
  const PlayerInput* controls = e.findFirst<PlayerInput>();
  const Vec3 at = player ? player->object().transform().position() : Vec3{};
  // A rewarded video loaded, ready to show (a tap before it loads shows nothing).
  const AdManager* ads = AdManager::Instance(e);
  const bool video = ads && ads->rewardBasedVideo && ads->rewardBasedVideo->isLoaded();
  char numbers[512];
  std::snprintf(numbers, sizeof numbers,
                "\"coins\": %d, \"kills\": %d, \"ammo\": %d, \"player\": [%.3f, %.3f, %.3f], "
                "\"gameTime\": %.4f, \"realTime\": %.4f, \"frames\": %llu, \"focused\": %s, "
                "\"firing\": %s, \"width\": %d, \"height\": %d, \"audio\": %s, \"videoReady\": %s",
                static_cast<int>(DataCentre::Coins), mission ? static_cast<int>(mission->enemiesKilled) : 0,
                ammo ? ammo->bulletsInMagazine : -1, static_cast<double>(at.x), static_cast<double>(at.y),
                static_cast<double>(at.z), e.timeExact(), e.unscaledTimeExact(),
                static_cast<unsigned long long>(e.frameCount()), e.appFocused() ? "true" : "false",
                controls && controls->fireHold ? "true" : "false", w.pixelWidth(),
                w.pixelHeight(), w.hasAudio() ? "true" : "false", video ? "true" : "false");
  // Screen points (origin bottom left) to canvas pixels (origin top left).
  const Vec2 origin = w.toScreen(0, 0);
  ScreenReader reader(e);
  reader.scan();
  std::string buttons;
  auto add = [&](const ScreenReader::Item& item, const std::string& caption) {
    const Vec2 c = item.centre();
    char where[64];
    std::snprintf(where, sizeof where, ", \"x\": %.1f, \"y\": %.1f}", static_cast<double>(c.x - origin.x),
                  static_cast<double>(origin.y - c.y));
    buttons += std::string(buttons.empty() ? "" : ", ") + "{\"caption\": " + jsonText(caption) + where;
  };
  for (const ScreenReader::Item* b : reader.buttons()) add(*b, b->caption);
  // The touch controls' fire buttons, by name: they have no caption.
  for (const ScreenReader::Item& item : reader.items())
    if (item.object->name().starts_with("Fire")) add(item, item.object->name());
  return "{\"scene\": " + jsonText(e.activeSceneName()) + ", " + numbers + ", \"buttons\": [" + buttons + "]}";
}

}  // namespace

int startPage(std::unique_ptr<Engine> engine, const Options& o) {
  std::string error;
  WindowSettings settings;
  settings.width = o.screenWidth;
  settings.height = o.screenHeight;
  auto window = DesktopWindow::open(*engine, settings, error);
  if (!window) {
    std::cerr << "vantor: nothing to draw on in this page: " << error << "\n";
    return 1;
  }
  engine->setLinkOpener([](const std::string& url) { DesktopWindow::openUrl(url); });
  struct PageRun {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<DesktopWindow> window;
  };
  auto run = std::make_shared<PageRun>();
  run->engine = std::move(engine);
  run->window = std::move(window);
  setPageState([run] { return pageState(*run->engine, *run->window); });
  runPageFrames([run](double dt) {
    run->window->pollEvents();
    const int loads = run->engine->loadCount();
    run->engine->step(dt);
    // As in the desktop loop: a scene loaded in this step has not run a
    // frame yet, so the last frame stays up.
    if (run->engine->loadCount() != loads) return;
    run->window->render();
    run->window->present();
  });
  return 0;
}
#endif

}  // namespace vantor
