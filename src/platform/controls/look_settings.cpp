/*
 * Reads the look settings from the engine's store on construction and writes them back on each
 * change. Every setter limits its value, updates the member and calls save(), which bumps the
 * revision.
 */
#include "platform/controls/look_settings.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {
// Infinity takes the fallback too, not the nearest limit; clamp alone would let NaN through.
float inRange(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }
}  // namespace

LookSettings::LookSettings(Engine& engine) : engine_(engine) {
  const KeyValueStore& store = engine.store();
  sensitivity_ = inRange(store.getFloat(kSensitivityKey, 1), kMinSensitivity, kMaxSensitivity, 1);
  invertY_ = store.getInt(kInvertYKey, 0) != 0;
  fieldOfView_ =
      inRange(store.getFloat(kFieldOfViewKey, kDefaultFieldOfView), kMinFieldOfView, kMaxFieldOfView, kDefaultFieldOfView);
}

void LookSettings::setSensitivity(float s) {
  // The fallback is the current value, so a NaN changes nothing, though it still saves and bumps
  // the revision.
  sensitivity_ = inRange(s, kMinSensitivity, kMaxSensitivity, sensitivity_);
  save();
}

void LookSettings::setInvertY(bool invert) {
  invertY_ = invert;
  save();
}

void LookSettings::setFieldOfView(float degrees) {
  fieldOfView_ = inRange(degrees, kMinFieldOfView, kMaxFieldOfView, fieldOfView_);
  // Must be set before save(), which otherwise may leave the key out.
  fovChosen_ = true;
  save();
}

void LookSettings::save() {
  ++revision_;
  KeyValueStore& store = engine_.store();
  store.setFloat(kSensitivityKey, sensitivity_);
  store.setInt(kInvertYKey, invertY_ ? 1 : 0);
  // fieldOfViewChosen() tests whether this key exists, so writing the default after a sensitivity
  // change would count as a choice.
  if (fovChosen_ || store.hasKey(kFieldOfViewKey)) store.setFloat(kFieldOfViewKey, fieldOfView_);
  (void)store.save();  // a failure is logged by the store; the settings hold for this run
}

}  // namespace vantor
