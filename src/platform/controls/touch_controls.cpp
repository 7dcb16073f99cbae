/*
 * Records how the scene laid out the on-screen controls, then derives from that record where each
 * control sits, how large it is and how opaque. onStart records, loads the saved layout over the
 * scene's places and applies the settings; onFrame applies them again when the settings revision,
 * the canvas size or the editing flag changes. Positions pass through three stages: the scene's
 * place, the rest place the player may move, and the box sizedBoxes computes from it, which
 * placeAll writes to the RectArea. onFrame also reports touches to PlayerControls and shows or
 * hides the children by its answer.
 */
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

// Only the offsets spread from their midpoint: -120..-20 at k = 1.5 has its centre at -70 and
// becomes -145..5. The box therefore scales by exactly k only where the min and max anchors are
// equal; between stretch anchors the part of the width that comes from the canvas is untouched.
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

// Each edge is its anchor's fraction of the canvas plus its offset, with y growing upwards.
// Anchors at 1 with offsets -120..-20 on a canvas 1000 wide give 880..980.
RectArea::Box TouchControls::Place::box(float w, float h) const {
  return {anchorMinX * w + offsetMinX, anchorMinY * h + offsetMinY, anchorMaxX * w + offsetMaxX, anchorMaxY * h + offsetMaxY};
}

// The box stays the same; only the edge it is measured from changes. On a canvas 1000 wide, a
// button at 880..980 anchored at 0 gets anchor 1 and offsets -120..-20, so a canvas 1200 wide
// shows it at 1080..1180, still 20 from the right edge. Each axis is judged alone, and a midpoint
// exactly in the middle goes to anchor 1.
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

// Runs once, whichever of onStart and loadLayout comes first. A second run would take sizes and
// opacities that applySettings has already changed for the scene's own, and the settings would
// compound.
void TouchControls::record() {
  if (recorded_) return;
  recorded_ = true;
  auto size = [this](SceneObject* o) {
    if (const RectArea* r = o ? o->getComponent<RectArea>() : nullptr) sized_.push_back({o, Place::of(*r)});
  };
  // Walks the whole subtree, as a label or image may lie at any depth; the lambda takes itself as
  // an argument because it cannot name itself. An alpha left at -1 means the object had no such
  // component, and applySettings then leaves that colour alone.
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
    // A child without a RectArea is no control of the layout, but its colours are still recorded
    // for fading below.
    if (const RectArea* r = o.getComponent<RectArea>())
      controls_.push_back({&o, o.name(), Place::of(*r), Place::of(*r), o.getComponent<TouchButton>() != nullptr});
    if (TouchStick* stick = o.getComponent<TouchStick>()) {
      size(stick->stickBase.get());
      size(stick->stickKnob.get());
      sticks_.push_back({stick, stick->radius, stick->sprintColour});
    }
    fade(fade, o);
  }
  // The panels along the top edge beside the controls (a HUD's read-outs):
  // growing must not push a button under them.
  if (Transform* parent = transform().parent())
    for (Transform* sibling : parent->children()) {
      SceneObject& o = sibling->object();
      const RectArea* r = o.getComponent<RectArea>();
      // Only the vertical anchors are tested, so a panel stretched from side to side along the top
      // counts too.
      if (&o == &object() || !r || !o.getComponent<Image>() || r->anchorMinY != 1 || r->anchorMaxY != 1) continue;
      Panel panel{Place::of(*r), {}};
      for (Transform* part : sibling->children())
        if (const RectArea* pr = part->object().getComponent<RectArea>()) panel.parts.push_back(Place::of(*pr));
      panels_.push_back(panel);
    }
}

// The first of two equal names wins. The pointer leads into controls_, which only record() fills,
// so it stays good after that.
TouchControls::Control* TouchControls::find(std::string_view name) {
  auto it = std::find_if(controls_.begin(), controls_.end(), [&](const Control& c) { return c.name == name; });
  return it == controls_.end() ? nullptr : &*it;
}

