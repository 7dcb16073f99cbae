#include "menus/tutorial_pointer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/ui_system.h"

namespace vantor {

namespace {

using Box = RectArea::Box;

bool overlaps(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

bool within(const Box& inner, const Box& outer) {
  return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

// The gap between two boxes (0 when they touch or overlap).
float distance(const Box& a, const Box& b) {
  const float dx = std::max({a.x0 - b.x1, b.x0 - a.x1, 0.0f}), dy = std::max({a.y0 - b.y1, b.y0 - a.y1, 0.0f});
  return std::sqrt(dx * dx + dy * dy);
}

Box grown(const Box& b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

}  // namespace

void TutorialPointer::onCreate() {
  // The scene gives the caption's size; where it goes is worked out here.
  if (const RectArea* r = object().getComponent<RectArea>()) {
    width_ = r->offsetMaxX - r->offsetMinX;
    height_ = r->offsetMaxY - r->offsetMinY;
  }
}

void TutorialPointer::onEnable() {
  const Canvas c = UiSystem::of(engine()).canvas();
  place(c.width, c.height);
}

void TutorialPointer::onFrame() {
  // Again only when the target moved or the screen changed shape.
  const Canvas c = UiSystem::of(engine()).canvas();
  const RectArea* aimed = target.get();
  if (!aimed) return;
  const Box t = aimed->screenBox(c.width, c.height);
  if (t.x0 != placedFor_.x0 || t.y0 != placedFor_.y0 || t.x1 != placedFor_.x1 || t.y1 != placedFor_.y1 ||
      c.width != canvas_.x || c.height != canvas_.y)
    place(c.width, c.height);
}

std::vector<RectArea::Box> TutorialPointer::obstacles(float canvasW, float canvasH) const {
  std::vector<Box> out;
  auto consider = [&](const SceneObject& o) {
    if (o.getComponentInParent<TutorialPointer>()) return;
    const RectArea* r = o.getComponent<RectArea>();
    const TextLabel* text = o.getComponent<TextLabel>();
    if (!r || !(o.getComponent<Image>() || (text && !text->text.empty()))) return;
    Box b = r->screenBox(canvasW, canvasH);
    const float area = (b.x1 - b.x0) * (b.y1 - b.y0);
    // Whole-screen panels (a cover, a backdrop) are the ground everything sits on.
    if (area > 0 && area < 0.3f * canvasW * canvasH) out.push_back(b);
  };
  // Shown widgets, and the hidden ones of a shown screen, which may come up
  // under a pointer (the ammo panel once a gun is drawn, a reload button).
  auto walk = [&](auto& self, const Transform& t) -> void {
    for (const Transform* child : t.children()) {
      consider(child->object());
      if (child->object().activeSelf()) self(self, *child);
    }
  };
  const Transform& root = transform().root();
  consider(root.object());
  walk(walk, root);
  return out;
}

void TutorialPointer::setBox(RectArea& rect, const Box& box, float canvasW, float canvasH) const {
  Box parent{0, 0, canvasW, canvasH};
  if (Transform* p = rect.transform().parent())
    if (RectArea* pr = p->object().getComponentInParent<RectArea>()) parent = pr->screenBox(canvasW, canvasH);
  rect.anchorMinX = rect.anchorMinY = rect.anchorMaxX = rect.anchorMaxY = 0;
  rect.offsetMinX = box.x0 - parent.x0;
  rect.offsetMinY = box.y0 - parent.y0;
  rect.offsetMaxX = box.x1 - parent.x0;
  rect.offsetMaxY = box.y1 - parent.y0;
}

bool TutorialPointer::place(float canvasW, float canvasH) {
  RectArea* self = object().getComponent<RectArea>();
  const RectArea* aimed = target.get();
  if (!self || !aimed) return false;
  const Box t = aimed->screenBox(canvasW, canvasH);
  placedFor_ = t;
  canvas_ = {canvasW, canvasH};
  const Box ring = grown(t, kOutlineMargin);
  std::vector<Box> taken = obstacles(canvasW, canvasH);
  if (!inside) taken.push_back(ring);
  const Box room = inside ? t : Box{0, 0, canvasW, canvasH - kBannerStrip};
  auto isFree = [&](const Box& b) {
    return within(b, room) && std::none_of(taken.begin(), taken.end(), [&](const Box& o) { return overlaps(b, o); });
  };
  const float w = width_, h = height_;
  const Vec2 c = t.centre();

  // The free spot nearest the target on a coarse grid (inside: nearest its middle).
  constexpr float kStep = 8;
  std::optional<Box> best;
  float bestScore = 0;
  for (float y0 = room.y0; y0 + h <= room.y1; y0 += kStep)
    for (float x0 = room.x0; x0 + w <= room.x1; x0 += kStep) {
      const Box b{x0, y0, x0 + w, y0 + h};
      const Vec2 m = b.centre();
      // Beside the target, nearer is better, and in line with it better still.
      const float score = inside ? (m.x - c.x) * (m.x - c.x) + (m.y - c.y) * (m.y - c.y)
                                 : distance(b, t) + 0.25f * std::min(std::abs(m.x - c.x), std::abs(m.y - c.y));
      if ((best && score >= bestScore) || !isFree(b)) continue;
      best = b, bestScore = score;
    }
  const float above = t.y1 + kOutlineMargin + 4;
  setBox(*self, best.value_or(Box{c.x - w * 0.5f, above, c.x + w * 0.5f, above + h}), canvasW, canvasH);
  if (RectArea* o = outline.get()) {
    if (inside) {
      if (o->object().activeSelf()) o->object().setActive(false);
    } else {
      setBox(*o, ring, canvasW, canvasH);
      // Round controls get a round outline, the others a box.
      const Image* look = aimed->object().getComponent<Image>();
      const bool round = look && (look->sprite == "circle" || look->sprite == "ring");
      if (Image* img = o->object().getComponent<Image>()) img->sprite = round ? "outlineRound" : "outlineBox";
    }
  }
  return best.has_value();
}

}  // namespace vantor
