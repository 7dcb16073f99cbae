/*
 * Each frame picks the clip for the active scene, then disables the source or keeps it playing, so
 * scene changes, pauses and the music level are all noticed by polling.
 */
#include "audio/my_music.h"

#include "progress/data_centre.h"

namespace vantor {

void MyMusic::onStart() { object().transform().root().object().keepAcrossLoads(); }

void MyMusic::onFrame() {
  currentSceneName = engine().activeSceneName();
  AudioSource* source = object().getComponent<AudioSource>();
  if (!source) return;

  if (currentSceneName == "MainMenu")
    source->setClip(mainMenuMusic);
  else if (currentSceneName == "Jungle_Scene")
    source->setClip(gamePlayMusic);
  else
    for (const SceneMusic& m : sceneMusic)
      if (m.scene == currentSceneName && m.clip) {
        // An entry without a clip is passed over, so a later one for the scene can match.
        source->setClip(m.clip);
        break;
      }

  // A level below 0 (a hand-edited preferences file) counts as off.
  if (engine().timeScale() == 0 || DataCentre::MUSIC <= 0) {
    source->setEnabled(false);
    return;
  }
  source->setEnabled(true);
  if (!source->isPlaying()) {
    source->volume = DataCentre::MUSIC;
    source->play();
  }
}

}  // namespace vantor
