#include "platform/controls/gamepad.h"

#include <algorithm>
#include <cmath>

#include "platform/controls/look_settings.h"
#include "platform/controls/player_controls.h"
#include "platform/engine/math_functions.h"
#include "platform/shooter/player_input.h"

namespace vantor {

namespace {

// The input component's button of each pad button; nullptr: the back key.
constexpr const char* kButtonNames[] = {"Jump",   "Crouch",   "Reload", "SelectNext", nullptr,  nullptr,     "Sprint",
                                        "Camera", "Grenade", "Use",    nullptr,      "Prone", "LeanLeft", "LeanRight"};
static_assert(std::size(kButtonNames) == static_cast<std::size_t>(PadButton::Count));
constexpr int kFireSlot = static_cast<int>(PadButton::Count), kZoomSlot = kFireSlot + 1;

// Past the dead zone the push grows from 0, and is never more than 1.
Vec2 shaped(float x, float y, float deadZone) {
  float m = math::hypot(x, y);
  if (!(m > deadZone)) return {};
  float k = std::min((m - deadZone) / (1 - deadZone), 1.0f) / m;
  return {x * k, y * k};
}

}  // namespace

Gamepad::Pad* Gamepad::find(int id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void Gamepad::connect(int id) {
  if (playing() == id) return;
  releaseAll();  // the pad that played hands over
  Pad pad{id};
  if (Pad* known = find(id)) pad = *known;  // announced again: it keeps what it holds
  std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
  pads_.push_back(pad);
}

void Gamepad::disconnect(int id) {
  if (!find(id)) return;
  if (playing() == id) releaseAll();
  std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
}

void Gamepad::setAxis(int id, PadAxis axis, float value) {
  if (Pad* p = find(id)) p->axes[static_cast<std::size_t>(axis)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Gamepad::setButton(int id, PadButton button, bool down) {
  if (Pad* p = find(id)) p->buttons[static_cast<std::size_t>(button)] = down;
}

void Gamepad::press(int slot, const char* name, bool down) {
  int& held = heldKeys_[static_cast<std::size_t>(slot)];
  PlayerControls& controls = PlayerControls::of(engine_);
  if (down && held == 0) {
    int key = Key::Escape;
    if (name) {
      const PlayerInput* in = engine_.findFirst<PlayerInput>();
      key = in ? in->keyFor(name) : -1;
    }
    if (key < 0) return;
    held = key;
    controls.holdKey(key);
    controls.used(PlayerControls::Device::Gamepad);
  } else if (!down && held != 0) {
    controls.releaseKey(held);
    held = 0;
  }
}

void Gamepad::releaseAll() {
  for (int slot = 0; slot < kSlots; ++slot) press(slot, nullptr, false);
  if (moveSent_ != Vec2{}) {
    Input& input = Input::of(engine_);
    input.setAxis("Horizontal", 0);
    input.setAxis("Vertical", 0);
    moveSent_ = {};
  }
}

void Gamepad::run() {
  if (pads_.empty()) return;
  const Pad& pad = pads_.back();
  Input& input = Input::of(engine_);
  auto axis = [&pad](PadAxis a) { return pad.axes[static_cast<std::size_t>(a)]; };
  // The left stick holds the movement axes; it writes them only when it
  // changes, so the arrow keys still move the player while it rests.
  Vec2 move = shaped(axis(PadAxis::LeftX), axis(PadAxis::LeftY), deadZone);
  if (move != moveSent_) {
    input.setAxis("Horizontal", move.x);
    input.setAxis("Vertical", move.y);
    moveSent_ = move;
    if (move != Vec2{}) PlayerControls::of(engine_).used(PlayerControls::Device::Gamepad);
  }
  // The right stick turns the view at a rate, over the last frame's real time.
  if (Vec2 turn = shaped(axis(PadAxis::RightX), axis(PadAxis::RightY), deadZone); turn != Vec2{}) {
    float dt = engine_.unscaledDeltaTime() > 0 ? engine_.unscaledDeltaTime() : 1.0f / 60;
    Vec2 look = LookSettings::of(engine_).apply({turn.x * lookSpeed * dt, turn.y * lookSpeed * dt});
    input.addAxisDelta("Mouse X", look.x);
    input.addAxisDelta("Mouse Y", look.y);
    PlayerControls::of(engine_).used(PlayerControls::Device::Gamepad);
  }
  // Triggers: pulled past half way; let go below 0.4, so a trembling finger does not flicker.
  auto trigger = [&](int slot, PadAxis a, const char* name) {
    bool held = heldKeys_[static_cast<std::size_t>(slot)] != 0;
    float v = axis(a);
    if (!held && v > 0.5f) press(slot, name, true);
    if (held && v < 0.4f) press(slot, name, false);
  };
  trigger(kFireSlot, PadAxis::RightTrigger, "Fire");
  trigger(kZoomSlot, PadAxis::LeftTrigger, "Zoom");
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
    if (b != static_cast<int>(PadButton::DpadUp)) press(b, kButtonNames[b], pad.buttons[static_cast<std::size_t>(b)]);
}

}  // namespace vantor
