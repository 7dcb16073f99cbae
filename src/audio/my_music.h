#pragma once
// MyMusic: the background music, chosen by the active scene's name and played
// at the music level DataCentre::MUSIC through the audio source on its own
// scene object. It survives scene loads.
//
// It has no guard against a second player: it belongs in the start-up scene
// only, which is loaded once per run, so exactly one exists. The one way back
// to that scene, Culler's ReloadLevel, must stay unwired, or each use would
// add a further player.

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"

namespace vantor {

/// The music of one further scene.
struct SceneMusic {
  std::string scene;
  ClipRef clip;

  static void describe(auto& c) { c.field(VANTOR_FIELD(SceneMusic::scene)).field(VANTOR_FIELD(SceneMusic::clip)); }
};

class MyMusic : public Component {
 public:
  ClipRef mainMenuMusic;         // scene-configured: played in "MainMenu"
  ClipRef gamePlayMusic;         // scene-configured: played in "Jungle_Scene"
  // Scene-configured: the music of other scenes (each base its own). A scene
  // named in none of the three keeps whatever plays.
  std::vector<SceneMusic> sceneMusic;
  std::string currentSceneName;  // refreshed every frame

  void onStart() override;
  /// Picks the clip by scene; stops the music while the game is paused or
  /// MUSIC is 0; otherwise (re)starts it from the beginning at volume MUSIC
  /// whenever it is not playing, so a finished clip starts over next frame.
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(MyMusic::mainMenuMusic))
        .field(VANTOR_FIELD(MyMusic::gamePlayMusic))
        .field(VANTOR_FIELD(MyMusic::sceneMusic));
  }
};

}  // namespace vantor
