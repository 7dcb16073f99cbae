#pragma once
// Weak handles. The engine owns every object and component; everyone else
// holds a Ref<T>, which reads as empty once its target is destroyed.

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace vantor {

class Handled;

/// Slot table with a generation per slot; a freed slot bumps its generation,
/// so old handles to it stop matching.
class HandleTable {
 public:
  struct Id {
    std::uint32_t slot = 0;
    std::uint32_t gen = 0;  // 0 never names a live target
  };
  Id allocate(Handled* target);
  void release(Id id);
  Handled* get(Id id) const {
    if (id.gen == 0 || id.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.slot];
    return s.gen == id.gen ? s.target : nullptr;
  }
  std::size_t liveCount() const { return live_; }

 private:
  struct Slot {
    Handled* target = nullptr;
    std::uint32_t gen = 1;
  };
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

/// Base of everything a Ref can point at (scene objects and components).
class Handled {
 public:
  Handled() = default;
  Handled(const Handled&) = delete;
  Handled& operator=(const Handled&) = delete;
  virtual ~Handled() = default;

  HandleTable::Id handleId() const { return id_; }
  const HandleTable* handleTable() const { return table_; }

 private:
  friend class Engine;
  HandleTable* table_ = nullptr;
  HandleTable::Id id_{};
};

/// Non-owning handle to a scene object or component. Must not outlive the engine.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, like a pointer
    if (target) {
      const Handled* h = static_cast<const Handled*>(target);
      table_ = h->handleTable();
      id_ = h->handleId();
    }
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT

  /// The target, or nullptr once it is destroyed.
  T* get() const {
    if (!table_) return nullptr;
    Handled* h = table_->get(id_);
    return h ? static_cast<T*>(h) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    assert(p && "dereferencing an empty Ref");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { table_ = nullptr; id_ = {}; }

 private:
  const HandleTable* table_ = nullptr;
  HandleTable::Id id_{};
};

}  // namespace vantor
