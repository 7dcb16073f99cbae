/*
 * Turns the raw axes and keys into the control fields that other components read. Each frame the
 * fields are rewritten from the input backend first, and the taps gathered since the last frame
 * are laid over them, so a tap can add a press but never cancels a held key. TapButton and onFrame
 * share one bit mask: the first sets bits, the second takes and clears them all. Among the result
 * fields, lookXTotal and zoomPress carry over from frame to frame.
 */
#include "platform/shooter/player_input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "platform/engine/engine.h"

namespace vantor {

namespace {
// Unlike swipe, this limits the axis to -1..1. The finite test comes first because a NaN would
// pass through std::clamp.
float stick(const Input& in, std::string_view axis) {
  float v = in.getAxis(axis);
  return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}
float swipe(const Input& in, std::string_view axis) {
  float v = in.getAxis(axis);
  return std::isfinite(v) ? v : 0.0f;  // a broken backend value must not poison the totals
}
enum Tap : std::uint32_t {
  kFire = 1u << 0, kZoom = 1u << 1, kSelectNext = 1u << 2, kJump = 1u << 3, kCrouch = 1u << 4,
  kProne = 1u << 5, kUse = 1u << 6, kCamera = 1u << 7, kGrenade = 1u << 8, kReload = 1u << 9,
};
struct TapName {
  std::string_view name;
  std::uint32_t bit;
};
constexpr std::array<TapName, 10> kTapNames{{{"Fire", kFire}, {"Zoom", kZoom}, {"SelectNext", kSelectNext},
                                            {"Jump", kJump}, {"Crouch", kCrouch}, {"Prone", kProne},
                                            {"Use", kUse}, {"Camera", kCamera}, {"Grenade", kGrenade},
                                            {"Reload", kReload}}};
}  // namespace

// Only records the tap for the next onFrame. Several taps of one button before that frame set the
// same bit, so they merge into one press.
void PlayerInput::TapButton(const std::string& name) {
  for (const TapName& t : kTapNames)
    if (t.name == name) {
      taps_ |= t.bit;
      return;
    }
  engine().log().warning("PlayerInput on " + object().path() + ": no button named \"" + name + "\"");
}

int PlayerInput::keyFor(std::string_view name) const {
  struct Binding {
    std::string_view name;
    int key;
  };
  // Built on each call from the current fields, so a rebound key is returned at once.
  const Binding bindings[] = {{"Fire", fireKey},     {"Zoom", zoomKey},         {"SelectNext", selectNextKey},
                              {"Jump", jumpKey},     {"Crouch", crouchKey},     {"Prone", proneKey},
                              {"Sprint", sprintKey}, {"LeanLeft", leanLeftKey}, {"LeanRight", leanRightKey},
                              {"Use", useKey},       {"Camera", cameraKey},     {"Grenade", grenadeKey},
                              {"Reload", reloadKey}};
  for (const Binding& b : bindings)
    if (b.name == name) return b.key;
  return -1;
}

void PlayerInput::onFrame() {
  const Input& in = Input::of(engine());
  auto keys = [&in](int plus, int minus) {
    return static_cast<float>(in.getKey(plus)) - static_cast<float>(in.getKey(minus));
  };
  // Opposite keys cancel out. The sum needs its own clamp: stick 0.6 plus the right key gives 1.6,
  // cut to 1.
  moveX = std::clamp(stick(in, "Horizontal") + keys(rightKey, leftKey), -1.0f, 1.0f);
  moveY = std::clamp(stick(in, "Vertical") + keys(forwardKey, backKey), -1.0f, 1.0f);
  lookX = swipe(in, "Mouse X");
  lookY = swipe(in, "Mouse Y");
  lookXTotal += lookX;

  fireHold = in.getKey(fireKey);
  firePress = in.getKeyDown(fireKey);
  zoomHold = in.getKey(zoomKey);
  if (in.getKeyDown(zoomKey)) zoomPress = true;  // stays set until consumed
  selectNextPress = in.getKeyDown(selectNextKey);
  jumpPress = in.getKeyDown(jumpKey);
  jumpHold = in.getKey(jumpKey);
  crouchPress = in.getKeyDown(crouchKey);
  pronePress = in.getKeyDown(proneKey);
  sprintHold = in.getKey(sprintKey);
  leanLeftHold = in.getKey(leanLeftKey);
  leanRightHold = in.getKey(leanRightKey);
  usePress = in.getKeyDown(useKey);
  cameraPress = in.getKeyDown(cameraKey);
  cameraHold = in.getKey(cameraKey);
  grenadePress = in.getKeyDown(grenadeKey);
  grenadeHold = in.getKey(grenadeKey);
  reloadPress = in.getKeyDown(reloadKey);
  selectWeapon = -1;
  // When several number keys go down in one frame the highest wins: '2' and '5' together give
  // entry 4.
  for (int entry = 0; entry < 6; ++entry)
    if (in.getKeyDown('1' + entry)) selectWeapon = entry;

  // Applied after the key reads above, whose plain assignments would otherwise wipe the taps.
  std::uint32_t taps = taps_;
  taps_ = 0;
  auto tapped = [taps](std::uint32_t bit) { return (taps & bit) != 0; };
  // The hold flag is set too, so a reader that tests only the hold sees the tap; the next frame's
  // key read overwrites it.
  if (tapped(kFire)) firePress = fireHold = true;
  if (tapped(kZoom)) zoomPress = zoomHold = true;
  if (tapped(kSelectNext)) selectNextPress = true;
  if (tapped(kJump)) jumpPress = jumpHold = true;
  if (tapped(kCrouch)) crouchPress = true;
  if (tapped(kProne)) pronePress = true;
  if (tapped(kUse)) usePress = true;
  if (tapped(kCamera)) cameraPress = cameraHold = true;
  if (tapped(kGrenade)) grenadePress = grenadeHold = true;
  if (tapped(kReload)) reloadPress = true;
}

}  // namespace vantor
