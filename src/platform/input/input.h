#pragma once
// Touch and keyboard input, as the game sees it: per frame, the keys and
// pointer buttons that went down in this frame, are held, or went up, and the
// named axes "Horizontal", "Vertical", "Mouse X", "Mouse Y" and
// "Mouse Scroll Wheel". Backends (the scripted one, the desktop one) feed
// events between frames; the engine's frame step 2 turns them into the
// frame's snapshot, so every component sees the same state all frame long.

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"

namespace vantor {

/// Key codes: printable keys are their lower-case ASCII code.
namespace Key {
constexpr int Backspace = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Escape = 27;  // also the phone's back key
constexpr int Space = 32;
constexpr int LeftShift = 304;
constexpr int LeftControl = 306;
constexpr int Mouse0 = 323;  // pointer buttons double as keys
constexpr int Mouse1 = 324;
constexpr int Mouse2 = 325;
constexpr int Count = 512;
}  // namespace Key

struct Vec2 {
  float x = 0, y = 0;
  constexpr bool operator==(const Vec2&) const = default;
};

struct Touch {
  int id = 0;
  Vec2 position;
  Vec2 delta;
  enum class Phase { Began, Moved, Stationary, Ended } phase = Phase::Began;
};

class Input : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Input, 20, "input snapshot"};
  explicit Input(Engine& engine) : engine_(engine) {}
  static Input& of(Engine& e) { return e.system<Input>(); }

  // ---- this frame's state ----
  bool getKey(int key) const { return valid(key) && held_[idx(key)]; }
  bool getKeyDown(int key) const { return valid(key) && down_[idx(key)]; }
  bool getKeyUp(int key) const { return valid(key) && up_[idx(key)]; }
  bool getMouseButton(int b) const { return getKey(Key::Mouse0 + b); }
  bool getMouseButtonDown(int b) const { return getKeyDown(Key::Mouse0 + b); }
  bool getMouseButtonUp(int b) const { return getKeyUp(Key::Mouse0 + b); }
  /// A named axis: the held value for "Horizontal"/"Vertical" (-1 to 1), the
  /// movement of this frame for "Mouse X"/"Mouse Y"/"Mouse Scroll Wheel"; 0 if unknown.
  float getAxis(std::string_view name) const;
  Vec2 mousePosition() const { return mousePosition_; }
  const std::vector<Touch>& touches() const { return touches_; }
  bool anyKeyDown() const { return anyDown_; }

  // ---- backends feed these between frames ----
  void pressKey(int key);
  void releaseKey(int key);
  /// Holds an axis at a value until changed ("Horizontal", "Vertical").
  void setAxis(std::string name, float value);
  /// Adds movement to this frame's "Mouse X"/"Mouse Y"/"Mouse Scroll Wheel".
  void addAxisDelta(std::string name, float delta);
  void setMousePosition(Vec2 p) { pendingMouse_ = p; }
  void setTouches(std::vector<Touch> t) { pendingTouches_ = std::move(t); }
  /// A backend polled at the start of every frame, just before the snapshot.
  void addFeeder(std::function<void(Input&)> feeder) { feeders_.push_back(std::move(feeder)); }

  /// Takes this frame's snapshot (the feeders first).
  void run() override;

 private:
  static bool valid(int key) { return key >= 0 && key < Key::Count; }
  static std::size_t idx(int key) { return static_cast<std::size_t>(key); }

  Engine& engine_;
  std::array<bool, Key::Count> held_{}, down_{}, up_{};
  std::array<bool, Key::Count> pendingHeld_{}, pendingDown_{}, pendingUp_{};
  std::map<std::string, float, std::less<>> axes_, pendingAxes_, deltas_, pendingDeltas_;
  Vec2 mousePosition_, pendingMouse_;
  std::vector<Touch> touches_, pendingTouches_;
  bool anyDown_ = false;
  std::vector<std::function<void(Input&)>> feeders_;
};

}  // namespace vantor
