#pragma once
// Small behaviours that designers put on scene objects to put them back in
// place, move, spin or remove them. Nothing calls them; each acts when its
// object becomes active or once per frame. The resetters act on every
// activation, so a pooled object that is switched off and reused starts over.

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

/// Puts the object at startingPosition each time it becomes active.
class PositionReseter : public Component {
 public:
  Vec3 startingPosition;
  bool LocalTransform = true;  // relative to the parent; clear: in world space

  void onEnable() override;
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(PositionReseter::startingPosition))
        .field(VANTOR_FIELD(PositionReseter::LocalTransform));
  }
};

/// Turns the object to startingRotation (Euler degrees) each time it becomes active.
class RotationRester : public Component {
 public:
  Vec3 startingRotation;
  bool LocalTransform = true;  // relative to the parent; clear: in world space

  void onEnable() override;
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(RotationRester::startingRotation))
        .field(VANTOR_FIELD(RotationRester::LocalTransform));
  }
};

/// Sets the object's local scale to startingScale each time it becomes active.
class ScaleReseter : public Component {
 public:
  Vec3 startingScale;

  void onEnable() override;
  static void describe(auto& c) { c.field(VANTOR_FIELD(ScaleReseter::startingScale)); }
};

/// Removes its object Life seconds (game time) after each activation while autoDestroy is set.
class SelfDestroy : public Component {
 public:
  bool autoDestroy = true;
  float Life = 0;  // seconds; 0 removes the object at the end of the frame it became active in

  void onEnable() override;
  static void describe(auto& c) { c.field(VANTOR_FIELD(SelfDestroy::autoDestroy)).field(VANTOR_FIELD(SelfDestroy::Life)); }
};

/// Starts at StartingPoint on each activation, then every frame covers the
/// fraction clamp(duration × frame time, 0, 1) of the way left to TargetPoint
/// (local positions): an exponential approach that never overshoots, where
/// `duration` is really a rate (larger is faster).
class SimpleMoveTo : public Component {
 public:
  Vec3 StartingPoint;
  Vec3 TargetPoint;
  float duration = 0;

  void onEnable() override;
  void onFrame() override;
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(SimpleMoveTo::StartingPoint))
        .field(VANTOR_FIELD(SimpleMoveTo::TargetPoint))
        .field(VANTOR_FIELD(SimpleMoveTo::duration));
  }
};

/// Turns the object by `rotation` (Euler degrees) about its own axes every
/// frame; the step is per frame, not per second.
class SimpleRotateBy : public Component {
 public:
  Vec3 rotation;

  void onFrame() override;
  static void describe(auto& c) { c.field(VANTOR_FIELD(SimpleRotateBy::rotation)); }
};

}  // namespace vantor
