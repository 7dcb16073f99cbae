#pragma once
// Waypoint groups: the ordered list of points that an NPC patrols.
//
// The scene lists the waypoint objects in `wayPoints`; a group whose list is
// empty when it is created takes its own children, in order. An entry may be
// empty (a waypoint that was never set or was destroyed): asking for it
// gives nullptr, and the patrol treats it as missing.

#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class WaypointGroup : public Component {
 public:
  std::vector<Ref<SceneObject>> wayPoints;  // in patrol order, index 0 first

  /// Number of entries, empty ones included.
  int count() const { return static_cast<int>(wayPoints.size()); }
  /// Index of `waypoint` in the list (counted from 0), or -1.
  int indexOf(const SceneObject* waypoint) const;
  /// The waypoint at `index` (counted from 0); nullptr outside the list or
  /// for an empty entry.
  SceneObject* waypoint(int index) const;

  void onCreate() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(WaypointGroup::wayPoints)); }
};

}  // namespace vantor
