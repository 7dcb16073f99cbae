#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Patrol() {
//     while (true) {
//       co_await seconds(0.3f);      // game time: freezes at time scale 0
//       co_await realSeconds(1.0f);  // real time: goes on at time scale 0
//       co_await nextFrame();
//       co_await until([&] { return ready; });  // tested once per frame
//       co_await Turn();             // runs Turn() and resumes when it ends
//     }
//   }
//
// A Routine is a move-only owner of its coroutine frame. Component::startRoutine
// hands it to the engine, runs it at once up to its first wait, and resumes it
// once per frame at most (step 7 of the frame) when its wait is over.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vantor {

class Engine;

enum class WaitKind : std::uint8_t { None, GameTime, RealTime, NextFrame, Until, Child };

struct Routine {
  struct promise_type {
    Engine* engine = nullptr;
    WaitKind wait = WaitKind::None;
    double waitUntil = 0;            // clock value for GameTime / RealTime
    std::uint64_t waitFrame = 0;     // frame in which the wait began
    std::function<bool()> predicate;  // Until
    std::coroutine_handle<promise_type> child;   // awaited routine, while waiting on one
    std::coroutine_handle<promise_type> parent;  // awaiting routine
    std::exception_ptr error;

    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      handle = std::exchange(o.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool done() const { return !handle || handle.done(); }
  void reset() {
    if (handle) handle.destroy();
    handle = {};
  }
  Handle release() { return std::exchange(handle, {}); }

  // Awaiting a routine runs it as a child: the caller resumes when it ends.
  bool await_ready() const noexcept { return done(); }
  bool await_suspend(Handle caller);
  void await_resume() {
    if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
  }

  Handle handle;
};

/// Awaitable that records a wait in the awaiting routine's promise.
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Waits `s` seconds of game time (scaled; frozen at time scale 0). s <= 0 waits one frame.
inline WaitAwaiter seconds(float s) { return {WaitKind::GameTime, s, {}}; }
/// Waits `s` seconds of real (unscaled) time.
inline WaitAwaiter realSeconds(float s) { return {WaitKind::RealTime, s, {}}; }
/// Waits until the next frame's routine pass.
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, {}}; }
/// Waits until `pred` is true; tested once per frame, from the next frame on.
inline WaitAwaiter until(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }

/// Names a started routine, to ask whether it still runs or to stop it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::uint64_t id) : id_(id) {}
  std::uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  std::uint64_t id_ = 0;
};

}  // namespace vantor