const TouchControls::Control* TouchControls::find(std::string_view name) const {
  // The cast is sound because the other find changes nothing; the result is const again on return.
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

// An unknown name is ignored. The whole layout is placed again, not just this control, since a
// moved button may change how its grown neighbours are pushed apart.
void TouchControls::setRest(std::string_view name, const Place& p) {
  if (Control* c = find(name)) {
    c->rest = p;
    placeAll();
  }
}

// The store is left alone: the saved layout returns with the next loadLayout unless saveLayout is
// called first.
void TouchControls::resetLayout() {
  for (Control& c : controls_) c.rest = c.scene;
  placeAll();
}

namespace {
// Strict comparisons: boxes that merely share an edge do not overlap.
bool overlap(const RectArea::Box& a, const RectArea::Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
void shift(RectArea::Box& b, float dx, float dy) { b.x0 += dx, b.x1 += dx, b.y0 += dy, b.y1 += dy; }
// Each side adds the distance by which it sticks out: x0 = -20 shifts the box 20 right, x1 = w +
// 30 shifts it 30 left. A box too wide for the screen gets both shifts at once and still sticks
// out.
void onScreen(RectArea::Box& b, float w, float top) {
  shift(b, std::max(0.0f, -b.x0) - std::max(0.0f, b.x1 - w), std::max(0.0f, -b.y0) - std::max(0.0f, b.y1 - top));
}
// Moves `b` out of the fixed `panel`: down, if `down` and that stays on screen,
// else the shortest way that does (the shortest way at all when none does;
// the caller then tries smaller).
void offPanel(RectArea::Box& b, const RectArea::Box& panel, float w, float top, bool down) {
  constexpr float gap = 0.01f;
  // Left, right, down, up. The gap leaves the box slightly clear of the panel, so that rounding
  // does not make the two count as overlapping again.
  const Vec2 moves[] = {{panel.x0 - b.x1 - gap, 0}, {panel.x1 - b.x0 + gap, 0}, {0, panel.y0 - b.y1 - gap}, {0, panel.y1 - b.y0 + gap}};
  auto fits = [&](Vec2 m) { return b.x0 + m.x >= 0 && b.x1 + m.x <= w && b.y0 + m.y >= 0 && b.y1 + m.y <= top; };
  Vec2 best = moves[down ? 2 : 0];
  // A move that stays on screen beats one that does not, whatever their lengths; between two of
  // the same sort the shorter wins. One component of each move is zero, so the sum is its signed
  // length.
  if (!down || !fits(best))
    for (const Vec2 m : moves)
      if (fits(m) != fits(best) ? fits(m) : std::abs(m.x + m.y) < std::abs(best.x + best.y)) best = m;
  shift(b, best.x, best.y);
  onScreen(b, w, top);
}
}  // namespace

// The result runs parallel to controls_, and placeAll relies on the matching index. Areas keep
// their rest box at any size. `applied` may come back smaller than `k`, down to 1 when no larger
// size could be fitted.
std::vector<RectArea::Box> TouchControls::sizedBoxes(float k, float w, float h, float& applied) const {
  std::vector<RectArea::Box> rest;
  for (const Control& c : controls_) rest.push_back(c.rest.box(w, h));
  applied = 1;
  if (k == 1) return rest;  // the layout exactly as placed
  if (k < 1) {  // shrinking about each centre keeps a layout apart and on screen
    applied = k;
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (controls_[i].button) rest[i] = controls_[i].rest.scaled(k).box(w, h);
    return rest;
  }
  // Growing about each centre would run neighbours into each other: the layout
  // grows from the corners its buttons are anchored to, as a whole (distances
  // from those edges with the sizes), what would leave the screen comes back,
  // and what still overlaps is pushed apart. Should that fail for a crowded
  // layout, a smaller size is tried, down to the layout as placed.
  const float top = h - kBannerHeight;
  std::vector<RectArea::Box> panels;
  for (const Panel& p : panels_) {
    RectArea::Box b = p.place.box(w, h);
    // The parts are placed relative to the panel's own box, so that box is kept while `b` grows to
    // enclose them.
    const RectArea::Box in = b;
    for (const Place& part : p.parts) {
      RectArea::Box c = part.box(in.x1 - in.x0, in.y1 - in.y0);
      shift(c, in.x0, in.y0);
      b = {std::min(b.x0, c.x0), std::min(b.y0, c.y0), std::max(b.x1, c.x1), std::max(b.y1, c.y1)};
    }
    panels.push_back(b);
  }
  // Panels along the top have room below them, or a crowded corner may do
  // better moving a button sideways: each is tried before a smaller size.
  for (float tried = k; tried > 1; tried -= 0.05f)
  for (const bool down : {true, false}) {
    std::vector<RectArea::Box> boxes = rest;
    std::vector<std::size_t> buttons;
    for (std::size_t i = 0; i < controls_.size(); ++i) {
      if (!controls_[i].button) continue;
      const Place& p = controls_[i].rest;
      // The point the button grows from, on the canvas. With a width of 1000 and anchors at 1, a
      // button at 880..980 tried at 1.5 becomes 820..970: its width goes from 100 to 150 and its
      // distance from the edge from 20 to 30.
      const float ax = (p.anchorMinX + p.anchorMaxX) / 2 * w, ay = (p.anchorMinY + p.anchorMaxY) / 2 * h;
      RectArea::Box& b = boxes[i];
      b = {ax + (b.x0 - ax) * tried, ay + (b.y0 - ay) * tried, ax + (b.x1 - ax) * tried, ay + (b.y1 - ay) * tried};
      onScreen(b, w, top);
      buttons.push_back(i);
    }
    bool apart = false;
    // Pushing one pair apart may drive a button into a third, so passes repeat until one finds
    // nothing to move. Only such a pass leaves `apart` true; after 200 rounds without one, this
    // attempt is given up.
    for (int round = 0; round < 200 && !apart; ++round) {
      apart = true;
      // A panel a button already overlapped as placed is the player's choice.
      for (std::size_t i : buttons)
        for (const RectArea::Box& panel : panels)
          if (overlap(boxes[i], panel) && !overlap(rest[i], panel)) apart = false, offPanel(boxes[i], panel, w, top, down);
      for (std::size_t i = 0; i < buttons.size(); ++i)
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
          RectArea::Box &a = boxes[buttons[i]], &b = boxes[buttons[j]];
          if (!overlap(a, b)) continue;
          apart = false;
          // Half each way along the shallower overlap.
          const float px = std::min(a.x1 - b.x0, b.x1 - a.x0), py = std::min(a.y1 - b.y0, b.y1 - a.y0);
          // With a at 0..100 and b at 80..180 across, px is 20 and each moves 10.01, which leaves
          // them 0.02 apart. When both overlaps are equal they part vertically.
          const float d = std::min(px, py) / 2 + 0.01f;
          const float s = py <= px ? (a.y0 + a.y1 < b.y0 + b.y1 ? 1.0f : -1.0f) : (a.x0 + a.x1 < b.x0 + b.x1 ? 1.0f : -1.0f);
          if (py <= px) shift(a, 0, -s * d), shift(b, 0, s * d);
          else shift(a, -s * d, 0), shift(b, s * d, 0);
          onScreen(a, w, top), onScreen(b, w, top);
        }
    }
    if (apart) {
      applied = tried;
      return boxes;
    }
  }
  return rest;
}

// Turns the boxes from sizedBoxes back into offsets against each control's own anchors. It
// remembers the canvas and editing flag it used, which onFrame compares, and keeps in buttonSize_
// the size the buttons really got, which label fonts follow.
void TouchControls::placeAll() {
  const Canvas canvas = UiSystem::of(engine()).canvas();
  placedWidth_ = canvas.width, placedHeight_ = canvas.height, placedEditing_ = editing;
  // The editor moves the layout as placed: what it shows is what it checks.
  const float size = editing ? 1 : LookSettings::of(engine()).touchSize();
  const std::vector<RectArea::Box> boxes = sizedBoxes(size, canvas.width, canvas.height, buttonSize_);
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const Control& c = controls_[i];
    RectArea* r = c.object ? c.object->getComponent<RectArea>() : nullptr;
    if (!r) continue;
    Place p = c.rest;
    const RectArea::Box& b = boxes[i];
    p.offsetMinX = b.x0 - p.anchorMinX * canvas.width, p.offsetMaxX = b.x1 - p.anchorMaxX * canvas.width;
    p.offsetMinY = b.y0 - p.anchorMinY * canvas.height, p.offsetMaxY = b.y1 - p.anchorMaxY * canvas.height;
    (c.button ? p : c.rest).to(*r);
  }
}

