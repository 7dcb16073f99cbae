#pragma once
// World recenter: keeps coordinates small in big levels.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

/// Keeps numbers small in big levels: once the player strays farther than
/// `recenterDistance` from the origin horizontally, every root object moves
/// back by the player's offset, and `recenterTime` records when. The
/// navigation mesh stays where the scene load built it, so levels that use
/// it keep `recenterDistance` beyond their size.
class WorldRecenter : public Component {
 public:
  float recenterDistance = 1000;
  float recenterTime = -16;       // game time of the last recenter

  /// Moves the world so the player stands at the origin (horizontally).
  void Recenter();
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(WorldRecenter::recenterDistance));
    c.op(VANTOR_OP(WorldRecenter::Recenter));
  }
};

}  // namespace vantor
