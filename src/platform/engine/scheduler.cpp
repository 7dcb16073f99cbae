/*
 * Runs coroutines and delayed calls on behalf of components. routines_ and calls_ own the entries
 * while each owner's OwnedWork lists raw pointers to them, so ending an entry must also take it
 * off that list. Ended entries stay in place, marked dead or ownerless, until they are swept out
 * or popped, and walking_ holds the routine sweep off while code still refers to entries.
 * resumeRoutines and runDueCalls are the two passes that move waiting work on, judged by the
 * engine's clock.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "platform/engine/engine.h"

namespace vantor {

namespace {

// Dead entries are dropped in bulk once they are this many and half the list.
constexpr std::size_t kCompactAt = 64;

// Marks a stretch in which no entry of routines_ may be freed. It counts, so with nested walks the
// sweep waits until the outermost one ends, also when that happens through an exception.
struct Walk {
  explicit Walk(int& depth) : depth_(depth) { ++depth_; }
  ~Walk() { --depth_; }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
  int& depth_;
};

template <class T>
void unlist(std::vector<T*>& list, T* entry) {
  auto it = std::find(list.begin(), list.end(), entry);
  if (it != list.end()) list.erase(it);
}

// Min-heap order of delayed calls: earliest due first, then the order asked for.
bool later(const std::unique_ptr<ScheduledCall>& a, const std::unique_ptr<ScheduledCall>& b) {
  // The standard heap functions keep the greatest element in front, so "greater" here means later.
  // With equal due times, seq 3 runs before seq 5.
  return a->due != b->due ? a->due > b->due : a->seq > b->seq;
}

const OwnedWork kNoWork;

}  // namespace

// Allocates the record on first use. The const overload returns the shared empty kNoWork instead,
// which is why readers go through std::as_const.
OwnedWork& Scheduler::workOf(Component& c) {
  if (!c.work_) c.work_ = new OwnedWork;
  return *c.work_;
}

const OwnedWork& Scheduler::workOf(const Component& c) { return c.work_ ? *c.work_ : kNoWork; }

Scheduler::~Scheduler() {
  // Frames first, without touching owners that may be half torn down.
  for (auto& r : routines_)
    if (!r->dead && r->root) r->root.destroy();
  // The owners' lists point into entries that are about to be freed with routines_ and calls_.
  for (auto& r : routines_)
    if (r->owner && r->owner->work_) r->owner->work_->routines.clear();
  for (auto& c : calls_)
    if (c->owner && c->owner->work_) c->owner->work_->calls.clear();
}

// ---- routines ----------------------------------------------------------------------

RoutineHandle Scheduler::start(Component& owner, std::string name, Routine routine) {
  auto entry = std::make_unique<ScheduledRoutine>();
  // Refers to the heap entry, not the vector slot, so it survives routines_ growing when the
  // routine starts others.
  ScheduledRoutine& r = *entry;
  r.id = nextRoutineId_++;
  r.owner = &owner;
  r.name = std::move(name);
  r.root = routine.release();
  r.root.promise().engine = &engine_;
  routines_.push_back(std::move(entry));
  workOf(owner).routines.push_back(&r);
  ++liveRoutines_;
  // Made before the first resume, because the entry itself may be freed by the compaction below.
  RoutineHandle h(r.id);
  // Runs at once, up to its first wait.
  r.running = true;
  r.root.resume();
  r.running = false;
  // Must be read before endRoutine, which destroys the frame and the promise in it.
  std::exception_ptr err = r.root.promise().error;
  if (r.stopped || r.root.done()) endRoutine(r);
  compactRoutines(true);
  if (err) std::rethrow_exception(err);
  return h;
}

void Scheduler::stopEntry(ScheduledRoutine& r) {
  if (r.dead) return;
  // A suspended routine can be destroyed on the spot. A running one is on the call stack, so it is
  // only flagged, yet leaves the live count at once.
  if (!r.running) {
    endRoutine(r);
  } else if (!r.stopped) {
    r.stopped = true;  // ended by whoever resumed it, once it suspends
    --liveRoutines_;
  }
}

void Scheduler::endRoutine(ScheduledRoutine& r) {
  if (r.dead) return;
  // A routine stopped while running was already taken off the count by stopEntry.
  if (!r.stopped) --liveRoutines_;
  // Set before the frame goes, so a destructor in it that stops this routine again finds it dead
  // and returns.
  r.stopped = r.dead = true;
  if (Component* owner = std::exchange(r.owner, nullptr)) unlist(workOf(*owner).routines, &r);
  ++deadRoutines_;
  // Last: destroying the frame runs its locals' destructors.
  Walk walk(walking_);
  if (Routine::Handle h = std::exchange(r.root, {})) h.destroy();
}

void Scheduler::stop(Component& owner, std::string_view name, bool all) {
  // A snapshot: ending a routine edits the owner's list.
  std::vector<ScheduledRoutine*> mine = workOf(std::as_const(owner)).routines;
  {
    Walk walk(walking_);
    for (ScheduledRoutine* r : mine)
      if (all || r->name == name) stopEntry(*r);
  }
  compactRoutines(true);
}

ScheduledRoutine* Scheduler::find(const RoutineHandle& h) const {
  // The binary search relies on routines_ being sorted by id: ids only grow, entries are appended,
  // and compaction keeps their order.
  auto it = std::lower_bound(routines_.begin(), routines_.end(), h.id(),
                             [](const std::unique_ptr<ScheduledRoutine>& r, std::uint64_t id) { return r->id < id; });
  return it != routines_.end() && (*it)->id == h.id() && !(*it)->dead ? it->get() : nullptr;
}

void Scheduler::stop(const RoutineHandle& h) {
  if (ScheduledRoutine* r = find(h)) {
    {
      Walk walk(walking_);
      stopEntry(*r);
    }
    compactRoutines(true);
  }
}

bool Scheduler::isRunning(const RoutineHandle& h) const {
  ScheduledRoutine* r = find(h);
  return r && !r->stopped;
}

bool Scheduler::resume(ScheduledRoutine& r) {
  Routine::Handle leaf = r.root;
  while (leaf.promise().child) leaf = leaf.promise().child;
  auto& p = leaf.promise();
  // Checked ahead of the wait kind: a waitFrame of 10 holds the routine until frame 11, even if
  // its time is already up.
  if (engine_.frameCount() <= p.waitFrame) return false;
  switch (p.wait) {
    case WaitKind::GameTime:
      if (engine_.timeExact() + Engine::kTimeEpsilon < p.waitUntil) return false;
      break;
    case WaitKind::RealTime:
      if (engine_.unscaledTimeExact() + Engine::kTimeEpsilon < p.waitUntil) return false;
      break;
    case WaitKind::Until:
      if (p.predicate && !p.predicate()) return false;
      break;
    default: break;
  }
  // The predicate may have stopped this routine, which destroys the frame at once, so p must not
  // be touched after that.
  if (r.stopped) return true;
  p.wait = WaitKind::None;
  p.predicate = nullptr;
  r.running = true;
  leaf.resume();
  // A child that ended hands control back to its caller in the same pass.
  while (leaf.done() && !r.stopped) {
    Routine::Handle parent = leaf.promise().parent;
    if (!parent) break;
    // With child cleared, the parent becomes the innermost frame, the one the next pass examines.
    parent.promise().child = {};
    parent.promise().wait = WaitKind::None;
    parent.resume();
    leaf = parent;
  }
  r.running = false;
  return r.stopped || r.root.done();
}

void Scheduler::resumeRoutines() {
  std::exception_ptr err;
  {
    Walk walk(walking_);
    const std::size_t n = routines_.size();  // not those started during the pass
    // Walks by index because a resumed routine may start others and make the vector reallocate.
    for (std::size_t i = 0; i < n; ++i) {
      ScheduledRoutine& r = *routines_[i];
      if (r.dead) continue;
      bool ended = false;
      if (engine_.classTimingOn_ && r.owner) engine_.classTiming_->time(*r.owner, [&] { ended = resume(r); });
      else ended = resume(r);
      if (!ended) continue;
      // Only the first error is kept and the pass goes on, so one throwing routine does not hold
      // up the rest. The root is empty if the routine was already ended inside resume.
      if (!err && r.root) err = r.root.promise().error;
      endRoutine(r);
    }
  }
  compactRoutines(false);
  if (err) std::rethrow_exception(err);
}

void Scheduler::compactRoutines(bool whenMany) {
  if (walking_ > 0 || deadRoutines_ == 0) return;
  // 64 dead out of 127 are swept, 64 out of 128 are not; this spreads the cost of a sweep over
  // many endings. The pass over all routines skips this test.
  if (whenMany && (deadRoutines_ < kCompactAt || deadRoutines_ * 2 <= routines_.size())) return;
  std::erase_if(routines_, [](const std::unique_ptr<ScheduledRoutine>& r) { return r->dead; });
  deadRoutines_ = 0;
}

// ---- delayed calls -----------------------------------------------------------------

void Scheduler::invoke(Component& owner, std::function<void()> fn, double due, std::string name) {
  auto entry = std::make_unique<ScheduledCall>();
  entry->owner = &owner;
  entry->due = due;
  entry->seq = nextCallSeq_++;
  entry->fn = std::move(fn);
  entry->name = std::move(name);
  workOf(owner).calls.push_back(entry.get());
  calls_.push_back(std::move(entry));
  std::push_heap(calls_.begin(), calls_.end(), later);
}

void Scheduler::detachCall(ScheduledCall& c) {
  if (Component* owner = std::exchange(c.owner, nullptr)) unlist(workOf(*owner).calls, &c);
}

void Scheduler::cancel(Component& owner, std::string_view name, bool all) {
  std::vector<ScheduledCall*> mine = workOf(std::as_const(owner)).calls;
  for (ScheduledCall* c : mine)
    if (all || c->name == name) {
      detachCall(*c);
      // The entry stays in the heap without an owner, since taking it from the middle would break
      // the heap order. One already moved into a running batch is no longer queued and must not be
      // counted.
      if (c->queued) ++cancelledCalls_;
    }
}

bool Scheduler::isInvoking(const Component& owner, std::string_view name) const {
  const auto& mine = workOf(std::as_const(owner)).calls;
  return std::any_of(mine.begin(), mine.end(), [&](const ScheduledCall* c) { return c->name == name; });
}

void Scheduler::runDueCalls() {
  if (cancelledCalls_ >= kCompactAt && cancelledCalls_ * 2 > calls_.size()) compactCalls();
  // The whole batch is taken before anything runs, so a call that schedules another with no delay
  // gets it in a later pass and cannot loop here forever.
  std::vector<std::unique_ptr<ScheduledCall>> due;
  const double now = engine_.timeExact() + Engine::kTimeEpsilon;
  while (!calls_.empty() && calls_.front()->due <= now) {
    std::pop_heap(calls_.begin(), calls_.end(), later);
    ScheduledCall& c = *calls_.back();
    c.queued = false;
    if (c.owner) due.push_back(std::move(calls_.back()));
    else --cancelledCalls_;
    calls_.pop_back();
  }
  // Earlier calls may cancel later ones of the same batch.
  for (auto& c : due) {
    if (!c->owner) continue;
    Component* owner = c->owner;
    // Detached before it runs, so inside the function isInvoking no longer reports this call, and
    // scheduling the same name again adds a separate entry.
    detachCall(*c);
    auto fn = std::move(c->fn);
    if (engine_.classTimingOn_) engine_.classTiming_->time(*owner, fn);
    else fn();
  }
}

void Scheduler::compactCalls() {
  std::erase_if(calls_, [](const std::unique_ptr<ScheduledCall>& c) { return !c->owner; });
  // Erasing disturbs the heap order, so it is rebuilt before the next push or pop.
  std::make_heap(calls_.begin(), calls_.end(), later);
  cancelledCalls_ = 0;
}

// ---- owners --------------------------------------------------------------------------

void Scheduler::dropOwner(Component& owner) {
  stop(owner, {}, true);
  // A routine still running (it destroyed its own object's engine state) ends
  // when it suspends; it no longer names its owner.
  if (owner.work_) {
    // Only routines that stopEntry merely flagged are still listed here. With the owner cleared,
    // endRoutine later skips the unlisting and does not touch a component that may be gone.
    for (ScheduledRoutine* r : owner.work_->routines) r->owner = nullptr;
    owner.work_->routines.clear();
  }
  cancel(owner, {}, true);
}

}  // namespace vantor
