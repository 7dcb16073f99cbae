/*
 * Works out where UI rectangles lie, carries out clicks and slider changes, and sets the order in
 * which UI objects are visited. Boxes are resolved in reference pixels through the parent
 * rectangles, then Canvas scales them to screen pixels. The traversal gathers the outermost
 * rectangles, sorts them and walks each tree.
 */
#include "platform/ui/ui.h"

#include <algorithm>

#include "platform/ui/screen_fit.h"
#include "platform/ui/ui_system.h"

namespace vantor {

RectArea::Box RectArea::screenBox(float screenW, float screenH) const {
  Box parent{0, 0, screenW, screenH};
  // The search starts at the parent, as starting here would find this same rectangle and recurse
  // without end. With default anchors and offsets directly on a 1280 x 720 canvas, the box spans x
  // 590 to 690, y 345 to 375.
  if (Transform* p = transform().parent())
    if (RectArea* pr = p->object().getComponentInParent<RectArea>()) parent = pr->screenBox(screenW, screenH);
  float w = parent.x1 - parent.x0, h = parent.y1 - parent.y0;
  return {parent.x0 + anchorMinX * w + offsetMinX, parent.y0 + anchorMinY * h + offsetMinY,
          parent.x0 + anchorMaxX * w + offsetMaxX, parent.y0 + anchorMaxY * h + offsetMaxY};
}

// Wherever there is UI, the UI step runs.
void RectArea::onEnable() { UiSystem::of(engine()); }

RectArea::Box fullScreenAdCloseBox(const Canvas& canvas) {
  const float k = canvas.scale, screenW = canvas.width * k, screenH = canvas.height * k;
  return {screenW - 150 * k, screenH - 80 * k, screenW - 20 * k, screenH - 20 * k};
}

Canvas Canvas::forScreen(Vec2 screen) {
  Canvas c;
  if (!(screen.x > 0) || !(screen.y > 0)) return c;
  // The smaller ratio keeps the whole reference area on the screen: 1024 x 768 gives min(0.8,
  // 1.07) = 0.8, hence a 1280 x 960 canvas.
  c.scale = std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
  c.width = screen.x / c.scale;
  c.height = screen.y / c.scale;
  return c;
}

RectArea::Box Canvas::box(const RectArea& r) const {
  RectArea::Box b = r.screenBox(width, height);
  return {b.x0 * scale, b.y0 * scale, b.x1 * scale, b.y1 * scale};
}

void Button::Click() {
  // A hidden or disabled button takes no clicks.
  if (!interactable || !isActiveAndEnabled()) return;
  ++clicks_;
  // Copies: a click may switch screens and change these lists.
  auto calls = onClick;
  auto code = listeners;
  for (auto& c : calls) c();
  for (auto& l : code) l();
}

void Slider::setValueWithoutNotify(float v) { value = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue)); }

void Slider::SetValue(float v) {
  float old = value;
  setValueWithoutNotify(v);
  // Compared after clamping, so pushing past an end already reached calls nobody. A slider that is
  // not interactable still keeps the new value, silently.
  if (value == old || !interactable) return;
  OpArg a;
  a.kind = OpArg::Kind::Float;
  a.f = value;
  a.i = static_cast<int>(value);
  auto calls = onValueChanged;
  auto code = listeners;
  for (auto& c : calls) c.call(a);
  for (auto& l : code) l(value);
}

namespace {
// The outermost rectangles (canvases), in hierarchy order; what lies outside
// every canvas is never drawn or hit, and is left out.
void collectCanvases(SceneObject& o, std::vector<SceneObject*>& out) {
  if (!o.activeSelf()) return;
  if (o.getComponent<RectArea>()) {
    // The descent stops here, so a nested rectangle is not listed as a second canvas and visited
    // twice.
    out.push_back(&o);
    return;
  }
  for (Transform* c : o.transform().children()) collectCanvases(c->object(), out);
}
}  // namespace

void forEachUiObject(const Engine& engine, const std::function<bool(SceneObject&)>& f) {
  std::vector<SceneObject*> canvases;
  for (SceneObject* r : engine.roots()) collectCanvases(*r, canvases);
  std::stable_sort(canvases.begin(), canvases.end(), [](const SceneObject* a, const SceneObject* b) {
    return a->getComponent<RectArea>()->sortOrder < b->getComponent<RectArea>()->sortOrder;
  });
  // A false from f ends the walk over the remaining canvases too.
  for (SceneObject* c : canvases)
    if (!c->visitActive(f)) return;
}

void registerUiClasses(ClassRegistry& r) {
  r.add<RectArea>();
  r.add<TextLabel>();
  r.add<Image>();
  r.add<Button>();
  r.add<Slider>();
  r.addSettings<ScreenSettings>("screen");
}

}  // namespace vantor
