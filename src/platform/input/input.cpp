#include "platform/input/input.h"

namespace vantor {

float Input::getAxis(std::string_view name) const {
  if (auto it = deltas_.find(name); it != deltas_.end()) return it->second;
  if (auto it = axes_.find(name); it != axes_.end()) return it->second;
  return 0.0f;
}

void Input::pressKey(int key) {
  if (!valid(key)) return;
  if (!pendingHeld_[idx(key)]) pendingDown_[idx(key)] = true;
  pendingHeld_[idx(key)] = true;
}

void Input::releaseKey(int key) {
  if (!valid(key)) return;
  if (pendingHeld_[idx(key)] || pendingDown_[idx(key)]) pendingUp_[idx(key)] = true;
  pendingHeld_[idx(key)] = false;
}

void Input::setAxis(std::string name, float value) { pendingAxes_[std::move(name)] = value; }

void Input::addAxisDelta(std::string name, float delta) { pendingDeltas_[std::move(name)] += delta; }

void Input::run() {
  for (auto& feed : feeders_) feed(*this);
  // A press and release between two frames still counts as down and up in this frame.
  anyDown_ = false;
  for (std::size_t k = 0; k < held_.size(); ++k) {
    down_[k] = pendingDown_[k];
    up_[k] = pendingUp_[k];
    held_[k] = pendingHeld_[k] || pendingDown_[k];
    anyDown_ |= down_[k];
    pendingDown_[k] = pendingUp_[k] = false;
  }
  axes_ = pendingAxes_;
  deltas_.swap(pendingDeltas_);
  pendingDeltas_.clear();
  mousePosition_ = pendingMouse_;
  touches_ = pendingTouches_;
  // A touch that began or ended is reported once; afterwards it is held still.
  std::erase_if(pendingTouches_, [](const Touch& t) { return t.phase == Touch::Phase::Ended; });
  for (Touch& t : pendingTouches_) {
    t.phase = Touch::Phase::Stationary;
    t.delta = {};
  }
}

}  // namespace vantor
