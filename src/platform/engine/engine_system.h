#pragma once
// Engine systems: the platform modules that work in a frame step of their own
// (input, physics, audio...). Each declares where it runs, so the frame's
// order is written down and never depends on which system was used first.
//
//   class PhysicsWorld : public EngineSystem {
//    public:
//     static constexpr SystemPlace kPlace{SystemStep::Physics, 10, "physics world"};
//     void run() override;   // once per fixed step
//   };
//
// The platform's systems, in the order they run:
//   Input    10 input script      scripted lines feed Input
//            20 input snapshot    this frame's keys, axes and pointers
//            30 UI pointers       presses, clicks and drags on the UI (ui_system.h)
//   Physics  10 physics world     colliders, then trigger callbacks
//   Late     10 audio             sources advance by the real frame time
//            20 ad networks       the simulated SDKs' work of this frame
//            30 navigation        the crowd comes apart where it overlaps
//                                 (scene changes: the nav mesh after the colliders)
//   Service  20 shooter hooks, 30 local clock   (no frame work)

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace vantor {

/// The frame steps a system can work in, in frame order (engine.h lists the frame).
enum class SystemStep : std::uint8_t {
  Input,    // step 2, before the clocks
  Physics,  // step 4, once per fixed step, after the components' onPhysicsStep
  Late,     // after step 7 (routines and delayed calls), before drawing
  Draw,     // step 8; reads state only
  Service,  // no frame work; scene-change hooks and calls from components only
};

/// Where a system runs: its step, its place in that step (lower first; equal
/// places run by name), and the name its time is profiled under.
struct SystemPlace {
  SystemStep step = SystemStep::Service;
  int order = 0;
  std::string_view name;
};

const char* stepName(SystemStep step);

/// A platform module that hooks into the frame. A subclass declares
/// `static constexpr SystemPlace kPlace` and is made from `Engine&`.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// The work of its step: once per frame, or once per fixed step in SystemStep::Physics.
  virtual void run() {}
  /// True to hold the game this frame (asked once a frame, after step 1; engine.h).
  virtual bool holdsGame() const { return false; }
  /// Scene changes, every system in its place order (so physics before navigation).
  virtual void beforeSceneUnload() {}
  /// A scene file's objects are all in the scene, and none has been activated
  /// yet (no component has heard of it): what must be there before the first
  /// onCreate (the colliders the navigation mesh is built from) goes in now.
  virtual void beforeSceneActivate() {}
  virtual void afterSceneLoad() {}
};

/// Time spent in one system's run(), summed since start (steady-clock nanoseconds).
struct SystemTime {
  std::string name;
  SystemStep step = SystemStep::Service;
  std::uint64_t nanos = 0;
};

/// The engine's systems: owned in the order they were made (and destroyed in
/// reverse), run in their declared order.
class SystemList {
 public:
  SystemList() = default;
  SystemList(const SystemList&) = delete;
  SystemList& operator=(const SystemList&) = delete;
  ~SystemList() { clear(); }

  template <class S, class... Args>
  S& get(Args&... args) {
    static_assert(requires { S::kPlace; }, "an engine system declares its place: static constexpr SystemPlace kPlace");
    if (S* s = find<S>()) return *s;
    auto made = std::make_unique<S>(args...);
    S& ref = *made;
    add(slotOf<S>(), std::move(made), S::kPlace);
    return ref;
  }
  // Looked up by a number each system type draws once, not by hashing its
  // type: components ask for their systems every frame.
  template <class S>
  S* find() const {
    const std::size_t slot = slotOf<S>();
    return slot < bySlot_.size() ? static_cast<S*>(bySlot_[slot]) : nullptr;
  }

  /// Runs every system of `step` in order, timing each while timing is on.
  void run(SystemStep step);
  void setTiming(bool on) { timing_ = on; }
  /// Some system holds the game this frame.
  bool holdGame() const;
  void beforeSceneUnload();
  void beforeSceneActivate();
  void afterSceneLoad();

  /// Per-system time, in run order.
  std::vector<SystemTime> times() const;
  void clear();

 private:
  struct Entry {
    EngineSystem* system = nullptr;
    SystemPlace place;
    std::uint64_t nanos = 0;
  };
  // The number of system type S (drawn the first time it is asked for).
  template <class S>
  static std::size_t slotOf() {
    static const std::size_t slot = drawSlot();
    return slot;
  }
  static std::size_t drawSlot();
  void add(std::size_t slot, std::unique_ptr<EngineSystem> s, const SystemPlace& place);
  void insertSorted(const Entry& e);
  void mergeIncoming();
  // Calls a scene-change hook of every system, in run order.
  void notifyAll(void (EngineSystem::*hook)());

  std::vector<std::unique_ptr<EngineSystem>> owned_;  // creation order
  std::vector<EngineSystem*> bySlot_;  // by slotOf<S>()
  std::vector<Entry> order_;     // run order
  std::vector<Entry> incoming_;  // made while systems ran: they join after that pass
  int running_ = 0;
  bool timing_ = false;
};

}  // namespace vantor