// Starts from the scene's places, so a control with no usable entry falls back to them and unsaved
// moves are dropped. An entry reads "Fire:1 0 1 0 -120 20 -20 120;": the name, four anchors, four
// offsets. If a name occurs twice, the later valid entry wins.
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
    // Once one number fails, `read` stays false and the rest are not extracted.
    for (float* f : fields) read = read && (numbers >> *f) && std::isfinite(*f);
    // Nothing but white space may follow the eighth number.
    read = read && (numbers >> std::ws).eof();
    for (float a : {p.anchorMinX, p.anchorMinY, p.anchorMaxX, p.anchorMaxY}) read = read && a >= 0 && a <= 1;
    const RectArea::Box b = p.box(canvas.width, canvas.height);
    // The box must also have a positive width and height, so swapped edges are refused too.
    const bool fits = b.x0 >= 0 && b.y0 >= 0 && b.x1 <= canvas.width && b.y1 <= canvas.height && b.x0 < b.x1 && b.y0 < b.y1;
    if (!read || !fits) {
      engine().log().warning("engine store: " + std::string(kLayoutKey) + " entry \"" + entry + "\" " +
                             (read ? "is off this screen" : "cannot be read") + "; that control keeps its place");
      continue;
    }
    c->rest = p;
  }
  placeAll();
}

