#pragma once
// The player's look settings, kept in the engine's own key/value store (never
// in the game's progress file): look sensitivity, inverted vertical look and
// the field of view. Every look device (the touch look, the mouse, a
// gamepad's stick) scales its movement here; the camera takes the field of
// view. Scripted axis lines are raw input and pass untouched.

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace vantor {

class LookSettings : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 55, "look settings"};
  // Store keys, and the ranges a stored value is brought into.
  static constexpr const char* kSensitivityKey = "LookSensitivity";
  static constexpr const char* kInvertYKey = "InvertY";
  static constexpr const char* kFieldOfViewKey = "FieldOfView";
  static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5;
  static constexpr float kMinFieldOfView = 40, kMaxFieldOfView = 100;
  static constexpr float kDefaultFieldOfView = 60;

  /// Reads the store: a value out of range is brought into it; a missing one, or one of another kind, is the default.
  explicit LookSettings(Engine& engine);
  static LookSettings& of(Engine& e) { return e.system<LookSettings>(); }

  float sensitivity() const { return sensitivity_; }
  bool invertY() const { return invertY_; }
  float fieldOfView() const { return fieldOfView_; }
  /// The player chose a field of view (else the scene's cameras keep theirs).
  bool fieldOfViewChosen() const { return engine_.store().hasKey(kFieldOfViewKey); }
  /// Each setter brings the value into range, keeps it in the store and writes the store's file.
  void setSensitivity(float s);
  void setInvertY(bool invert);
  void setFieldOfView(float degrees);
  /// Bumped by every change, so readers can apply changes once.
  int revision() const { return revision_; }

  /// A device's look movement as the player set it.
  Vec2 apply(Vec2 look) const { return {look.x * sensitivity_, (invertY_ ? -look.y : look.y) * sensitivity_}; }

 private:
  void save();
  Engine& engine_;
  float sensitivity_ = 1;
  bool invertY_ = false;
  float fieldOfView_ = kDefaultFieldOfView;
  int revision_ = 0;
  bool fovChosen_ = false;
};

}  // namespace vantor
