/*
 * Turns the scene's UI widgets and the ad overlays into one flat list of coloured, textured
 * triangles in screen pixels, y up. Each shape and each line of text ends as vertices appended to
 * a UiBatch, so the order of calls is the order of covering. Solid shapes sample the font atlas at
 * its white point, which lets them share the list with glyphs. SceneUi::add keeps a list of
 * widgets between frames and reads their fields afresh on each call. addAdOverlays has to follow
 * it on the same batch to end up on top, and neither empties the batch first.
 */
#include "platform/render/ui_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/appearance/minimap_view.h"
#include "platform/appearance/model_view.h"
#include "platform/engine/math_functions.h"
#include "platform/ui/ui_system.h"

namespace vantor {

// Two triangles sharing the diagonal from bottom left to top right. y grows upward but v0 belongs
// to the top edge, so the bottom corners take v1.
void UiBatch::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, Colour c) {
  UiVertex bl{x0, y0, u0, v1, c.r, c.g, c.b, c.a}, br{x1, y0, u1, v1, c.r, c.g, c.b, c.a};
  UiVertex tl{x0, y1, u0, v0, c.r, c.g, c.b, c.a}, tr{x1, y1, u1, v0, c.r, c.g, c.b, c.a};
  vertices_.insert(vertices_.end(), {bl, br, tr, bl, tr, tl});
}

// An empty or inverted box adds nothing; a fill amount of 0 relies on this to vanish.
void UiBatch::rect(const RectArea::Box& b, Colour c) {
  if (b.x1 <= b.x0 || b.y1 <= b.y0 || c.a <= 0) return;
  quad(b.x0, b.y0, b.x1, b.y1, font_.whiteU(), font_.whiteV(), font_.whiteU(), font_.whiteV(), c);
}

namespace {
constexpr int kRoundSegments = 40;
RectArea::Box grownBy(const RectArea::Box& b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }
// Point `i` of kRoundSegments round the ellipse inscribed in `b`, counter-clockwise from the
// right, with both radii scaled by `k`. Passing i = kRoundSegments comes back round to the start,
// which closes the outline.
Vec2 onEllipse(const RectArea::Box& b, int i, float k) {
  float a = 2 * kPi * static_cast<float>(i) / kRoundSegments;
  float cx = (b.x0 + b.x1) * 0.5f, cy = (b.y0 + b.y1) * 0.5f;
  return {cx + math::cos(a) * (b.x1 - b.x0) * 0.5f * k, cy + math::sin(a) * (b.y1 - b.y0) * 0.5f * k};
}
}  // namespace

// At thickness 1 the ring's inner edge shrinks to the centre, leaving a full ellipse.
void UiBatch::disc(const RectArea::Box& b, Colour c) { ring(b, c, 1); }

void UiBatch::ring(const RectArea::Box& b, Colour c, float thickness) {
  if (b.x1 <= b.x0 || b.y1 <= b.y0 || c.a <= 0) return;
  const float u = font_.whiteU(), v = font_.whiteV();
  const float inner = 1 - clamp01(thickness);
  auto vertex = [&](Vec2 p) { return UiVertex{p.x, p.y, u, v, c.r, c.g, c.b, c.a}; };
  for (int i = 0; i < kRoundSegments; ++i) {
    Vec2 o0 = onEllipse(b, i, 1), o1 = onEllipse(b, i + 1, 1);
    Vec2 i0 = onEllipse(b, i, inner), i1 = onEllipse(b, i + 1, inner);
    vertices_.insert(vertices_.end(), {vertex(o0), vertex(o1), vertex(i1)});
    // With an inner radius of 0, i0 and i1 are both the centre: the triangle above is already the
    // whole slice and this one would have no area.
    if (inner > 0) vertices_.insert(vertices_.end(), {vertex(o0), vertex(i1), vertex(i0)});
  }
}

void UiBatch::frame(const RectArea::Box& b, const RectArea::Box& o, Colour in, Colour out) {
  // Four trapezoids between the inner and the outer box, inner corners in `in`, outer ones in `out`.
  const Vec2 inner[4] = {{b.x0, b.y0}, {b.x1, b.y0}, {b.x1, b.y1}, {b.x0, b.y1}};
  const Vec2 outer[4] = {{o.x0, o.y0}, {o.x1, o.y0}, {o.x1, o.y1}, {o.x0, o.y1}};
  for (int i = 0; i < 4; ++i) {
    // The modulo joins the fourth side back to the first corner.
    int j = (i + 1) % 4;
    UiVertex a = white(inner[i], in), b2 = white(inner[j], in), c = white(outer[j], out), d = white(outer[i], out);
    vertices_.insert(vertices_.end(), {a, b2, c, a, c, d});
  }
}

