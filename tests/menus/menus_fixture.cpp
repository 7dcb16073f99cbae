/*
 * Builds the engine and game state that the menu tests run on, and resets the game's statics again
 * at the end. The constructor resets those statics and binds the progress store to the temporary
 * folder before it registers the component classes. The manager helpers then go through `make`,
 * which configures a component while its object is still inactive. The sound and ad helpers also
 * step the engine once, so that the manager has started before a test uses it. Queries look the
 * managers up as singletons, and with no manager they report no click and no banners.
 */
#include "menus/menus_fixture.h"

#include "support/game_state.h"

#include "ads/ad_manager.h"
#include "ads/ads.h"
#include "audio/audio_classes.h"
#include "audio/sound_manager.h"
#include "missions/missions.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/collider.h"
#include "platform/shooter/shooter.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"

namespace vantor::test {

// `dir` is declared before `engine`, so the folder exists when its path is read here and outlives
// the engine on teardown.
MenusTest::MenusTest() : engine(EngineConfig{.dataDirectory = dir.path()}) {
  resetGameState();
  PrefsStore::configure(dir.path(), &engine.log());
  ClassRegistry& r = engine.registry();
  registerUiClasses(r);
  registerPhysicsClasses(r);
  registerAudioPlatformClasses(r);
  registerAnimClasses(r);
  registerShooterClasses(r);
  registerAudioClasses(r);
  registerMissionsClasses(r);
  registerAdsClasses(r);
  registerMenusClasses(r);
  r.add<RecordingScreen>();
  r.add<OtherScreen>();
  r.add<ThirdScreen>();
  installMissionsHooks(engine);
}

MenusTest::~MenusTest() { resetGameState(); }

MenuManager& MenusTest::makeMenuManager(float delay) {
  return make<MenuManager>("MenuManager", [delay](MenuManager& m) { m.SwitchMenuDelay = delay; });
}

namespace {
ClipRef silentClip(const std::string& name) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->samples.assign(2000, 0.0f);  // 2 s
  return c;
}
}  // namespace

void MenusTest::makeSoundManager() {
  auto& m = make<SoundManager>("SoundManager", [](SoundManager& s) {
    // The click has to stay first in the list, because `clickPlaying` and `stopClick` use index 0.
    s.sounds = {{silentClip("click"), SoundType::ButtonClick, {}}, {silentClip("win"), SoundType::Win, {}}};
  });
  soundObject = &m.object();
  engine.step();  // the sources come with the manager's start
}

bool MenusTest::clickPlaying() const {
  SoundManager* m = SoundManager::Instance();
  return m && m->sounds[0].sourse && m->sounds[0].sourse->isPlaying();
}

void MenusTest::stopClick() {
  // Needs a manager that has already started, as the source is used directly; without a manager
  // the call does nothing.
  if (SoundManager* m = SoundManager::Instance()) m->sounds[0].sourse->stop();
}

TextLabel& MenusTest::label(const std::string& name) { return engine.createObject(name).addComponent<TextLabel>(); }

AdManager& MenusTest::makeAdManager() {
  AdManager& m = make<AdManager>("AdManager", [](AdManager& a) {
    AdSequence empty, facebook;
    empty.adSequence = {AdNetwork::EMPTY};
    empty.skipFirst = false;
    facebook.adSequence = {AdNetwork::FACEBOOKREWARDEDVIDEO};
    facebook.skipFirst = false;
    a.adSequences = {empty, facebook};
    a.admobBanner = true;
    a.aSAdmobBannerID = "banner";
    a.aSAdmobBannerID02 = "banner02";
    a.aSAdmobRectangleBannerID = "rectangle";
  });
  engine.step();
  return m;
}

MenusTest::Banners MenusTest::banners() const {
  AdManager* m = Singleton<AdManager>::Instance();  // without the accessor's initialize
  if (!m || !m->adMob) return {};
  auto up = [](const std::shared_ptr<admob::BannerView>& b) { return b && b->isVisible(); };
  return {up(m->adMob->bannerView), up(m->adMob->bannerView02), up(m->adMob->bannerViewRectangle)};
}

std::size_t MenusTest::adRequests(int sequence) {
  // Any index other than 0 counts the second network's name.
  return engine.log().count(sequence == 0 ? "EMPTY" : "FACEBOOKREWARDEDVIDEO");
}

}  // namespace vantor::test
