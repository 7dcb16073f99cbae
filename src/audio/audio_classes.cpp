/*
 * Adds four audio components to the class registry, so that scene files can name them.
 */
#include "audio/audio_classes.h"

#include "audio/my_music.h"
#include "audio/scene_sounds.h"
#include "audio/sound_manager.h"

namespace vantor {

void registerAudioClasses(ClassRegistry& registry) {
  registry.add<SoundManager>();
  registry.add<MyMusic>();
  registry.add<Ambience>();
  registry.add<MoverSound>();
}

}  // namespace vantor
