#include "platform/controls/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/controls/look_settings.h"
#include "platform/controls/player_controls.h"
#include "platform/controls/touch_button.h"
#include "platform/controls/touch_stick.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace vantor {

TouchControls::Place TouchControls::Place::of(const RectArea& r) {
  return {r.anchorMinX, r.anchorMinY, r.anchorMaxX, r.anchorMaxY, r.offsetMinX, r.offsetMinY, r.offsetMaxX, r.offsetMaxY};
}

void TouchControls::Place::to(RectArea& r) const {
  r.anchorMinX = anchorMinX, r.anchorMinY = anchorMinY, r.anchorMaxX = anchorMaxX, r.anchorMaxY = anchorMaxY;
  r.offsetMinX = offsetMinX, r.offsetMinY = offsetMinY, r.offsetMaxX = offsetMaxX, r.offsetMaxY = offsetMaxY;
}

TouchControls::Place TouchControls::Place::scaled(float k) const {
  Place p = *this;
  float cx = (offsetMinX + offsetMaxX) / 2, cy = (offsetMinY + offsetMaxY) / 2;
  p.offsetMinX = cx + (offsetMinX - cx) * k, p.offsetMaxX = cx + (offsetMaxX - cx) * k;
  p.offsetMinY = cy + (offsetMinY - cy) * k, p.offsetMaxY = cy + (offsetMaxY - cy) * k;
  return p;
}

TouchControls::Place TouchControls::Place::moved(Vec2 d) const {
  Place p = *this;
  p.offsetMinX += d.x, p.offsetMaxX += d.x, p.offsetMinY += d.y, p.offsetMaxY += d.y;
  return p;
}

RectArea::Box TouchControls::Place::box(float w, float h) const {
  return {anchorMinX * w + offsetMinX, anchorMinY * h + offsetMinY, anchorMaxX * w + offsetMaxX, anchorMaxY * h + offsetMaxY};
}

TouchControls::Place TouchControls::Place::reanchored(float w, float h) const {
  const RectArea::Box b = box(w, h);
  Place p = *this;
  // A point anchor goes to the nearest edge each way; a stretch anchor stays.
  if (anchorMinX == anchorMaxX) p.anchorMinX = p.anchorMaxX = (b.x0 + b.x1) / 2 < w / 2 ? 0.0f : 1.0f;
  if (anchorMinY == anchorMaxY) p.anchorMinY = p.anchorMaxY = (b.y0 + b.y1) / 2 < h / 2 ? 0.0f : 1.0f;
  p.offsetMinX = b.x0 - p.anchorMinX * w, p.offsetMaxX = b.x1 - p.anchorMaxX * w;
  p.offsetMinY = b.y0 - p.anchorMinY * h, p.offsetMaxY = b.y1 - p.anchorMaxY * h;
  return p;
}

void TouchControls::onStart() {
  record();
  loadLayout();
  applySettings();
}

void TouchControls::record() {
  if (recorded_) return;
  recorded_ = true;
  auto size = [this](SceneObject* o) {
    if (const RectArea* r = o ? o->getComponent<RectArea>() : nullptr) sized_.push_back({o, Place::of(*r)});
  };
  auto fade = [this](auto& self, SceneObject& o) -> void {
    Faded f{&o};
    if (const Image* image = o.getComponent<Image>()) f.imageAlpha = image->colour.a;
    if (const TextLabel* label = o.getComponent<TextLabel>()) f.labelAlpha = label->colour.a, f.fontSize = label->fontSize;
    if (const TouchButton* button = o.getComponent<TouchButton>()) f.pressedAlpha = button->pressedColour.a;
    faded_.push_back(f);
    for (Transform* child : o.transform().children()) self(self, child->object());
  };
  for (Transform* child : transform().children()) {
    SceneObject& o = child->object();
    if (const RectArea* r = o.getComponent<RectArea>())
      controls_.push_back({&o, o.name(), Place::of(*r), Place::of(*r), o.getComponent<TouchButton>() != nullptr});
    if (TouchStick* stick = o.getComponent<TouchStick>()) {
      size(stick->stickBase.get());
      size(stick->stickKnob.get());
      sticks_.push_back({stick, stick->radius, stick->sprintColour});
    }
    fade(fade, o);
  }
}

TouchControls::Control* TouchControls::find(std::string_view name) {
  auto it = std::find_if(controls_.begin(), controls_.end(), [&](const Control& c) { return c.name == name; });
  return it == controls_.end() ? nullptr : &*it;
}

const TouchControls::Control* TouchControls::find(std::string_view name) const {
  return const_cast<TouchControls*>(this)->find(name);
}

std::vector<std::string> TouchControls::controlNames() const {
  std::vector<std::string> names;
  for (const Control& c : controls_) names.push_back(c.name);
  return names;
}

SceneObject* TouchControls::controlObject(std::string_view name) const {
  const Control* c = find(name);
  return c ? c->object.get() : nullptr;
}

bool TouchControls::isButton(std::string_view name) const {
  const Control* c = find(name);
  return c && c->button;
}

std::optional<TouchControls::Place> TouchControls::rest(std::string_view name) const {
  const Control* c = find(name);
  return c ? std::optional(c->rest) : std::nullopt;
}

