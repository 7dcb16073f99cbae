#include "platform/ui/screen_fit.h"

#include <algorithm>

namespace vantor {

ScreenFit fitScreen(Vec2 window, const ScreenSettings& s) {
  if (!(window.x > 0) || !(window.y > 0)) return {0, 0, window.x, window.y};
  float lo = std::min(s.minAspect, s.maxAspect), hi = std::max(s.minAspect, s.maxAspect);
  float aspect = std::clamp(window.x / window.y, lo, hi);
  float w = window.x, h = window.y;
  if (w / h > aspect)
    w = h * aspect;  // too wide: bars left and right
  else
    h = w / aspect;  // too square: bars top and bottom
  return {(window.x - w) * 0.5f, (window.y - h) * 0.5f, w, h};
}

}  // namespace vantor
