/*
 * Lets the player drag and resize the controls of a TouchControls and checks each change against
 * the screen and the other controls. Enabling it turns on editing and loads the saved layout;
 * pointer events then pick a control and move its rest place, and resize changes the picked one. A
 * drag is shown live and checked on release, while a resize is checked before it is applied.
 * Changes reach the store only through Save; Cancel reads the stored layout again.
 */
#include "platform/controls/touch_layout_editor.h"

#include <cctype>
#include <cmath>

#include "platform/ui/ui_system.h"

namespace vantor {

namespace {
bool overlap(const RectArea::Box& a, const RectArea::Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
// A space goes before each capital but the first letter. The casts matter because isupper and
// toupper are undefined for negative char values.
std::string spaced(const std::string& name) {  // "FireRight" reads "FIRE RIGHT"
  std::string out;
  for (char ch : name) {
    if (std::isupper(static_cast<unsigned char>(ch)) && !out.empty()) out += ' ';
    out += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}
}  // namespace

// Needs `controls` to be set; the callers check it first. A button without a label, like an area,
// is called by its spaced name, and an area gets " AREA" unless it already ends so: "Stick" reads
// "STICK AREA".
std::string TouchLayoutEditor::title(const std::string& name) const {
  const TouchControls* c = controls.get();
  auto labelOf = [c](const std::string& n) -> std::string {
    const SceneObject* o = c->controlObject(n);
    const Transform* label = o ? o->transform().find("Label") : nullptr;
    const TextLabel* text = label ? label->object().getComponent<TextLabel>() : nullptr;
    return text ? text->text : std::string();
  };
  const std::string label = labelOf(name);
  if (!c->isButton(name) || label.empty()) {
    std::string t = spaced(name);
    return c->isButton(name) || t.ends_with("AREA") ? t : t + " AREA";
  }
  int sharing = 0;
  // The count includes the control itself, so below 2 means the label is unique. If FireLeft and
  // FireRight both read "FIRE", they become "FIRE LEFT" and "FIRE RIGHT".
  for (const std::string& other : c->controlNames()) sharing += labelOf(other) == label;
  if (sharing < 2) return label;
  return label + (name.ends_with("Left") ? " LEFT" : name.ends_with("Right") ? " RIGHT" : "");
}

// Runs after loadLayout, which makes sure the controls are recorded; before that there would be no
// names to go through. Each shade is a child of its area and so moves with it, and shaded_ keeps a
// second opening from adding another.
void TouchLayoutEditor::shadeAreas() {
  if (shaded_) return;
  shaded_ = true;
  TouchControls* c = controls.get();
  for (const std::string& name : c->controlNames()) {
    SceneObject* o = c->controlObject(name);
    if (!o || c->isButton(name)) continue;
    SceneObject& shade = engine().createObject("EditShade", &o->transform());
    TouchControls::Place{0, 0, 1, 1, 4, 4, -4, -4}.to(shade.addComponent<RectArea>());
    shade.addComponent<Image>().colour = {0.4f, 0.7f, 1, 0.14f};
    TextLabel& text = shade.addComponent<TextLabel>();
    text.text = title(name);
    text.fontSize = 22;
    text.colour = {0.75f, 0.88f, 1, 0.8f};
  }
}

// `editing` is set before loadLayout, so that the layout is placed at size 1 straight away.
void TouchLayoutEditor::onEnable() {
  picked_.clear();
  pointer_ = -1;
  say("Drag a control to move it; BIGGER and SMALLER resize the one picked.");
  if (TouchControls* c = controls.get()) {
    c->editing = true;
    c->loadLayout();
    shadeAreas();
  }
}

void TouchLayoutEditor::onDisable() {
  if (TouchControls* c = controls.get()) c->editing = false;
  pointer_ = -1;
}

// Compares rest boxes, which are also what is shown while editing. Only controls of the same kind
// are compared, so a button may lie on an area.
std::string TouchLayoutEditor::refusal(const std::string& name, const TouchControls::Place& p) const {
  const TouchControls* c = controls.get();
  const Canvas canvas = UiSystem::of(engine()).canvas();
  const bool button = c->isButton(name);
  const RectArea::Box b = p.box(canvas.width, canvas.height);
  const float top = canvas.height - (button ? kBannerHeight : 0);
  if (b.x0 < 0 || b.y0 < 0 || b.x1 > canvas.width || b.y1 > top) return "Keep " + title(name) + " on the screen.";
  for (const std::string& other : c->controlNames()) {
    if (other == name || c->isButton(other) != button) continue;
    if (overlap(b, c->rest(other)->box(canvas.width, canvas.height)))
      return title(name) + " may not cover " + title(other) + ".";
  }
  return {};
}

// Takes the finger even where it hits nothing; only without controls does it return false.
bool TouchLayoutEditor::onPointerDown(const PointerEvent& e) {
  TouchControls* c = controls.get();
  if (!c || pointer_ >= 0) return c != nullptr;  // one finger drags at a time
  const Canvas canvas = UiSystem::of(engine()).canvas();
  // Screen pixels to reference pixels: 300 at a scale of 2 is 150.
  const Vec2 at{e.position.x / canvas.scale, e.position.y / canvas.scale};
  const std::vector<std::string> names = c->controlNames();
  // The topmost button there, else the area under it.
  std::string hit;
  // Buttons first, then areas, each from the last name back, as later controls lie on top.
  for (bool buttons : {true, false})
    for (auto it = names.rbegin(); hit.empty() && it != names.rend(); ++it)
      if (c->isButton(*it) == buttons && c->rest(*it)->box(canvas.width, canvas.height).contains(at)) hit = *it;
  if (hit.empty()) return true;
  picked_ = hit;
  pointer_ = e.pointer;
  before_ = dragged_ = *c->rest(hit);
  say(title(hit));
  return true;
}

// The control may pass over others or off the screen during the drag; onPointerUp decides whether
// it may stay.
void TouchLayoutEditor::onPointerMove(const PointerEvent& e) {
  TouchControls* c = controls.get();
  if (!c || e.pointer != pointer_) return;
  const float scale = UiSystem::of(engine()).canvas().scale;
  dragged_ = dragged_.moved({e.delta.x / scale, e.delta.y / scale});
  c->setRest(picked_, dragged_);
}

void TouchLayoutEditor::onPointerUp(const PointerEvent& e) {
  TouchControls* c = controls.get();
  if (!c || e.pointer != pointer_) return;
  pointer_ = -1;
  if (std::string why = refusal(picked_, dragged_); !why.empty()) {
    c->setRest(picked_, before_);  // put back
    say(why);
  }
}

void TouchLayoutEditor::resize(float k) {
  TouchControls* c = controls.get();
  if (!c || picked_.empty() || pointer_ >= 0) {
    say("Pick a control first: touch it.");
    return;
  }
  const Canvas canvas = UiSystem::of(engine()).canvas();
  const TouchControls::Place now = *c->rest(picked_);
  const RectArea::Box b = now.box(canvas.width, canvas.height), s = c->sceneRest(picked_)->box(canvas.width, canvas.height);
  // Measured by width against the scene's size, not the last one. From the scene's size, six
  // presses of Bigger reach about 1.77 and a seventh, 1.95, is refused; five of Smaller reach
  // about 0.62.
  const float scale = (b.x1 - b.x0) * k / (s.x1 - s.x0);
  if (scale < kMinScale - 1e-3f || scale > kMaxScale + 1e-3f) {
    say(title(picked_) + (k > 1 ? " is as big as it gets." : " is as small as it gets."));
    return;
  }
  // Stretching edges grow in reference pixels like the others: about the centre.
  TouchControls::Place p = now;
  // Half the growth goes to each side: a width of 200 at k = 1.1 moves each edge out by 10. With k
  // below 1 the amounts are negative and the edges move in.
  const float gx = (b.x1 - b.x0) * (k - 1) / 2, gy = (b.y1 - b.y0) * (k - 1) / 2;
  p.offsetMinX -= gx, p.offsetMaxX += gx, p.offsetMinY -= gy, p.offsetMaxY += gy;
  if (std::string why = refusal(picked_, p); !why.empty()) {
    say(why);
    return;
  }
  c->setRest(picked_, p);
  say(title(picked_));
}

void TouchLayoutEditor::Save() {
  if (TouchControls* c = controls.get()) c->saveLayout();
  close();
}

// Only the shown layout changes; until Save, the store still holds the player's last one.
void TouchLayoutEditor::Reset() {
  if (TouchControls* c = controls.get()) c->resetLayout();
  picked_.clear();
  say("The default layout is back; SAVE keeps it.");
}

void TouchLayoutEditor::Cancel() {
  if (TouchControls* c = controls.get()) c->loadLayout();
  close();
}

void TouchLayoutEditor::say(const std::string& text) {
  if (TextLabel* l = message.get()) l->text = text;
}

void TouchLayoutEditor::close() {
  if (SceneObject* o = returnTo.get()) o->setActive(true);
  if (SceneObject* o = screen.get()) o->setActive(false);
}

}  // namespace vantor