void UiBatch::line(Vec2 from, Vec2 to, float width, Colour c) {
  Vec2 d{to.x - from.x, to.y - from.y};
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (len <= 0 || width <= 0 || c.a <= 0) return;
  // Half the width along the line's normal. From (0, 0) to (10, 0) at width 2 this is (0, 1), so
  // the corners run from y = 1 to y = -1. The length check above keeps the division from being by
  // zero.
  Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
  polygon({{from.x + n.x, from.y + n.y}, {to.x + n.x, to.y + n.y}, {to.x - n.x, to.y - n.y}, {from.x - n.x, from.y - n.y}}, c);
}

void UiBatch::polygon(const std::vector<Vec2>& corners, Colour c) {
  if (corners.size() < 3 || c.a <= 0) return;
  // A fan from corner 0: five corners give three triangles. This covers the right area only while
  // the polygon is convex.
  for (std::size_t i = 1; i + 1 < corners.size(); ++i)
    vertices_.insert(vertices_.end(), {white(corners[0], c), white(corners[i], c), white(corners[i + 1], c)});
}

// Notes where the clipped vertices start; the count stays 0 until endClip(). Pairs must not be
// nested, since endClip() closes only the latest range.
void UiBatch::beginClip(const RectArea::Box& box) { clips_.push_back({vertices_.size(), 0, box}); }

void UiBatch::endClip() {
  if (!clips_.empty()) clips_.back().count = vertices_.size() - clips_.back().first;
}

void UiBatch::text(const RectArea::Box& box, const std::string& text, float size, Colour c) {
  if (!font_.hasGlyphs() || text.empty() || size <= 0 || c.a <= 0) return;
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  for (auto nl = rest.find('\n'); nl != std::string_view::npos; nl = rest.find('\n')) {
    lines.push_back(rest.substr(0, nl));
    rest.remove_prefix(nl + 1);
  }
  // What follows the last '\n' is a line too, even when empty, so a trailing break still moves the
  // text up by half a line.
  lines.push_back(rest);
  const float lineHeight = font_.ascent(size) + font_.descent(size);
  const float midX = (box.x0 + box.x1) * 0.5f, midY = (box.y0 + box.y1) * 0.5f;
  // The block of lines is centred as a whole: three lines of height 20 round midY = 100 start at
  // 130. Nothing here cuts text that is larger than the box.
  float top = midY + lineHeight * static_cast<float>(lines.size()) * 0.5f;
  for (auto line : lines) {
    float baseline = top - font_.ascent(size);
    font_.layout(line, midX - font_.measure(line, size) * 0.5f, baseline, size, [&](const FontAtlas::Quad& q) {
      quad(q.x0, q.y0, q.x1, q.y1, q.u0, q.v0, q.u1, q.v1, c);
    });
    top -= lineHeight;
  }
}

FittedText fitText(const FontAtlas& font, const std::string& text, float maxSize, float width, float height) {
  // Words, each ending where a line may break: a space (dropped) or a slash (kept).
  std::vector<std::vector<std::string>> paragraphs(1);
  std::string word;
  // Empty words are not kept, so a run of spaces breaks only once.
  auto endWord = [&] {
    if (!word.empty()) paragraphs.back().push_back(word);
    word.clear();
  };
  for (char ch : text) {
    if (ch == '\n') {
      endWord();
      paragraphs.emplace_back();
    } else if (ch == ' ') {
      endWord();
    } else {
      word += ch;
      // The slash stays on its word, so "ab/cd" becomes "ab/" and "cd", which join again without a
      // space if both fit on a line.
      if (ch == '/') endWord();
    }
  }
  endWord();
  FittedText out;
  // Tries sizes 8% smaller each time, such as 24, 22.08 and 20.31, breaking the lines anew at
  // each. The pass at or below 6 is the last whether it fits or not, which ends the loop.
  for (float size = maxSize;; size *= 0.92f) {
    out = {{}, std::max(size, 6.0f)};
    bool fits = true;
    for (const auto& words : paragraphs) {
      std::string line;
      for (const std::string& w : words) {
        const bool afterSlash = !line.empty() && line.back() == '/';
        std::string longer = line.empty() || afterSlash ? line + w : line + " " + w;
        // A word alone on its line is never moved down, even if too wide; the width check below
        // then fails this size instead.
        if (!line.empty() && font.measure(longer, size) > width) {
          out.lines.push_back(line);
          longer = w;
        }
        line = longer;
        fits = fits && font.measure(line, size) <= width;
      }
      // Also runs for a paragraph without words, so a blank line keeps its height.
      out.lines.push_back(line);
    }
    const float lineHeight = font.ascent(size) + font.descent(size);
    fits = fits && lineHeight * static_cast<float>(out.lines.size()) <= height;
    if (fits || size <= 6) return out;
  }
}

