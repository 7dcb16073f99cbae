#pragma once
// How much the drawing does, by the player's quality setting: the engine
// store's "Quality" ("Low", "Medium" or "High"; anything else, or nothing,
// is Medium). The settings screen writes the key; the renderer reads it at
// every frame, so a change shows at once.

#include <string_view>

namespace vantor {

class KeyValueStore;

enum class Quality { Low, Medium, High };

struct QualitySettings {
  int pointLights = 8;         // the nearest lights in view that light each pixel
  int shadowMapSize = 1024;    // texels a side of the sun's shadow map; 0: blob shadows only
  float shadowDistance = 45;   // units ahead of the eye that sun shadows reach
  bool softShadows = false;    // four filtered taps instead of one
  float detailPixels = 14;     // round shapes smaller than this (pixels of radius) are drawn coarser
};

inline constexpr const char* kQualityKey = "Quality";

/// The quality a stored value names (case as written: "Low", "Medium", "High").
Quality qualityNamed(std::string_view name);
Quality storedQuality(const KeyValueStore& store);
QualitySettings settingsFor(Quality q);

}  // namespace vantor
