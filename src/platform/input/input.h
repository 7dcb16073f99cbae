#pragma once
// Touch and keyboard input, as the game sees it: per frame, the keys and
// pointer buttons that went down in this frame, are held, or went up, the
// named axes "Horizontal", "Vertical", "Mouse X", "Mouse Y" and
// "Mouse Scroll Wheel", and the pointers on the screen (the mouse and every
// finger, each with its own id). Backends (the scripted one, the desktop one)
// feed events between frames; the engine's frame step 2 turns them into the
// frame's snapshot, so every component sees the same state all frame long.
//
// Screen positions are pixels of the screen (Input::screenSize(), 1280 x 720
// unless a backend sets it), origin bottom left.

#include <array>
#include <map>
#include <optional>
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

/// A pointer on the screen: the mouse with its left button down (id 0), or a
/// finger (ids from 1: the lowest free one when it lands, kept until it lifts).
struct Pointer {
  static constexpr int kMouse = 0;
  int id = kMouse;
  Vec2 position;       // where it is now
  Vec2 delta;          // how far it moved in this frame
  Vec2 pressPosition;  // where it went down
  bool down = false;   // went down in this frame
  bool held = false;   // is down; or went down and up within this frame (as a tapped key)
  bool up = false;     // went up in this frame: listed this once more, gone the next
  bool isMouse() const { return id == kMouse; }
};

/// One thing a pointer did, in the order it happened between two frames.
struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind = Kind::Down;
  int pointer = Pointer::kMouse;
  Vec2 position;
  Vec2 delta;  // the movement since this pointer's previous event
};

/// The seam through which input scripts tap UI objects by path without
/// standing on the UI: the UI step registers itself with the Input as the one
/// that knows where an object's rectangle is and what a tap there lands on.
class TapTargets {
 public:
  struct Tap {
    Vec2 point;              // the centre of the object's rectangle, screen pixels
    std::string coveredBy;   // what a tap there lands on instead ("" when the object itself takes it)
  };
  /// Where a tap on `o` goes; nothing when `o` has no enabled rectangle.
  virtual std::optional<Tap> tapOn(const SceneObject& o) const = 0;

 protected:
  ~TapTargets() = default;
};


class Input : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Input, 20, "input snapshot"};
  explicit Input(Engine& engine) : engine_(engine) {}

  /// Fingers the input takes at once, as a phone reports them; further ones
  /// are ignored (with one warning in the log) until some lift.
  static constexpr std::size_t kMaxFingers = 10;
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
  bool anyKeyDown() const { return anyDown_; }
  /// The pointers that are down, went down or went up in this frame, by id.
  const std::vector<Pointer>& pointers() const { return pointers_; }
  /// This frame's pointer `id`, or nullptr.
  const Pointer* pointer(int id) const;
  /// Every pointer event since the last frame, in order (the UI step plays them).
  const std::vector<PointerEvent>& pointerEvents() const { return events_; }
  Vec2 screenSize() const { return screenSize_; }
  /// Where taps on UI objects land: the UI step, once it exists; nullptr before.
  const TapTargets* tapTargets() const { return tapTargets_; }
  void setTapTargets(const TapTargets* t) { tapTargets_ = t; }

  // ---- backends feed these between frames ----
  void pressKey(int key);
  void releaseKey(int key);
  /// Holds an axis at a value until changed ("Horizontal", "Vertical").
  void setAxis(std::string name, float value);
  /// Adds movement to this frame's "Mouse X"/"Mouse Y"/"Mouse Scroll Wheel".
  void addAxisDelta(std::string name, float delta);
  void setMousePosition(Vec2 p) { pendingMouse_ = p; }
  /// Pointer `id` goes down at `p`; ignored while it is down, and for a
  /// finger beyond kMaxFingers down (or lifted since the last frame).
  void pointerDown(int id, Vec2 p);
  /// Pointer `id` moves to `p`; ignored unless it is down.
  void pointerMove(int id, Vec2 p);
  /// Pointer `id` lifts at `p`; ignored unless it is down.
  void pointerUp(int id, Vec2 p);
  /// Lifts pointer `id` where it is.
  void pointerUp(int id);
  bool isPointerDown(int id) const;
  /// The id for a finger that lands now: the lowest from 1 that no finger
  /// holds or lifted since the last frame.
  int freeFingerId() const;
  /// The screen's size in pixels (a window's, or a phone's).
  void setScreenSize(Vec2 size) { screenSize_ = size; }
  /// A backend polled at the start of every frame, just before the snapshot.
  void addFeeder(std::function<void(Input&)> feeder) { feeders_.push_back(std::move(feeder)); }

  /// Takes this frame's snapshot (the feeders first).
  void run() override;

 private:
  static bool valid(int key) { return key >= 0 && key < Key::Count; }
  static std::size_t idx(int key) { return static_cast<std::size_t>(key); }

  std::array<bool, Key::Count> held_{}, down_{}, up_{};
  std::array<bool, Key::Count> pendingHeld_{}, pendingDown_{}, pendingUp_{};
  std::map<std::string, float, std::less<>> axes_, pendingAxes_, deltas_, pendingDeltas_;
  Vec2 mousePosition_, pendingMouse_;
  struct PendingPointer {
    Pointer state;        // what the next snapshot reports
    bool isDown = false;  // down now, between frames
  };
  Engine& engine_;
  std::map<int, PendingPointer> pendingPointers_;
  bool warnedOfFingers_ = false;
  std::vector<Pointer> pointers_;
  std::vector<PointerEvent> events_, pendingEvents_;
  Vec2 screenSize_{1280, 720};
  const TapTargets* tapTargets_ = nullptr;
  bool anyDown_ = false;
  std::vector<std::function<void(Input&)>> feeders_;
};

}  // namespace vantor
