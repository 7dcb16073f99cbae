#include "platform/shooter/player_input.h"

#include <algorithm>
#include <cmath>

namespace vantor {

namespace {
float stick(const Input& in, std::string_view axis) {
  float v = in.getAxis(axis);
  return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}
float swipe(const Input& in, std::string_view axis) {
  float v = in.getAxis(axis);
  return std::isfinite(v) ? v : 0.0f;  // a broken backend value must not poison the totals
}
}  // namespace

void PlayerInput::onFrame() {
  const Input& in = Input::of(engine());
  moveX = stick(in, "Horizontal");
  moveY = stick(in, "Vertical");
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
  grenadeHold = in.getKey(grenadeKey);
  reloadPress = in.getKeyDown(reloadKey);
}

}  // namespace vantor
