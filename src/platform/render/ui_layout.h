#pragma once
// What the desktop draws over the scene, and what a pointer press hits: the
// UI widgets of the running scene, then the ad overlays. Positions are in the
// UI's reference pixels (1280 x 720, origin bottom left, as RectArea uses);
// the renderer stretches them to the window.

#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_simulator.h"
#include "platform/engine/engine.h"
#include "platform/render/font_atlas.h"
#include "platform/ui/ui.h"

namespace vantor {

inline constexpr float kUiWidth = 1280, kUiHeight = 720;

/// One vertex of the UI's triangles: position, atlas coordinates, colour.
struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

/// Triangles in drawing order (later ones cover earlier ones).
class UiBatch {
 public:
  explicit UiBatch(const FontAtlas& font) : font_(font) {}
  void rect(const RectArea::Box& box, Colour c);
  /// Text centred in `box`, `size` pixels high; one line per '\n'.
  void text(const RectArea::Box& box, const std::string& text, float size, Colour c);
  const std::vector<UiVertex>& vertices() const { return vertices_; }

 private:
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Colour c);
  const FontAtlas& font_;
  std::vector<UiVertex> vertices_;
};

/// The box a widget is drawn in: its own RectArea's, or none.
std::optional<RectArea::Box> widgetBox(const Component& widget);

/// Every active image (its fill amount from the left), slider and text label, in hierarchy order.
void addSceneUi(const Engine& engine, UiBatch& batch);

/// Where a displayed banner sits (its size in reference pixels; width -1 spans the screen).
RectArea::Box bannerBox(const admob::BannerView& banner);
/// The close (or skip) button of the full-screen ad overlay.
RectArea::Box fullScreenAdCloseBox();
/// Banner strips and the full-screen ad placeholder, over everything else.
void addAdOverlays(AdSimulator& ads, double realNow, UiBatch& batch);

/// The topmost interactable button under a point, or nullptr.
Button* buttonAt(const Engine& engine, float x, float y);
/// The topmost interactable slider under a point, or nullptr.
Slider* sliderAt(const Engine& engine, float x, float y);
/// The slider's value for a pointer at `x` (its box spans minValue to maxValue).
float sliderValueAt(const Slider& slider, float x);

}  // namespace vantor
