#pragma once
// Shared set-up of the menus suites: an engine with every class the screens
// and scenes use registered, the game's statics reset, the progress store
// bound to a temporary folder, and helpers to build screens in code.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "menus/menus.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "support/test_support.h"

namespace vantor {
class AdManager;
}

namespace vantor::test {

/// A screen of the tests that records what happens to it.
class RecordingScreen : public IMenuController {
 public:
  int enables = 0, disables = 0;
  std::vector<bool> focus;  // the IsFocus calls, in order
  void onEnable() override { ++enables; }
  void onDisable() override { ++disables; }
  void IsFocus(bool f) override { focus.push_back(f); }
  static void describe(auto& c) { IMenuController::describe(c); }
};
/// Other classes of screens: the navigation tells screens apart by class.
class OtherScreen : public RecordingScreen {};
class ThirdScreen : public RecordingScreen {};

class MenusTest : public ::testing::Test {
 public:
  MenusTest();
  ~MenusTest() override;

  /// A component configured before its object first becomes active, as a scene load does.
  template <class T>
  T& make(const std::string& name, const std::function<void(T&)>& configure = {}, Transform* parent = nullptr) {
    SceneObject& o = engine.createObject(name, parent);
    o.setActive(false);
    T& c = o.addComponent<T>();
    if (configure) configure(c);
    o.setActive(true);
    return c;
  }
  /// A screen whose object starts inactive (shown later by a switch).
  template <class T>
  T& makeHidden(const std::string& name, const std::function<void(T&)>& configure = {}) {
    SceneObject& o = engine.createObject(name);
    o.setActive(false);
    T& c = o.addComponent<T>();
    if (configure) configure(c);
    return c;
  }
  /// The persistent menu manager, with a switch delay of `delay` real seconds.
  MenuManager& makeMenuManager(float delay = 0.25f);
  /// A sound manager with a click (and a win) effect; `clickPlaying` tells whether the click sounds.
  void makeSoundManager();
  bool clickPlaying() const;
  void stopClick();
  /// A label object; its text is what a screen writes.
  TextLabel& label(const std::string& name);
  /// An ad manager whose sequence 0 is one EMPTY turn and sequence 1 one
  /// FACEBOOKREWARDEDVIDEO turn (neither skips its first request), so every
  /// request logs that network's name. Its three banner slots are in use.
  AdManager& makeAdManager();
  /// Which of the ad manager's banners are up: the main one, the second one, the rectangle.
  struct Banners {
    bool main = false, second = false, rectangle = false;
    bool operator==(const Banners&) const = default;
  };
  Banners banners() const;
  std::size_t adRequests(int sequence);

  /// Runs frames for `seconds` of real time.
  void run(double seconds) { engine.runFor(seconds); }
  std::filesystem::path prefsFile() const { return dir.path() / "a.bin"; }
  std::string prefsText() const { return readFile(prefsFile()); }

  TempDir dir;
  Engine engine;
  SceneObject* soundObject = nullptr;
};

}  // namespace vantor::test