void UiBatch::fittedText(const RectArea::Box& box, const std::string& text, float size, Colour c) {
  const float w = box.x1 - box.x0, h = box.y1 - box.y0;
  if (!font_.hasGlyphs() || w <= 0 || h <= 0) return;
  // Nine tenths of each side leaves a twentieth free at either edge: 300 x 250 gives 270 x 225 for
  // the text.
  const FittedText fit = fitText(font_, text, size, w * 0.9f, h * 0.9f);
  std::string joined;
  for (const std::string& line : fit.lines) joined += (joined.empty() ? "" : "\n") + line;
  this->text(box, joined, fit.size, c);
}

void SceneUi::add(Engine& engine, UiBatch& batch, const MinimapDrawer& minimap, const ModelDrawer& model) {
  if (engine.hierarchyVersion() != version_ || engine.loadCount() != load_) {
    version_ = engine.hierarchyVersion();
    load_ = engine.loadCount();
    widgets_.clear();
    forEachUiObject(engine, [&](SceneObject& o) {
      // In drawing order on each object: the image, the minimap over it, the slider, the text.
      if (Image* img = o.getComponent<Image>()) widgets_.push_back({img, Widget::Image});
      if (MinimapView* map = o.getComponent<MinimapView>()) widgets_.push_back({map, Widget::Minimap});
      // Drawn over the image and the minimap, under the slider and the text.
      if (ModelView* shown = o.getComponent<ModelView>()) widgets_.push_back({shown, Widget::Model});
      if (Slider* sl = o.getComponent<Slider>()) widgets_.push_back({sl, Widget::Slider});
      if (TextLabel* t = o.getComponent<TextLabel>()) widgets_.push_back({t, Widget::Text});
      return true;
    });
  }
  const UiSystem& ui = UiSystem::of(engine);
  const float scale = ui.canvas().scale;
  for (const Widget& w : widgets_) {
    Component* c = w.widget.get();
    // The list can outlive a component, and enabling or activating is checked here each frame, so
    // neither needs a new walk.
    if (!c || !c->enabled() || !c->object().activeInHierarchy()) continue;
    auto box = ui.boxOf(*c);
    if (!box) continue;
    switch (w.kind) {
      case Widget::Image: {
        // The casts in this switch rely on the kind stored beside the component during the walk.
        auto& img = static_cast<Image&>(*c);
        if (img.sprite == "circle") {
          batch.disc(*box, img.colour);
        } else if (img.sprite == "ring") {
          batch.ring(*box, img.colour);
        } else if (img.sprite == "outlineRound" || img.sprite == "outlineBox") {
          // A stroke of fixed width along the box's inside edge.
          const float stroke = 3 * scale;
          if (img.sprite == "outlineBox") {
            batch.frame(grownBy(*box, -stroke), *box, img.colour, img.colour);
          } else {
            // ring() takes its thickness as a part of the radius: a 60 x 60 box at scale 1 gives 3
            // / 30 = 0.1. Where the stroke exceeds the radius, ring() clamps it and a full disc is
            // drawn.
            const float r = std::min(box->x1 - box->x0, box->y1 - box->y0) * 0.5f;
            if (r > 0) batch.ring(*box, img.colour, stroke / r);
          }
        } else {
          // A fill amount that is not finite counts as empty. At 0.25, a box from x = 100 to 300
          // is drawn up to 150.
          float fill = std::isfinite(img.fillAmount) ? clamp01(img.fillAmount) : 0.0f;
          box->x1 = box->x0 + (box->x1 - box->x0) * fill;
          batch.rect(*box, img.colour);
        }
        break;
      }
      case Widget::Minimap:
        if (minimap) {
          // Cuts whatever the drawer adds beyond the map's edges.
          batch.beginClip(*box);
          minimap(static_cast<MinimapView&>(*c), *box, batch);
          batch.endClip();
        }
        break;
      case Widget::Model:
        if (model) model(static_cast<ModelView&>(*c), *box, batch);
        break;
      case Widget::Slider: {
        auto& s = static_cast<Slider&>(*c);
        // A track and a handle at the value's place.
        float midY = (box->y0 + box->y1) * 0.5f, h = std::max(4.0f * scale, (box->y1 - box->y0) * 0.25f);
        batch.rect({box->x0, midY - h * 0.5f, box->x1, midY + h * 0.5f}, {0.25f, 0.25f, 0.28f, 0.9f});
        float span = s.maxValue - s.minValue;
        // Equal limits put the handle at the left end instead of dividing by zero. A value of 2.5
        // between 0 and 10 gives 0.25, and values outside the limits stop at the ends.
        float t = span != 0 ? clamp01((s.value - s.minValue) / span) : 0.0f;
        // The handle is centred on the value's place, so at either end half of it reaches past the
        // track.
        float hx = box->x0 + (box->x1 - box->x0) * t, hw = std::max(6.0f * scale, (box->y1 - box->y0) * 0.3f);
        Colour handle = s.interactable ? Colour{0.9f, 0.9f, 0.95f, 1} : Colour{0.55f, 0.55f, 0.6f, 1};
        batch.rect({hx - hw, box->y0, hx + hw, box->y1}, handle);
        break;
      }
      case Widget::Text: {
        auto& t = static_cast<TextLabel&>(*c);
        batch.text(*box, t.text, static_cast<float>(t.fontSize) * scale, t.colour);
        break;
      }
    }
  }
}

