#pragma once
// A trigger volume that tells an animator whether an agent on its way
// somewhere is in it: the bool `parameter` of `animator` is true while at
// least one navigation agent with a path (not stopped) is inside. Beside a
// door's own trigger animations it opens the door for soldiers as well as
// for the player. A soldier who only stands nearby does not hold it open,
// unless he stands at the door or in its doorway (within half a unit of the
// place of the navigation blocker beside the animator): a door does not shut
// on anyone, nor in the face of a soldier who stopped right at it.
//
//   { "type": "AgentSensor", "animator": "Doors/Blast Door/Leaf", "parameter": "AgentNear" }

#include <string>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class Animator;
class Collider;
class NavAgent;

class AgentSensor : public Component {
 public:
  /// A stopped agent this near the door's leaf (beyond its own radius) keeps it open.
  static constexpr float kAtTheDoor = 0.5f;

  Ref<Animator> animator;
  std::string parameter = "AgentNear";

  /// Agents inside now that keep the door open: on their way somewhere, or at the door.
  int holdingOpen() const;

  void onEnable() override;
  void onFrame() override;
  void onDisable() override;
  void onTriggerEnter(Collider& other) override;
  void onTriggerExit(Collider& other) override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AgentSensor::animator)).field(VANTOR_FIELD(AgentSensor::parameter));
  }

 private:
  void tell(bool near);

  struct Inside {
    Ref<Collider> collider;
    Ref<NavAgent> agent;
  };
  std::vector<Inside> inside_;
  bool told_ = false;
};

}  // namespace vantor
