/*
 * Turns the stored quality word into drawing settings in two steps, name to enum and enum to
 * numbers.
 */
#include "platform/appearance/quality.h"

#include "platform/engine/kv_store.h"

namespace vantor {

Quality qualityNamed(std::string_view name) {
  if (name == "Low") return Quality::Low;
  if (name == "High") return Quality::High;
  return Quality::Medium;
}

Quality storedQuality(const KeyValueStore& store) { return qualityNamed(store.getString(kQualityKey, "Medium")); }

QualitySettings settingsFor(Quality q) {
  switch (q) {
    case Quality::Low: return {.pointLights = 3, .shadowMapSize = 0, .shadowDistance = 0, .softShadows = false, .detailPixels = 22};
    case Quality::High: return {.pointLights = 12, .shadowMapSize = 2048, .shadowDistance = 70, .softShadows = true, .detailPixels = 9};
    // Medium takes the member defaults of QualitySettings, so editing those in the header changes
    // this level.
    case Quality::Medium: break;
  }
  return {};
}

}  // namespace vantor
