#pragma once
// The player's control settings, kept in the engine's own key/value store
// (never in the game's progress file): look sensitivity, inverted vertical
// look and the field of view, and the on-screen controls' size and opacity.
// Every look device (the touch look, the mouse, a gamepad's stick) scales its
// movement here; the camera takes the field of view; the touch controls take
// their size and opacity.

#include "platform/engine/engine.h"
#include "platform/input/input.h"

namespace vantor {

class LookSettings : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 55, "look settings"};
  // Store keys, and the ranges a stored value must lie in.
  static constexpr const char* kSensitivityKey = "LookSensitivity";
  static constexpr const char* kInvertYKey = "InvertY";
  static constexpr const char* kFieldOfViewKey = "FieldOfView";
  static constexpr const char* kTouchSizeKey = "TouchControlsSize";
  static constexpr const char* kTouchOpacityKey = "TouchControlsOpacity";
  static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5;
  static constexpr float kMinFieldOfView = 40, kMaxFieldOfView = 100;
  static constexpr float kDefaultFieldOfView = 60;
  static constexpr float kMinTouchSize = 0.75f, kMaxTouchSize = 1.5f;      // of the layout's size
  static constexpr float kMinTouchOpacity = 0.2f, kMaxTouchOpacity = 1;    // of the controls' own alpha

  /// Reads the store. A number is read whether written as an integer or not
  /// (2 or 2.0); a value that is out of range, not finite, not a number
  /// (InvertY: not 0 or 1) gives the default and a warning in the log.
  explicit LookSettings(Engine& engine);
  static LookSettings& of(Engine& e) { return e.system<LookSettings>(); }

  float sensitivity() const { return sensitivity_; }
  bool invertY() const { return invertY_; }
  float fieldOfView() const { return fieldOfView_; }
  float touchSize() const { return touchSize_; }
  float touchOpacity() const { return touchOpacity_; }
  /// The player chose a field of view (else the scene's cameras keep theirs).
  bool fieldOfViewChosen() const { return fovChosen_; }
  /// Each setter brings the value into range (a non-finite one changes
  /// nothing), keeps it in the store and writes the store's file.
  void setSensitivity(float s);
  void setInvertY(bool invert);
  void setFieldOfView(float degrees);
  void setTouchSize(float size);
  void setTouchOpacity(float opacity);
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
  float touchSize_ = 1;
  float touchOpacity_ = 1;
  int revision_ = 0;
  bool fovChosen_ = false;
};

}  // namespace vantor
