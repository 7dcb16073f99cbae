/*
 * Holds a patrol's ordered points and looks them up by object or by index.
 */
#include "platform/shooter/waypoints.h"

namespace vantor {

void WaypointGroup::onCreate() {
  if (!wayPoints.empty()) return;
  for (Transform* child : transform().children()) wayPoints.emplace_back(&child->object());
}

int WaypointGroup::indexOf(const SceneObject* waypoint) const {
  // Without this test a null argument would match the first empty entry and return its index.
  if (!waypoint) return -1;
  for (int i = 0; i < count(); ++i)
    if (wayPoints[static_cast<std::size_t>(i)].get() == waypoint) return i;
  return -1;
}

SceneObject* WaypointGroup::waypoint(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return wayPoints[static_cast<std::size_t>(index)].get();
}

}  // namespace vantor
