#pragma once
// Moves an object to the pose its animator's state names: a door whose
// animator goes to "Open" slides (or swings) to its open pose and back when
// the state returns to "Closed". The pose is local to the object's parent,
// and the move runs at a fixed speed on the game clock, so it stops with the
// game.
//
//   { "type": "AnimatorMover", "speed": 2.5,
//     "poses": [ { "state": "Closed", "position": [0, 1.5, 0] },
//                { "state": "Open", "position": [1.6, 1.5, 0] } ] }

#include <string>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class Animator;

/// The local pose that belongs to one animator state.
struct StatePose {
  std::string state;
  Vec3 position{};
  Vec3 rotation{};  // Euler degrees

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(StatePose::state)).field(VANTOR_FIELD(StatePose::position)).field(VANTOR_FIELD(StatePose::rotation));
  }
};

class AnimatorMover : public Component {
 public:
  Ref<Animator> animator;        // the animator on its own object when empty
  std::vector<StatePose> poses;  // a state without a pose leaves the object where it is
  float speed = 2;               // units per second
  float turnSpeed = 180;         // degrees per second

  /// The pose of the animator's current state, or nullptr.
  const StatePose* currentPose() const;

  void onEnable() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(AnimatorMover::animator))
        .field(VANTOR_FIELD(AnimatorMover::poses))
        .field(VANTOR_FIELD(AnimatorMover::speed))
        .field(VANTOR_FIELD(AnimatorMover::turnSpeed));
  }
};

}  // namespace vantor
