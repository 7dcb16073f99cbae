#pragma once
// The engine's timed routines and delayed calls (step 7 of the frame). Only
// the engine includes this header; components reach it through their own
// startRoutine, stopRoutines, invoke and cancelInvoke.
//
// Each routine and delayed call belongs to its component: the component keeps
// the list of its own, so stopping, deactivating or destroying it costs only
// what it owns, however many the scene runs. The scheduler keeps routines in
// start order (the order of the routine pass) and delayed calls in a queue by
// due time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/routine.h"

namespace vantor {

class Component;
class Engine;

/// One started routine. Its owner lists it until it ends.
struct ScheduledRoutine {
  std::uint64_t id = 0;
  Component* owner = nullptr;  // nullptr once it has ended or its owner is gone
  std::string name;
  Routine::Handle root;
  bool running = false;  // being resumed now
  bool stopped = false;  // asked to stop while running: ended once it suspends
  bool dead = false;     // frame destroyed; dropped at the next compaction
};

/// One delayed call. Its owner lists it until it runs or is cancelled.
struct ScheduledCall {
  Component* owner = nullptr;  // nullptr once cancelled or run
  double due = 0;
  std::uint64_t seq = 0;
  std::function<void()> fn;
  std::string name;
  bool queued = true;  // still in the scheduler's queue
};

/// What one component owns, in the order it was started or asked for.
struct OwnedWork {
  std::vector<ScheduledRoutine*> routines;
  std::vector<ScheduledCall*> calls;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // ---- routines ----------------------------------------------------------------
  /// Runs the routine at once up to its first wait; rethrows what it threw.
  RoutineHandle start(Component& owner, std::string name, Routine routine);
  /// Stops the owner's routines of one name, or all of them.
  void stop(Component& owner, std::string_view name, bool all);
  /// Stops one routine, whoever owns it.
  void stop(const RoutineHandle& h);
  bool isRunning(const RoutineHandle& h) const;
  std::size_t routineCount() const { return liveRoutines_; }
  /// The routine pass: resumes each routine whose wait is over, in start order.
  /// Routines started during the pass first resume in the next one.
  void resumeRoutines();

  // ---- delayed calls -----------------------------------------------------------
  void invoke(Component& owner, std::function<void()> fn, double due, std::string name);
  void cancel(Component& owner, std::string_view name, bool all);
  bool isInvoking(const Component& owner, std::string_view name) const;
  /// Runs the calls due by now, earliest first (ties in the order they were
  /// asked for). Calls asked for meanwhile wait for the next frame.
  void runDueCalls();

  /// Ends everything the component owns (it is being destroyed).
  void dropOwner(Component& owner);

 private:
  static OwnedWork& workOf(Component& c);  // made on first use
  static const OwnedWork& workOf(const Component& c);
  ScheduledRoutine* find(const RoutineHandle& h) const;  // nullptr once it has ended
  void stopEntry(ScheduledRoutine& r);
  void endRoutine(ScheduledRoutine& r);
  bool resume(ScheduledRoutine& r);
  void compactRoutines(bool whenMany);
  void detachCall(ScheduledCall& c);
  void compactCalls();

  Engine& engine_;
  // In start order, so in id order too (isRunning searches it by id).
  std::vector<std::unique_ptr<ScheduledRoutine>> routines_;
  std::size_t deadRoutines_ = 0;
  std::size_t liveRoutines_ = 0;  // neither ended nor asked to stop
  std::uint64_t nextRoutineId_ = 1;
  // Entries are freed only while nothing walks them (the pass, a stop, a
  // frame's destructors calling back): a depth count of such walks.
  int walking_ = 0;

  // A min-heap by (due, seq); cancelled calls stay in it until they come up or a compaction.
  std::vector<std::unique_ptr<ScheduledCall>> calls_;
  std::size_t cancelledCalls_ = 0;
  std::uint64_t nextCallSeq_ = 1;
};

}  // namespace vantor
