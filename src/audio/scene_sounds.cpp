/*
 * Ambience sets its clip and volume anew each frame and keeps the loop going, while MoverSound
 * compares the mover's current pose with the last one seen and plays a single shot when they
 * differ.
 */
#include "audio/scene_sounds.h"

#include <algorithm>

#include "progress/data_centre.h"

namespace vantor {

void Ambience::onFrame() {
  AudioSource* source = object().getComponent<AudioSource>();
  if (!source) return;
  source->setClip(clip);
  source->volume = volume * std::max(DataCentre::SOUND, 0.0f);
  if (DataCentre::SOUND <= 0) {
    source->stop();
  } else if (!source->isPlaying()) {
    source->loop = true;
    source->play();
  }
}

void MoverSound::onEnable() {
  if (!mover) mover = object().getComponent<AnimatorMover>();
  // After each enabling the first pose is only recorded, so switching the object on makes no
  // sound.
  known_ = false;
}

void MoverSound::onFrame() {
  const AnimatorMover* m = mover.get();
  const StatePose* pose = m ? m->currentPose() : nullptr;
  if (!pose) return;
  const bool moved = known_ && (pose->position != goalPosition_ || pose->rotation != goalRotation_);
  known_ = true;
  goalPosition_ = pose->position;
  goalRotation_ = pose->rotation;
  if (!moved || !clip) return;
  if (AudioSource* source = object().getComponent<AudioSource>()) source->playOneShot(clip, volume * DataCentre::SOUND);
}

}  // namespace vantor