// Sizes scale from reference to screen pixels: 300 x 250 at scale 2 is 600 x 500, which at the top
// of a 1920 x 1080 screen starts at (660, 580). A negative width spans the screen, and the height
// is at least one reference pixel.
RectArea::Box bannerBox(const admob::BannerView& banner, const Canvas& canvas) {
  const float k = canvas.scale, screenW = canvas.width * k, screenH = canvas.height * k;
  float w = banner.size().width < 0 ? screenW : static_cast<float>(banner.size().width) * k;
  float h = static_cast<float>(std::max(banner.size().height, 1)) * k;
  float left = 0, centre = (screenW - w) * 0.5f, right = screenW - w;
  float top = screenH - h, bottom = 0, middle = (screenH - h) * 0.5f;
  // Top centre is the starting point, so each case sets only what differs from it.
  float x = centre, y = top;
  using P = admob::AdPosition;
  switch (banner.position()) {
    case P::Top: break;
    case P::Bottom: y = bottom; break;
    case P::TopLeft: x = left; break;
    case P::TopRight: x = right; break;
    case P::BottomLeft: x = left, y = bottom; break;
    case P::BottomRight: x = right, y = bottom; break;
    case P::Center: y = middle; break;
  }
  return {x, y, x + w, y + h};
}

void addAdOverlays(AdSimulator& ads, double realNow, const Canvas& canvas, UiBatch& batch) {
  const Colour white{1, 1, 1, 1};
  const float k = canvas.scale, screenW = canvas.width * k, screenH = canvas.height * k;
  for (const auto& banner : ads.admob().displayedBanners()) {
    auto box = bannerBox(*banner, canvas);
    batch.rect(box, {0.95f, 0.8f, 0.2f, 1});
    // The size is an upper limit, which fittedText lowers when the unit id does not fit.
    batch.fittedText(box, "Ad: " + banner->adUnitId(), std::min(24.0f * k, (box.y1 - box.y0) * 0.6f),
                     {0.1f, 0.1f, 0.1f, 1});
  }
  const auto& ad = ads.fullScreenAd();
  if (!ad) return;
  // Opaque and screen-wide, so it hides the scene's UI and the banners added before it.
  batch.rect({0, 0, screenW, screenH}, {0.08f, 0.1f, 0.16f, 1});
  RectArea::Box middle{0, screenH * 0.4f, screenW, screenH * 0.6f};
  batch.text(middle, (ad->rewarded ? "Rewarded video\n" : "Advertisement\n") + ad->label, 36 * k, white);
  if (ad->rewarded) {
    // `realNow` must come from the same clock as `shownAt`. Rounding up shows 2 when 1.8 seconds
    // are left, and 0 only once the duration has passed.
    double left = std::max(0.0, ad->duration - (realNow - ad->shownAt));
    batch.text({0, screenH * 0.25f, screenW, screenH * 0.35f},
               "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s", 28 * k, white);
  }
  auto close = fullScreenAdCloseBox(canvas);
  batch.rect(close, {0.8f, 0.2f, 0.2f, 1});
  batch.text(close, ad->rewarded ? "Skip" : "Close", 28 * k, white);
}

}  // namespace vantor
