#include "platform/controls/touch_controls.h"

#include <cmath>

#include "platform/controls/look_settings.h"
#include "platform/controls/player_controls.h"
#include "platform/controls/touch_button.h"
#include "platform/controls/touch_stick.h"
#include "platform/input/input.h"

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

void TouchControls::onStart() {
  record();
  applySettings();
}

void TouchControls::record() {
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
    if (o.getComponent<TouchButton>()) size(&o);
    if (TouchStick* stick = o.getComponent<TouchStick>()) {
      size(stick->stickBase.get());
      size(stick->stickKnob.get());
      sticks_.push_back({stick, stick->radius, stick->sprintColour});
    }
    fade(fade, o);
  }
}

void TouchControls::applySettings() {
  const LookSettings& settings = LookSettings::of(engine());
  appliedRevision_ = settings.revision();
  const float size = settings.touchSize(), opacity = settings.touchOpacity();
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
  if (controls.touchControlsShown() != shown) show(!shown);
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
