#pragma once
// The sounds a mission scene makes by itself, at the effects level
// DataCentre::SOUND like every other effect:
//
//   Ambience    a base's ambient loop (wind, insects, a ventilation's hum)
//               through the audio source on its own object; it follows the
//               level as the slider moves, and is silent while SOUND is 0.
//   MoverSound  the sound of something an AnimatorMover moves (a door's
//               slide), once each time the mover sets off for another pose.

#include "platform/anim/animator_mover.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"

namespace vantor {

class Ambience : public Component {
 public:
  ClipRef clip;       // scene-configured: the loop
  float volume = 1;   // scene-configured: at a SOUND of 1

  void onFrame() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(Ambience::clip)).field(VANTOR_FIELD(Ambience::volume)); }
};

class MoverSound : public Component {
 public:
  Ref<AnimatorMover> mover;  // the one on its own object when empty
  ClipRef clip;              // scene-configured
  float volume = 1;          // scene-configured: at a SOUND of 1

  void onEnable() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(MoverSound::mover)).field(VANTOR_FIELD(MoverSound::clip)).field(VANTOR_FIELD(MoverSound::volume));
  }

 private:
  bool known_ = false;  // a goal was seen: the first one is where the scene put the object
  Vec3 goalPosition_{};
  Vec3 goalRotation_{};
};

}  // namespace vantor
