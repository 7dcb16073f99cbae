#pragma once
// What the desktop draws over the scene: the UI widgets of the running scene,
// then the ad overlays. Positions are screen pixels (origin bottom left), as
// the UI step hit-tests them (ui_system.h): the reference layout placed on
// the screen by its Canvas.

#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_simulator.h"
#include "platform/engine/engine.h"
#include "platform/render/font_atlas.h"
#include "platform/ui/ui.h"

namespace vantor {

/// One vertex of the UI's triangles: position, atlas coordinates, colour.
struct UiVertex {
  float x, y, u, v, r, g, b, a;
};

/// Triangles in drawing order (later ones cover earlier ones).
class UiBatch {
 public:
  explicit UiBatch(const FontAtlas& font) : font_(font) {}
  void rect(const RectArea::Box& box, Colour c);
  /// The ellipse that fills `box` (a round button, a stick's knob).
  void disc(const RectArea::Box& box, Colour c);
  /// The ellipse's rim, `thickness` of its radius wide (a stick's base).
  void ring(const RectArea::Box& box, Colour c, float thickness = 0.14f);
  /// Text centred in `box`, `size` pixels high; one line per '\n'.
  void text(const RectArea::Box& box, const std::string& text, float size, Colour c);
  const std::vector<UiVertex>& vertices() const { return vertices_; }

 private:
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Colour c);
  const FontAtlas& font_;
  std::vector<UiVertex> vertices_;
};

/// Every active image (its fill amount from the left; the sprites "circle"
/// and "ring" draw round), slider and text label, in hierarchy order, on the
/// screen of the engine's Input.
void addSceneUi(Engine& engine, UiBatch& batch);

/// Where a displayed banner sits (its size in reference pixels; width -1 spans the screen).
RectArea::Box bannerBox(const admob::BannerView& banner, const Canvas& canvas);
/// The close (or skip) button of the full-screen ad overlay.
RectArea::Box fullScreenAdCloseBox(const Canvas& canvas);
/// Banner strips and the full-screen ad placeholder, over everything else.
void addAdOverlays(AdSimulator& ads, double realNow, const Canvas& canvas, UiBatch& batch);

}  // namespace vantor
