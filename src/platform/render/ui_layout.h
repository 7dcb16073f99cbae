#pragma once
// What the desktop draws over the scene: the UI widgets of the running scene,
// then the ad overlays. Positions are screen pixels (origin bottom left), as
// the UI step hit-tests them (ui_system.h): the reference layout placed on
// the screen by its Canvas.

#include <functional>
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

/// Text set to keep inside a box: its lines and the pixel size they are drawn at.
struct FittedText {
  std::vector<std::string> lines;
  float size = 0;
};
/// Breaks `text` into lines at spaces (dropped) and after slashes (kept)
/// wherever a line would be wider than `width`, at `maxSize` pixels high or
/// smaller, until the lines fit `width` x `height`; an explicit '\n' always
/// breaks. Below 6 pixels it gives up and gives the 6-pixel lines.
FittedText fitText(const FontAtlas& font, const std::string& text, float maxSize, float width, float height);

/// Triangles in drawing order (later ones cover earlier ones).
class UiBatch {
 public:
  explicit UiBatch(const FontAtlas& font) : font_(font) {}
  /// The atlas the text is laid out on (it grows as new sizes are drawn).
  const FontAtlas& font() const { return font_; }
  void rect(const RectArea::Box& box, Colour c);
  /// The ellipse that fills `box` (a round button, a stick's knob).
  void disc(const RectArea::Box& box, Colour c);
  /// The ellipse's rim, `thickness` of its radius wide (a stick's base).
  void ring(const RectArea::Box& box, Colour c, float thickness = 0.14f);
  /// A rectangle whose colour runs from `inner` at `box` to `outer` at
  /// `outerBox` around it (a frame of four gradients; the middle is left empty).
  void frame(const RectArea::Box& box, const RectArea::Box& outerBox, Colour inner, Colour outer);
  /// A stroke `width` pixels wide from (x0, y0) to (x1, y1).
  void line(Vec2 from, Vec2 to, float width, Colour c);
  /// A convex polygon, its corners in order.
  void polygon(const std::vector<Vec2>& corners, Colour c);
  /// Text centred in `box`, `size` pixels high; one line per '\n'.
  void text(const RectArea::Box& box, const std::string& text, float size, Colour c);
  /// Text centred in `box` and kept inside it, with a tenth of the box free
  /// round it: broken into lines and made smaller where `size` would not fit
  /// (fitText). An ad placeholder's unit id in a 300 x 250 rectangle.
  void fittedText(const RectArea::Box& box, const std::string& text, float size, Colour c);

  /// What is added until endClip() shows only inside `box`.
  void beginClip(const RectArea::Box& box);
  void endClip();
  /// A range of vertices shown only inside a box.
  struct Clip {
    std::size_t first = 0, count = 0;
    RectArea::Box box{};
  };
  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<Clip>& clips() const { return clips_; }
  void clear() {
    vertices_.clear();
    clips_.clear();
  }

 private:
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Colour c);
  UiVertex white(Vec2 at, Colour c) const { return {at.x, at.y, font_.whiteU(), font_.whiteV(), c.r, c.g, c.b, c.a}; }
  const FontAtlas& font_;
  std::vector<UiVertex> vertices_;
  std::vector<Clip> clips_;
};

class MinimapView;
class ModelView;

/// The running scene's widgets, found by one walk of the scene that is made
/// again only when the hierarchy changed (Engine::hierarchyVersion) or a scene
/// was loaded; the widgets' fields are read at every frame, a canvas's
/// `sortOrder` only when the walk is made.
class SceneUi {
 public:
  /// Draws a minimap's picture inside its box, after the panel's own image.
  using MinimapDrawer = std::function<void(MinimapView&, const RectArea::Box&, UiBatch&)>;
  /// Draws a model view's model inside its box.
  using ModelDrawer = std::function<void(ModelView&, const RectArea::Box&, UiBatch&)>;
  /// Every active image (its fill amount from the left; the sprites "circle"
  /// and "ring" draw round, "outlineRound" and "outlineBox" a thin stroke
  /// along the box's edge), slider and text label, in UI draw order
  /// (forEachUiObject), on the screen of the engine's Input.
  void add(Engine& engine, UiBatch& batch, const MinimapDrawer& minimap = {}, const ModelDrawer& model = {});

 private:
  struct Widget {
    Ref<Component> widget;
    enum Kind : std::uint8_t { Image, Slider, Text, Minimap, Model } kind;
  };
  std::vector<Widget> widgets_;
  std::uint64_t version_ = ~0ull;
  int load_ = -1;
};

/// Where a displayed banner sits (its size in reference pixels; width -1 spans the screen).
RectArea::Box bannerBox(const admob::BannerView& banner, const Canvas& canvas);
/// Banner strips and the full-screen ad placeholder, over everything else.
void addAdOverlays(AdSimulator& ads, double realNow, const Canvas& canvas, UiBatch& batch);

}  // namespace vantor