std::optional<TouchControls::Place> TouchControls::sceneRest(std::string_view name) const {
  const Control* c = find(name);
  return c ? std::optional(c->scene) : std::nullopt;
}

void TouchControls::setRest(std::string_view name, const Place& p) {
  if (Control* c = find(name)) {
    c->rest = p;
    place(*c);
  }
}

void TouchControls::resetLayout() {
  for (Control& c : controls_) {
    c.rest = c.scene;
    place(c);
  }
}

void TouchControls::place(const Control& c) const {
  RectArea* r = c.object ? c.object->getComponent<RectArea>() : nullptr;
  if (!r) return;
  (c.button ? c.rest.scaled(LookSettings::of(engine()).touchSize()) : c.rest).to(*r);
}

void TouchControls::loadLayout() {
  record();
  for (Control& c : controls_) c.rest = c.scene;
  const std::string saved = engine().store().getString(kLayoutKey);
  const Canvas canvas = UiSystem::of(engine()).canvas();
  std::istringstream entries(saved);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    if (entry.empty()) continue;
    const auto colon = entry.find(':');
    Control* c = colon == std::string::npos ? nullptr : find(std::string_view(entry).substr(0, colon));
    std::istringstream numbers(colon == std::string::npos ? std::string() : entry.substr(colon + 1));
    Place p;
    float* fields[] = {&p.anchorMinX, &p.anchorMinY, &p.anchorMaxX, &p.anchorMaxY,
                       &p.offsetMinX, &p.offsetMinY, &p.offsetMaxX, &p.offsetMaxY};
    bool read = c != nullptr;
    for (float* f : fields) read = read && (numbers >> *f) && std::isfinite(*f);
    read = read && (numbers >> std::ws).eof();
    for (float a : {p.anchorMinX, p.anchorMinY, p.anchorMaxX, p.anchorMaxY}) read = read && a >= 0 && a <= 1;
    const RectArea::Box b = p.box(canvas.width, canvas.height);
    const bool fits = b.x0 >= 0 && b.y0 >= 0 && b.x1 <= canvas.width && b.y1 <= canvas.height && b.x0 < b.x1 && b.y0 < b.y1;
    if (!read || !fits) {
      engine().log().warning("engine store: " + std::string(kLayoutKey) + " entry \"" + entry + "\" " +
                             (read ? "is off this screen" : "cannot be read") + "; that control keeps its place");
      continue;
    }
    c->rest = p;
  }
  for (const Control& c : controls_) place(c);
}

void TouchControls::saveLayout() {
  const Canvas canvas = UiSystem::of(engine()).canvas();
  std::ostringstream out;
  for (const Control& c : controls_) {
    const Place p = c.rest.reanchored(canvas.width, canvas.height);
    out << c.name << ':' << p.anchorMinX << ' ' << p.anchorMinY << ' ' << p.anchorMaxX << ' ' << p.anchorMaxY << ' '
        << p.offsetMinX << ' ' << p.offsetMinY << ' ' << p.offsetMaxX << ' ' << p.offsetMaxY << ';';
  }
  KeyValueStore& store = engine().store();
  store.setString(kLayoutKey, out.str());
  (void)store.save();  // a failure is logged by the store; the layout holds for this run
}

void TouchControls::applySettings() {
  const LookSettings& settings = LookSettings::of(engine());
  appliedRevision_ = settings.revision();
  const float size = settings.touchSize(), opacity = settings.touchOpacity();
  for (const Control& c : controls_) place(c);
  for (const Sized& s : sized_)
    if (RectArea* r = s.object ? s.object->getComponent<RectArea>() : nullptr) s.rest.scaled(size).to(*r);
  for (const Faded& f : faded_) {
    SceneObject* o = f.object.get();
    if (!o) continue;
    if (Image* image = o->getComponent<Image>(); image && f.imageAlpha >= 0) image->colour.a = f.imageAlpha * opacity;
    if (TextLabel* label = o->getComponent<TextLabel>(); label && f.labelAlpha >= 0) {
      label->colour.a = f.labelAlpha * opacity;
      label->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.fontSize) * size)));
    }
    if (TouchButton* button = o->getComponent<TouchButton>(); button && f.pressedAlpha >= 0)
      button->pressedColour.a = f.pressedAlpha * opacity;
  }
  for (const Stick& s : sticks_)
    if (TouchStick* stick = s.stick.get()) {
      stick->radius = s.radius * size;
      stick->sprintColour.a = s.sprintColour.a * opacity;
    }
}

void TouchControls::onFrame() {
  if (LookSettings::of(engine()).revision() != appliedRevision_) applySettings();
  PlayerControls& controls = PlayerControls::of(engine());
  for (const Pointer& p : Input::of(engine()).pointers())
    if (p.down && !p.isMouse()) controls.used(PlayerControls::Device::Touch);
  const bool wanted = editing || controls.touchControlsShown();
  if (wanted != shown) show(wanted);
}

void TouchControls::show(bool on) {
  shown = on;
  if (!on) {
    for (Transform* child : transform().children())
      if (child->object().activeSelf()) hidden_.emplace_back(&child->object());
    for (const Ref<SceneObject>& o : hidden_)
      if (o) o->setActive(false);
    return;
  }
  for (const Ref<SceneObject>& o : hidden_)
    if (o) o->setActive(true);
  hidden_.clear();
}

}  // namespace vantor
