#include "platform/web/page.h"

#include <emscripten.h>

#include <utility>

namespace vantor {

namespace {

std::function<void()>& frameFn() {
  static std::function<void()> fn;
  return fn;
}

std::function<std::string()>& stateFn() {
  static std::function<std::string()> fn;
  return fn;
}

void pageFrame(void*) {
  if (frameFn()) frameFn()();
}

}  // namespace

void runPageFrames(std::function<void()> frame) {
  frameFn() = std::move(frame);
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