// Writes the rest places, not the grown boxes: the size setting is applied afresh after loading
// and never becomes part of the layout. The controls keep their current anchors; only the written
// copy is reanchored.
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

// Works from the recorded values, not the current ones, so it can run any number of times: an
// alpha of 0.6 at opacity 0.5 is 0.3 each time.
void TouchControls::applySettings() {
  const LookSettings& settings = LookSettings::of(engine());
  appliedRevision_ = settings.revision();
  const float size = settings.touchSize(), opacity = settings.touchOpacity();
  // Must come before the labels below, as it sets the buttonSize_ their fonts are scaled by.
  placeAll();
  for (const Sized& s : sized_)
    if (RectArea* r = s.object ? s.object->getComponent<RectArea>() : nullptr) s.rest.scaled(size).to(*r);
  for (const Faded& f : faded_) {
    SceneObject* o = f.object.get();
    if (!o) continue;
    if (Image* image = o->getComponent<Image>(); image && f.imageAlpha >= 0) image->colour.a = f.imageAlpha * opacity;
    if (TextLabel* label = o->getComponent<TextLabel>(); label && f.labelAlpha >= 0) {
      label->colour.a = f.labelAlpha * opacity;
      // Rounded to whole units and never below 1: 22 at 1.25 is 27.5 and becomes 28.
      label->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.fontSize) * buttonSize_)));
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

// A finger that is down is reported before touchControlsShown() is asked, so the answer can take
// it into account. Mouse pointers do not count as touch.
void TouchControls::onFrame() {
  const Canvas canvas = UiSystem::of(engine()).canvas();
  if (LookSettings::of(engine()).revision() != appliedRevision_ || editing != placedEditing_ ||
      canvas.width != placedWidth_ || canvas.height != placedHeight_)
    applySettings();
  PlayerControls& controls = PlayerControls::of(engine());
  for (const Pointer& p : Input::of(engine()).pointers())
    if (p.down && !p.isMouse()) controls.used(PlayerControls::Device::Touch);
  const bool wanted = editing || controls.touchControlsShown();
  if (wanted != shown) show(wanted);
}

// Switches the children, not this object, whose onFrame has to keep running to bring them back.
// Only children active at that moment are noted, so those the scene had hidden stay hidden.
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
  // Without this, a child the scene hides later would be switched on again by the next show.
  hidden_.clear();
}

}  // namespace vantor
