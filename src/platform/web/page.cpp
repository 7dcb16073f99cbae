#include "platform/web/page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <chrono>
#include <utility>

namespace vantor {

namespace {

std::function<void(double)>& frameFn() {
  static std::function<void(double)> fn;
  return fn;
}

using Clock = std::chrono::steady_clock;
Clock::time_point lastFrame;
bool wasHidden = false;  // the page was hidden since the last frame

EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  if (event->hidden) wasHidden = true;
  return EM_FALSE;
}

std::function<std::string()>& stateFn() {
  static std::function<std::string()> fn;
  return fn;
}

void pageFrame(void*) {
  const auto now = Clock::now();
  double dt = std::chrono::duration<double>(now - lastFrame).count();
  lastFrame = now;
  // The time away is no game time. Only a hidden page is known this way: a
  // slow phone's long frame is game time like the desktop's (the engine caps
  // its share), else a game at a few frames a second would crawl.
  if (wasHidden) dt = 1.0 / 60;
  wasHidden = false;
  if (frameFn()) frameFn()(dt);
}

}  // namespace

void runPageFrames(std::function<void(double)> frame) {
  frameFn() = std::move(frame);
  lastFrame = Clock::now() - std::chrono::microseconds(16667);  // the first frame counts as 1/60 s
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibilityChanged);
  // No simulated endless loop: that would unwind main's stack (running its
  // destructors); the caller returns instead.
  emscripten_set_main_loop_arg(pageFrame, nullptr, 0, 0);
}

void setPageState(std::function<std::string()> state) { stateFn() = std::move(state); }

}  // namespace vantor

// The page's script reads the game's state through this (web/page.js).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vantor_page_state() {
  static std::string text;
  text = vantor::stateFn() ? vantor::stateFn()() : std::string("{}");
  return text.c_str();
}
