#pragma once
// Multicast events of the simulated ad SDKs. Handlers run in the order they
// were added; raising works on a snapshot, so a handler may add or remove
// handlers, or drop the last reference to the ad that raised it.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantor {

/// Names one handler of one event. Disconnecting after the event is gone does nothing.
class AdConnection {
 public:
  AdConnection() = default;
  void disconnect() {
    if (auto f = std::exchange(cancel_, {})) f();
  }
  explicit operator bool() const { return static_cast<bool>(cancel_); }

 private:
  template <class...>
  friend class AdEvent;
  explicit AdConnection(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  std::function<void()> cancel_;
};

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  AdConnection connect(Handler h) {
    std::uint64_t id = state_->next++;
    state_->handlers.emplace_back(id, std::move(h));
    std::weak_ptr<State> weak = state_;
    return AdConnection([weak, id] {
      if (auto s = weak.lock()) std::erase_if(s->handlers, [id](const auto& e) { return e.first == id; });
    });
  }

  void raise(Args... args) const {
    auto snapshot = state_->handlers;
    for (auto& [id, h] : snapshot) h(args...);
  }

  std::size_t handlerCount() const { return state_->handlers.size(); }

 private:
  struct State {
    std::uint64_t next = 1;
    std::vector<std::pair<std::uint64_t, Handler>> handlers;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace vantor
