/*
 * Hands out and retires the slots behind weak handles, reusing the most recently freed slot first
 * under its new generation.
 */
#include "platform/engine/ref.h"

namespace vantor {

HandleTable::Id HandleTable::allocate(Handled* target) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[slot].target = target;
  ++live_;
  return {slot, slots_[slot].gen};
}

// Releasing the same id twice does nothing: the first release already moved the slot's generation
// on.
void HandleTable::release(Id id) {
  if (id.slot >= slots_.size() || slots_[id.slot].gen != id.gen) return;
  Slot& s = slots_[id.slot];
  s.target = nullptr;
  if (++s.gen == 0) s.gen = 1;  // 0 stays "never live"
  free_.push_back(id.slot);
  --live_;
}

}  // namespace vantor
