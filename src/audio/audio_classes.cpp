#include "audio/audio_classes.h"

#include "audio/my_music.h"
#include "audio/sound_manager.h"

namespace vantor {

void registerAudioClasses(ClassRegistry& registry) {
  registry.add<SoundManager>();
  registry.add<MyMusic>();
}

}  // namespace vantor
