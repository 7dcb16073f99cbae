#pragma once
// SettingsMenuController: the music and sound levels (MUSIC, SOUND, 0 to 1)
// on two sliders, and on/off button pairs for music and sound. Opening it
// puts the sliders at the saved levels and applies them to the screen's two
// audio sources. A silent level comes from a slider at 0: the on/off pairs
// only swap which of their buttons shows.
//
// The screen has two pages, chosen by two tabs: the general page (those
// levels, the difficulty and the quality) and the Controls page
// (ControlsPage), whose EDIT LAYOUT opens the touch layout editor in place
// of the panel. It opens on the general page.

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class Slider;

class SettingsMenuController : public IMenuController {
 public:
  /// The engine store's key for the music level (written, never read back).
  static constexpr const char* kMusicKey = "Music";
  /// The most recently created settings screen; nothing reads it.
  static inline SettingsMenuController* instance = nullptr;

  Ref<SceneObject> soundOnButton, soundOffButton, musicOnButton, musicOffButton;
  Ref<SceneObject> music;  // carries the music's audio source
  Ref<SceneObject> sound;  // carries an audio source for effects
  Ref<Slider> _musicSlider;
  Ref<Slider> _SoundSlider;
  Ref<SceneObject> generalPage, controlsPage;  // the two pages
  Ref<SceneObject> generalTab, controlsTab;    // their tabs; the open page's tab is lit
  Ref<SceneObject> box;           // the screen's panel, away while the layout editor is up
  Ref<SceneObject> layoutEditor;  // the touch layout editor's screen (it comes back to the panel itself)

  /// Opens the touch layout editor in place of the panel.
  void EditLayout();

  void ShowGeneral() { showPage(false); }
  void ShowControls() { showPage(true); }

  /// Sliders from the saved levels, and both sources set to them.
  void Sounds();
  void MusicSlider();
  void SoundSlider();
  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();

  void onCreate() override;
  void onEnable() override;
  ~SettingsMenuController() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    using S = SettingsMenuController;
    c.field(VANTOR_FIELD(S::soundOnButton))
        .field(VANTOR_FIELD(S::soundOffButton))
        .field(VANTOR_FIELD(S::musicOnButton))
        .field(VANTOR_FIELD(S::musicOffButton))
        .field(VANTOR_FIELD(S::music))
        .field(VANTOR_FIELD(S::sound))
        .field(VANTOR_FIELD(S::_musicSlider))
        .field(VANTOR_FIELD(S::_SoundSlider))
        .field(VANTOR_FIELD(S::generalPage))
        .field(VANTOR_FIELD(S::controlsPage))
        .field(VANTOR_FIELD(S::generalTab))
        .field(VANTOR_FIELD(S::controlsTab))
        .field(VANTOR_FIELD(S::box))
        .field(VANTOR_FIELD(S::layoutEditor));
    c.op(VANTOR_OP(S::Sounds))
        .op(VANTOR_OP(S::MusicSlider))
        .op(VANTOR_OP(S::SoundSlider))
        .op(VANTOR_OP(S::MusicOn))
        .op(VANTOR_OP(S::MusicOff))
        .op(VANTOR_OP(S::SoundOn))
        .op(VANTOR_OP(S::SoundOff))
        .op(VANTOR_OP(S::ShowGeneral))
        .op(VANTOR_OP(S::ShowControls))
        .op(VANTOR_OP(S::EditLayout));
  }

 private:
  void showPage(bool controls);
};

}  // namespace vantor
