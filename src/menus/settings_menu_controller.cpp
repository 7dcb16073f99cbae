/*
 * Moves the music and sound levels between DataCentre, the two sliders and the screen's audio
 * sources. On opening, the levels flow from the saved data to the sliders and on to the sources.
 * When a slider's handler runs, the slider's value goes back into DataCentre and is saved.
 * Switching pages or opening the layout editor only toggles objects and recolours tabs.
 */
#include "menus/settings_menu_controller.h"

#include "menus/screen_helpers.h"
#include "platform/engine/process_state.h"
#include "platform/audio/audio_source.h"
#include "progress/data_centre.h"

namespace vantor {

namespace {

void setVolume(const Ref<SceneObject>& o, float volume) {
  SceneObject* p = o.get();
  if (AudioSource* s = p ? p->getComponent<AudioSource>() : nullptr) s->volume = volume;
}

float valueOf(const Ref<Slider>& slider) {
  Slider* s = slider.get();
  return s ? s->value : 0.0f;
}

void setSlider(const Ref<Slider>& slider, float v) {
  // Placing the slider is not a player's change: no save, no callbacks.
  if (Slider* s = slider.get()) s->setValueWithoutNotify(v);
}

}  // namespace

void SettingsMenuController::onCreate() {
  ProcessState::atReset([] { instance = nullptr; });
  instance = this;
}

SettingsMenuController::~SettingsMenuController() {
  // A newer screen may have taken over instance, and its pointer must survive the end of this one.
  if (instance == this) instance = nullptr;
}

void SettingsMenuController::onEnable() {
  // Load precedes Sounds, which places the sliders from the levels in DataCentre.
  DataCentre::Load();
  Sounds();
  showPage(false);
  setActive(layoutEditor, false);  // left by the back key: what it had is not saved
  setActive(box, true);
}

void SettingsMenuController::EditLayout() {
  setActive(box, false);
  setActive(layoutEditor, true);
}

// One flag drives both pages and both tabs, so they cannot disagree: false shows the general page
// and lights its tab.
void SettingsMenuController::showPage(bool controls) {
  setActive(generalPage, !controls);
  setActive(controlsPage, controls);
  static constexpr Colour kTab{0.24f, 0.28f, 0.32f, 1}, kOpenTab{0.85f, 0.62f, 0.15f, 1};
  auto light = [](const Ref<SceneObject>& tab, bool open) {
    if (Image* image = tab ? tab->getComponent<Image>() : nullptr) image->colour = open ? kOpenTab : kTab;
  };
  light(generalTab, !controls);
  light(controlsTab, controls);
}

// Each source takes its level from the slider, not straight from DataCentre: a saved 0.4 reaches
// the source through a linked slider, but with the slider missing valueOf gives 0 and the source
// falls silent.
void SettingsMenuController::Sounds() {
  setSlider(_musicSlider, DataCentre::MUSIC);
  setVolume(music, valueOf(_musicSlider));
  setSlider(_SoundSlider, DataCentre::SOUND);
  setVolume(sound, valueOf(_SoundSlider));
}

void SettingsMenuController::MusicSlider() {
  DataCentre::MUSIC = valueOf(_musicSlider);
  DataCentre::Save();
  engine().store().setFloat(kMusicKey, valueOf(_musicSlider));
  setVolume(music, valueOf(_musicSlider));
  setVolume(sound, valueOf(_SoundSlider));
}

void SettingsMenuController::SoundSlider() {
  DataCentre::SOUND = valueOf(_SoundSlider);
  DataCentre::Save();
}

void SettingsMenuController::MusicOn() {
  DataCentre::Save();
  setActive(musicOffButton, true);
  setActive(musicOnButton, false);
}

void SettingsMenuController::MusicOff() {
  DataCentre::Save();
  setActive(musicOnButton, true);
  setActive(musicOffButton, false);
}

void SettingsMenuController::SoundOn() {
  DataCentre::Save();
  setActive(soundOffButton, true);
  setActive(soundOnButton, false);
}

void SettingsMenuController::SoundOff() {
  DataCentre::Save();
  setActive(soundOnButton, true);
  setActive(soundOffButton, false);
}

}  // namespace vantor
