#pragma once
// A persistent singleton: one registered component of class T per run (the
// game's managers derive from it).
//
// The first T created registers itself and keeps its scene object across
// scene loads; a later T (the copy in a reloaded scene) destroys its own scene
// object. A registered instance whose destruction is due at the end of this
// frame no longer counts, so a replacement made in that frame stays; one whose
// removal is only scheduled for later is still the instance until it is gone.
// The registration is dropped when the registered component is destroyed, so
// it never dangles, and ProcessState::resetForTests forgets it.

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/process_state.h"

namespace vantor {

template <class T>
class Singleton : public Component {
 public:
  /// The registered instance, or nullptr. Never creates one.
  static T* Instance() { return static_cast<T*>(_instance); }

  /// Forgets the registered instance (for tests: its engine is gone, or a
  /// case wants none registered).
  static void ResetInstanceForTests() { _instance = nullptr; }

  void onCreate() override { claimOrLeave(); }

  ~Singleton() override {
    if (_instance == this) _instance = nullptr;
  }

 protected:
  /// The rule at creation: true when this one is now the instance; false when
  /// another live instance is registered, and this one's scene object goes.
  bool claimOrLeave() {
    if (_instance && _instance != this && !_instance->isBeingDestroyed()) {
      duplicate_ = true;
      engine().destroy(object());
      return false;
    }
    claim();
    return true;
  }

  /// Registers this one, in place of any other, and keeps its scene object across loads.
  void claim() {
    ProcessState::atReset(&Singleton::ResetInstanceForTests);
    _instance = this;
    object().keepAcrossLoads();
  }

  /// For the managers whose Instance searches: the registered instance, else
  /// the scene's first T, which is registered and kept. Nullptr when there is none.
  static T* InstanceOrFirst(const Engine& engine) {
    if (!_instance)
      if (T* found = engine.findFirst<T>()) found->claim();
    return Instance();
  }

  /// True when this component found another instance and removes itself.
  bool isDuplicate() const { return duplicate_; }

 private:
  // Kept as the base pointer: the destructor compares it after T is gone.
  static inline Singleton* _instance = nullptr;
  bool duplicate_ = false;
};

}  // namespace vantor
