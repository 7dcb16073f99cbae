#include "platform/input/input.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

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
  pointers_.clear();
  for (auto& [id, p] : pendingPointers_) pointers_.push_back(p.state);
  events_.swap(pendingEvents_);
  pendingEvents_.clear();
  // A pointer that went up is reported once; the others start the next frame still.
  std::erase_if(pendingPointers_, [](const auto& p) { return !p.second.isDown; });
  for (auto& [id, p] : pendingPointers_) {
    p.state.down = p.state.up = false;
    p.state.held = true;
    p.state.delta = {};
  }
}

const Pointer* Input::pointer(int id) const {
  for (const Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

bool Input::isPointerDown(int id) const {
  auto it = pendingPointers_.find(id);
  return it != pendingPointers_.end() && it->second.isDown;
}

int Input::freeFingerId() const {
  int id = 1;
  for (auto& [used, p] : pendingPointers_)
    if (used == id) ++id;
    else if (used > id) break;
  return id;
}

void Input::pointerDown(int id, Vec2 at) {
  if (isPointerDown(id)) return;
  // Every pointer costs every frame: a flood of fingers must not slow them all.
  const std::size_t fingers = pendingPointers_.size() - pendingPointers_.count(Pointer::kMouse);
  if (id != Pointer::kMouse && !pendingPointers_.contains(id) && fingers >= kMaxFingers) {
    if (!warnedOfFingers_)
      engine_.log().warning("input: more than " + std::to_string(kMaxFingers) + " fingers at once; the others are ignored");
    warnedOfFingers_ = true;
    return;
  }
  // One that lifted since the last frame and lands again keeps its `up`:
  // the frame sees both, as it sees a key tapped twice.
  PendingPointer& p = pendingPointers_[id];
  p.isDown = true;
  p.state.id = id;
  p.state.position = p.state.pressPosition = at;
  p.state.down = p.state.held = true;
  pendingEvents_.push_back({PointerEvent::Kind::Down, id, at, {}});
}

void Input::pointerMove(int id, Vec2 at) {
  if (!isPointerDown(id)) return;
  Pointer& p = pendingPointers_[id].state;
  Vec2 step{at.x - p.position.x, at.y - p.position.y};
  if (step == Vec2{}) return;
  p.delta = {p.delta.x + step.x, p.delta.y + step.y};
  p.position = at;
  pendingEvents_.push_back({PointerEvent::Kind::Move, id, at, step});
}

void Input::pointerUp(int id, Vec2 at) {
  if (!isPointerDown(id)) return;
  PendingPointer& pp = pendingPointers_[id];
  Pointer& p = pp.state;
  Vec2 step{at.x - p.position.x, at.y - p.position.y};
  p.delta = {p.delta.x + step.x, p.delta.y + step.y};
  p.position = at;
  p.up = true;
  p.held = p.down;  // a tap within one frame still counts as held in it
  pp.isDown = false;
  pendingEvents_.push_back({PointerEvent::Kind::Up, id, at, step});
}

void Input::pointerUp(int id) {
  if (isPointerDown(id)) pointerUp(id, pendingPointers_[id].state.position);
}

}  // namespace vantor
