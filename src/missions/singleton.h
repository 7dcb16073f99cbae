#pragma once
// One registered, scene-persistent instance per component type.
//
// The first T created registers itself and survives scene loads; a later T
// (for example the copy in a reloaded scene) destroys its own scene object.
// The registration is dropped when the registered component is destroyed,
// so a destroyed instance reads as absent and never dangles.

#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace vantor {

template <class T>
class Singleton : public Component {
 public:
  /// The registered instance, or nullptr. Never creates one.
  static T* Instance() { return static_cast<T*>(_instance); }

  /// Test hook: forget the registered instance (the engine it lived in is gone).
  static void ResetInstanceForTests() { _instance = nullptr; }

  void onCreate() override {
    // An instance that goes at the end of this frame no longer counts; one
    // whose removal is only scheduled for later still does.
    if (_instance && _instance != this && !_instance->isBeingDestroyed()) {
      duplicate_ = true;
      engine().destroy(object());
      return;
    }
    _instance = this;
    object().transform().root().object().keepAcrossLoads();
  }

  ~Singleton() override {
    if (_instance == this) _instance = nullptr;
  }

 protected:
  /// True when this component found another instance and removes itself.
  bool isDuplicate() const { return duplicate_; }

 private:
  // Kept as the base pointer: the destructor compares it after T is gone.
  static inline Singleton* _instance = nullptr;
  bool duplicate_ = false;
};

}  // namespace vantor
