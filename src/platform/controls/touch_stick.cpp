/*
 * Turns one thumb's drag into two input axes and a held sprint key. A press records where the
 * images rest and moves the base under the thumb; the press and each later move go through push,
 * which sets axes, knob and sprint together. Lifting or disabling ends in letGo, which undoes all
 * of it.
 */
#include "platform/controls/touch_stick.h"

#include <cmath>

#include "platform/controls/player_controls.h"
#include "platform/engine/math_functions.h"
#include "platform/shooter/player_input.h"
#include "platform/ui/ui_system.h"

namespace vantor {

TouchStick::Offsets TouchStick::offsetsOf(const Ref<SceneObject>& o) {
  const RectArea* r = o ? o->getComponent<RectArea>() : nullptr;
  return r ? Offsets{r->offsetMinX, r->offsetMinY, r->offsetMaxX, r->offsetMaxY} : Offsets{};
}

void TouchStick::setOffsets(const Ref<SceneObject>& o, Offsets f, Vec2 shift) {
  RectArea* r = o ? o->getComponent<RectArea>() : nullptr;
  if (!r) return;
  r->offsetMinX = f.minX + shift.x;
  r->offsetMaxX = f.maxX + shift.x;
  r->offsetMinY = f.minY + shift.y;
  r->offsetMaxY = f.maxY + shift.y;
}

bool TouchStick::onPointerDown(const PointerEvent& e) {
  if (held) return false;  // one thumb steers
  held = true;
  baseRest_ = offsetsOf(stickBase);  // where they rest, to go back to
  knobRest_ = offsetsOf(stickKnob);
  pointer_ = e.pointer;
  centre_ = e.position;
  // The base comes to the thumb.
  if (const RectArea* base = stickBase ? stickBase->getComponent<RectArea>() : nullptr) {
    const Canvas canvas = UiSystem::of(engine()).canvas();
    RectArea::Box box = base->screenBox(canvas.width, canvas.height);
    Vec2 at{e.position.x / canvas.scale, e.position.y / canvas.scale};
    // The box was measured at rest, so the shift from its centre is added to the rest offsets.
    setOffsets(stickBase, baseRest_, {at.x - box.centre().x, at.y - box.centre().y});
  }
  push(e.position);
  return true;
}

void TouchStick::onPointerMove(const PointerEvent& e) {
  if (e.pointer == pointer_) push(e.position);
}

void TouchStick::onPointerUp(const PointerEvent& e) {
  if (e.pointer == pointer_) letGo();
}

void TouchStick::onDisable() {
  // Without a press the rest offsets may be unset or stale, and letGo would write them to the
  // images.
  if (held) letGo();
}

void TouchStick::push(Vec2 thumb) {
  float scale = UiSystem::of(engine()).canvas().scale;
  Vec2 d{(thumb.x - centre_.x) / scale, (thumb.y - centre_.y) / scale};  // reference pixels
  float reach = math::hypot(d.x, d.y);
  float r = radius > 0 ? radius : 1;
  float amount = std::min(reach / r, 1.0f);
  // Past the dead zone the push grows from 0, so a small twitch never walks.
  float strength = amount <= deadZone ? 0.0f : (amount - deadZone) / (1 - deadZone);
  // With radius 80 and dead zone 0.12, a thumb 40 out gives amount 0.5 and strength 0.38 / 0.88,
  // about 0.43.
  value = reach > 0 ? Vec2{d.x / reach * strength, d.y / reach * strength} : Vec2{};
  Input& input = Input::of(engine());
  input.setAxis(horizontalAxis, value.x);
  input.setAxis(verticalAxis, value.y);
  float shown = std::min(reach, r);
  Vec2 knob = reach > 0 ? Vec2{d.x / reach * shown, d.y / reach * shown} : Vec2{};
  setOffsets(stickKnob, knobRest_, knob);
  setSprint(sprintBeyond > 0 && reach > sprintBeyond * r && d.y > 0.7f * reach);
}

void TouchStick::letGo() {
  held = false;
  pointer_ = -1;
  value = {};
  Input& input = Input::of(engine());
  input.setAxis(horizontalAxis, 0);
  input.setAxis(verticalAxis, 0);
  setOffsets(stickBase, baseRest_, {});
  setOffsets(stickKnob, knobRest_, {});
  setSprint(false);
}

void TouchStick::setSprint(bool on) {
  // Acting on changes alone pairs each hold with one release and keeps baseColour_ from being
  // overwritten with the sprint colour.
  if (on == sprinting) return;
  sprinting = on;
  if (Image* ring = stickBase ? stickBase->getComponent<Image>() : nullptr) {
    if (on) baseColour_ = ring->colour;
    ring->colour = on ? sprintColour : baseColour_;
  }
  PlayerControls& controls = PlayerControls::of(engine());
  if (on) {
    const PlayerInput* in = engine().findFirst<PlayerInput>();
    // The key is remembered so that the release names the one that was held, even if the binding
    // changes meanwhile.
    sprintKey_ = in ? in->keyFor("Sprint") : -1;
    controls.holdKey(sprintKey_);
  } else {
    controls.releaseKey(sprintKey_);
  }
}

}  // namespace vantor
