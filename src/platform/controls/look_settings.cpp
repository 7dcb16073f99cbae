#include "platform/controls/look_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

namespace vantor {

namespace {

// A stored setting: the number under `key` if it lies in [lo, hi]; nothing
// when there is none, and nothing with a warning (the default holds) for
// anything else a hand-edited file may hold.
std::optional<float> stored(Engine& engine, const char* key, float lo, float hi, float def) {
  const KeyValueStore& store = engine.store();
  if (!store.hasKey(key)) return std::nullopt;
  float v = store.getFloat(key, def);
  if (store.isNumber(key) && std::isfinite(v) && v >= lo && v <= hi) return v;
  std::ostringstream line;
  line << "engine store: " << key << " is ";
  if (store.isNumber(key)) line << v;
  else line << '"' << store.getString(key) << '"';
  line << ", not a number from " << lo << " to " << hi << "; using " << def;
  engine.log().warning(line.str());
  return std::nullopt;
}

float inRange(float v, float lo, float hi, float fallback) { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; }

}  // namespace

LookSettings::LookSettings(Engine& engine) : engine_(engine) {
  sensitivity_ = stored(engine, kSensitivityKey, kMinSensitivity, kMaxSensitivity, 1).value_or(1);
  std::optional<float> invert = stored(engine, kInvertYKey, 0, 1, 0);
  if (invert && *invert != 0 && *invert != 1) {
    std::ostringstream line;
    line << "engine store: " << kInvertYKey << " is " << *invert << ", not 0 or 1; using 0";
    engine.log().warning(line.str());
    invert.reset();
  }
  invertY_ = invert.value_or(0) == 1;
  // Without a valid choice the scene's cameras keep their own field of view.
  std::optional<float> fov = stored(engine, kFieldOfViewKey, kMinFieldOfView, kMaxFieldOfView, kDefaultFieldOfView);
  fovChosen_ = fov.has_value();
  fieldOfView_ = fov.value_or(kDefaultFieldOfView);
  touchSize_ = stored(engine, kTouchSizeKey, kMinTouchSize, kMaxTouchSize, 1).value_or(1);
  touchOpacity_ = stored(engine, kTouchOpacityKey, kMinTouchOpacity, kMaxTouchOpacity, 1).value_or(1);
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

void LookSettings::setTouchSize(float size) {
  touchSize_ = inRange(size, kMinTouchSize, kMaxTouchSize, touchSize_);
  save();
}

void LookSettings::setTouchOpacity(float opacity) {
  touchOpacity_ = inRange(opacity, kMinTouchOpacity, kMaxTouchOpacity, touchOpacity_);
  save();
}

void LookSettings::save() {
  ++revision_;
  KeyValueStore& store = engine_.store();
  store.setFloat(kSensitivityKey, sensitivity_);
  store.setInt(kInvertYKey, invertY_ ? 1 : 0);
  if (fovChosen_) store.setFloat(kFieldOfViewKey, fieldOfView_);
  store.setFloat(kTouchSizeKey, touchSize_);
  store.setFloat(kTouchOpacityKey, touchOpacity_);
  (void)store.save();  // a failure is logged by the store; the settings hold for this run
}

}  // namespace vantor
