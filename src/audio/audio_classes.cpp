/*
 * Ties the two audio component types to the names scene files use.
 */
#include "audio/audio_classes.h"

#include "audio/my_music.h"
#include "audio/sound_manager.h"

namespace vantor {

void registerAudioClasses(ClassRegistry& registry) {
  registry.add<SoundManager>("SoundManager");
  registry.add<MyMusic>("MyMusic");
}

}  // namespace vantor
