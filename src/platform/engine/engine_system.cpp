/*
 * Keeps the engine's systems in their declared order and runs those of one frame step, or a
 * scene-change hook of them all. A new system can be looked up at once through its slot, but
 * enters the run order only when no pass is going. Ownership is a separate list in creation order,
 * which decides teardown.
 */
#include "platform/engine/engine_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>

namespace vantor {

const char* stepName(SystemStep step) {
  switch (step) {
    case SystemStep::Input: return "input";
    case SystemStep::Physics: return "physics";
    case SystemStep::Late: return "late";
    case SystemStep::Draw: return "draw";
    case SystemStep::Service: return "service";
  }
  return "?";
}

namespace {
bool before(const SystemPlace& a, const SystemPlace& b) {
  if (a.step != b.step) return a.step < b.step;
  if (a.order != b.order) return a.order < b.order;
  return a.name < b.name;
}
}  // namespace

void SystemList::insertSorted(const Entry& e) {
  auto at = std::upper_bound(order_.begin(), order_.end(), e,
                             [](const Entry& x, const Entry& y) { return before(x.place, y.place); });
  order_.insert(at, e);
}

// The counter is shared by all lists, so a type has the same slot in each. A list's table can have
// gaps: adding slot 5 to an empty one leaves 0 to 4 null, which find() returns as not made.
std::size_t SystemList::drawSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void SystemList::add(std::size_t slot, std::unique_ptr<EngineSystem> s, const SystemPlace& place) {
  if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
  bySlot_[slot] = s.get();
  // The raw pointer is taken here because the move below empties s.
  Entry e{s.get(), place, 0};
  owned_.push_back(std::move(s));
  // A system made while others run (from a hook) joins once that pass is over.
  if (running_ > 0) incoming_.push_back(e);
  else insertSorted(e);
}

void SystemList::mergeIncoming() {
  // Passes can nest, so an inner one ending (2 to 1) must not insert: that could reallocate order_
  // under the outer loop, whose entry reference is still used for timing.
  if (running_ > 0 || incoming_.empty()) return;
  for (const Entry& e : incoming_) insertSorted(e);
  incoming_.clear();
}

void SystemList::run(SystemStep step) {
  ++running_;
  for (Entry& e : order_) {
    if (e.place.step != step) continue;
    if (!timing_) {
      e.system->run();
      continue;
    }
    auto start = std::chrono::steady_clock::now();
    e.system->run();
    e.nanos += static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
  }
  --running_;
  mergeIncoming();
}

bool SystemList::holdGame() const {
  // Stops at the first system that holds, in creation order.
  return std::any_of(owned_.begin(), owned_.end(), [](const auto& s) { return s->holdsGame(); });
}

void SystemList::notifyAll(void (EngineSystem::*hook)()) {
  ++running_;
  for (Entry& e : order_) (e.system->*hook)();
  --running_;
  mergeIncoming();
}

void SystemList::beforeSceneUnload() { notifyAll(&EngineSystem::beforeSceneUnload); }
void SystemList::beforeSceneActivate() { notifyAll(&EngineSystem::beforeSceneActivate); }
void SystemList::afterSceneLoad() { notifyAll(&EngineSystem::afterSceneLoad); }

std::vector<SystemTime> SystemList::times() const {
  std::vector<SystemTime> out;
  for (const Entry& e : order_) out.push_back({std::string(e.place.name), e.place.step, e.nanos});
  return out;
}

void SystemList::clear() {
  // The raw pointers go first, so a lookup from a system's destructor gets nullptr, not a
  // destroyed system.
  order_.clear();
  incoming_.clear();
  bySlot_.clear();
  // Later systems may use earlier ones (navigation the physics world): last made, first gone.
  while (!owned_.empty()) owned_.pop_back();
}

}  // namespace vantor
