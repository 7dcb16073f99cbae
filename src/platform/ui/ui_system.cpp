/*
 * Turns the frame's pointer events into button clicks, slider changes and pointer handler calls. A
 * press looks for the topmost rectangle that takes pointers, finds the widget on it or above it in
 * the hierarchy, and records the outcome in presses_. Later moves and the release go to the
 * recorded owner, wherever the pointer is by then. run() drives this and must begin by dropping
 * the presses that ended in the previous run. The hit queries and tapOn use the same lookup, so
 * their answers agree with what a press would meet first.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/adsdk/ad_simulator.h"

namespace vantor {

namespace {
// What presses go to: a button, a slider or a pointer handler.
bool isWidget(const Component& c) {
  return dynamic_cast<const Button*>(&c) || dynamic_cast<const Slider*>(&c) || dynamic_cast<const PointerHandler*>(&c);
}
}  // namespace

// Looks at this object's own components only. A button or slider counts even when it is not
// interactable, so it still covers what lies under it, and an image with blocksPointer off does
// not undo a widget beside it.
bool UiSystem::takesPointers(const RectArea& r) {
  if (r.blocksPointer) return true;
  const SceneObject& o = r.object();
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* img = dynamic_cast<const Image*>(c.get())) {
      if (img->blocksPointer) return true;
    } else if (isWidget(*c)) {
      return true;
    }
  }
  return false;
}

// It lives as long as the engine, so the Input's link to it never dangles.
UiSystem::UiSystem(Engine& engine) : engine_(engine) { Input::of(engine).setTapTargets(this); }

std::optional<TapTargets::Tap> UiSystem::tapOn(const SceneObject& o) const {
  const RectArea* rect = o.getComponent<RectArea>();
  if (!rect || !rect->enabled()) return std::nullopt;
  Tap tap{canvas().box(*rect).centre(), {}};
  const Hit hit = hitAt(tap.point);
  // An image inside a button may be the topmost rectangle and still lead to the same widget, which
  // does not count as covered. The null check keeps two plain panels, both without a widget, from
  // passing as a match.
  if (hit.rect != rect && (!hit.taker || hit.taker != widgetFor(*rect)))
    tap.coveredBy = hit.rect ? "'" + hit.rect->object().path() + "'" : std::string("no UI");
  return tap;
}

// Climbs from the rectangle towards the root and returns the nearest enabled widget, so a press on
// a picture inside a button reaches the button. Null means a plain panel.
Component* UiSystem::widgetFor(const RectArea& r) {
  for (const Transform* t = &r.transform(); t; t = t->parent())
    for (auto& c : t->object().components())
      if (c->enabled() && isWidget(*c)) return c.get();
  return nullptr;
}

Canvas UiSystem::canvas() const {
  const Input* in = engine_.findSystem<Input>();
  return Canvas::forScreen(in ? in->screenSize() : Vec2{kReferenceWidth, kReferenceHeight});
}

std::optional<RectArea::Box> UiSystem::boxOf(const Component& widget) const {
  if (const RectArea* r = widget.object().getComponent<RectArea>()) return canvas().box(*r);
  return std::nullopt;
}

float UiSystem::sliderValueAt(const Slider& s, float x) const {
  auto box = boxOf(s);
  // An empty box would divide by zero below, so the slider keeps its value. Otherwise the position
  // maps linearly: a box from x 100 to 300 with values 0 to 10 gives 2.5 at x 150, and positions
  // beyond an edge give that end's value.
  if (!box || box->x1 <= box->x0) return s.value;
  return s.minValue + clamp01((x - box->x0) / (box->x1 - box->x0)) * (s.maxValue - s.minValue);
}

std::vector<RectArea*> UiSystem::targetsAt(Vec2 p) const {
  const Canvas c = canvas();
  std::vector<RectArea*> out;
  forEachUiObject(engine_, [&](SceneObject& o) {
    RectArea* r = o.getComponent<RectArea>();
    if (r && r->enabled() && takesPointers(*r) && c.box(*r).contains(p)) out.push_back(r);
    // Returning true keeps the walk going: the topmost match comes last in draw order, so stopping
    // at the first would find the bottom one.
    return true;
  });
  std::reverse(out.begin(), out.end());  // topmost first
  return out;
}

UiSystem::Hit UiSystem::hitAt(Vec2 p) const {
  auto targets = targetsAt(p);
  if (targets.empty()) return {};
  return {targets.front(), widgetFor(*targets.front())};
}

UiSystem::Hit UiSystem::over(int pointer) const {
  const Pointer* p = Input::of(engine_).pointer(pointer);
  return p ? hitAt(p->position) : Hit{};
}

UiSystem::Press* UiSystem::pressOf(int pointer) {
  for (Press& p : presses_)
    if (p.pointer == pointer) return &p;
  return nullptr;
}

const UiSystem::Press* UiSystem::pressOf(int pointer) const {
  return const_cast<UiSystem*>(this)->pressOf(pointer);
}

Component* UiSystem::ownerOf(int pointer) const {
  const Press* p = pressOf(pointer);
  return p ? p->owner.get() : nullptr;
}

// Can be true while ownerOf() is null, as after a press on a plain panel or on a button that is
// not interactable.
bool UiSystem::isOnUi(int pointer) const {
  const Press* p = pressOf(pointer);
  return p && p->onUi;
}

std::vector<int> UiSystem::pointersOf(const Component& owner) const {
  std::vector<int> out;
  for (const Press& p : presses_)
    if (p.owner.get() == &owner) out.push_back(p.pointer);
  return out;
}

void UiSystem::run() {
  // Lifted presses are kept until here, so after a release ownerOf() and isOnUi() still answer for
  // that pointer until the next run.
  std::erase_if(presses_, [](const Press& p) { return p.lifted; });
  // The full-screen ad's overlay lies over the screen: a finger or the mouse
  // that lifts on its close (or skip) button closes it, as a viewer's tap.
  if (AdSimulator* ads = engine_.findSystem<AdSimulator>(); ads && ads->fullScreenAd()) {
    const RectArea::Box close = fullScreenAdCloseBox(canvas());
    for (const PointerEvent& e : Input::of(engine_).pointerEvents())
      if (e.kind == PointerEvent::Kind::Up && close.contains(e.position)) {
        ads->closeFullScreenAd();
        break;
      }
  }
  // Tested after the ad step, so the close button works even while the game is held. The frame's
  // events then reach no widget.
  if (engine_.gameHeld()) return cancelPresses();
  for (const PointerEvent& e : Input::of(engine_).pointerEvents()) {
    switch (e.kind) {
      case PointerEvent::Kind::Down: press(e); break;
      case PointerEvent::Kind::Move: move(e); break;
      case PointerEvent::Kind::Up: release(e); break;
    }
  }
}

// Ends the presses as if the pointers had lifted at their last known positions, so a handler can
// let go. Buttons get no click. Later moves of a finger still down find no live press and do
// nothing.
void UiSystem::cancelPresses() {
  for (Press& p : presses_) {
    p.lifted = true;
    Component* owner = p.owner.get();
    if (auto* h = dynamic_cast<PointerHandler*>(owner); h && owner->isActiveAndEnabled())
      h->onPointerUp({PointerEvent::Kind::Up, p.pointer, p.position, {}});
  }
}

void UiSystem::press(const PointerEvent& e) {
  // A pointer that lifted and lands again within one frame starts afresh.
  std::erase_if(presses_, [&](const Press& p) { return p.pointer == e.pointer; });
  Press taken{e.pointer, {}, e.position, false, false};
  // One handler can be reached through several child rectangles at the same point; remembering its
  // refusal means it is asked once per press.
  std::vector<const PointerHandler*> declined;
  for (RectArea* r : targetsAt(e.position)) {
    if (!r->isActiveAndEnabled()) continue;  // an earlier handler hid it
    Component* taker = widgetFor(*r);
    if (auto* h = dynamic_cast<PointerHandler*>(taker)) {
      if (std::find(declined.begin(), declined.end(), h) != declined.end()) continue;
      if (h->onPointerDown(e)) {
        taken.owner = taker;
        taken.onUi = true;
        break;
      }
      declined.push_back(h);  // the press goes on to what lies under it
      continue;
    }
    // From here the press is stopped by UI, even if no owner is set because the widget is not
    // interactable or there is none.
    taken.onUi = true;
    if (auto* b = dynamic_cast<Button*>(taker); b && b->interactable) {
      taken.owner = b;
    } else if (auto* s = dynamic_cast<Slider*>(taker); s && s->interactable) {
      taken.owner = s;
      s->SetValue(sliderValueAt(*s, e.position.x));
    }
    break;  // a widget, or a panel that covers what lies under it
  }
  // Recorded even when nothing was hit, with onUi false. As this comes last, code called during
  // onPointerDown or SetValue does not yet find this press.
  presses_.push_back(taken);
}

void UiSystem::move(const PointerEvent& e) {
  Press* p = pressOf(e.pointer);
  if (p) p->position = e.position;
  // An inactive owner misses the move but keeps the pointer, so it hears later moves if it becomes
  // active again before the lift.
  Component* owner = p && !p->lifted ? p->owner.get() : nullptr;
  if (!owner || !owner->isActiveAndEnabled()) return;
  if (auto* s = dynamic_cast<Slider*>(owner)) {
    if (s->interactable) s->SetValue(sliderValueAt(*s, e.position.x));
  } else if (auto* h = dynamic_cast<PointerHandler*>(owner)) {
    h->onPointerMove(e);
  }
}

void UiSystem::release(const PointerEvent& e) {
  Press* p = pressOf(e.pointer);
  if (!p || p->lifted) return;
  // Set before any callback, so a second release of the same press is ignored, and the press ends
  // even when its owner is inactive.
  p->lifted = true;
  p->position = e.position;
  Component* owner = p->owner.get();
  if (!owner || !owner->isActiveAndEnabled()) return;
  if (auto* b = dynamic_cast<Button*>(owner)) {
    // A click when it lifts over the same button (handlers over it take presses, not releases).
    for (RectArea* r : targetsAt(e.position)) {
      Component* taker = widgetFor(*r);
      if (dynamic_cast<PointerHandler*>(taker)) continue;
      if (taker == b) b->Click();  // else another widget or a panel covers it there
      break;
    }
  } else if (auto* h = dynamic_cast<PointerHandler*>(owner)) {
    h->onPointerUp(e);
  }
}

}  // namespace vantor
