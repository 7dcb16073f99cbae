// The framework's own sounds under the game's hooks: each one takes the
// effects level DataCentre::SOUND of the moment it plays.

#include <functional>

#include "missions/missions.h"
#include "platform/shooter/shooter_fixture.h"
#include "progress/data_centre.h"
#include "support/game_state.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Gives each test a player whose body and walker carry named clips for the sounds under test. The
// sources those sounds play through are read from the components after an engine step, not set
// here.
class GameSoundLevel : public ShooterTest {
 protected:
  SceneObject* player = nullptr;
  FPSPlayer* body = nullptr;
  PlayerWalker* walker = nullptr;

  // DataCentre::SOUND belongs to the whole process, so the state is reset here and again in
  // TearDown; otherwise a level set by one test would reach the next.
  void SetUp() override {
    resetGameState();
    installMissionsHooks(e);
    scriptRays();  // shots meet nothing
    player = &makePlayer();
    body = player->getComponent<FPSPlayer>();
    walker = player->getComponent<PlayerWalker>();
    body->painLittleFx = testClip("pain");
    body->painBigFx = testClip("pain big");
    body->dieFx = testClip("die");
    body->hitMarkerFx = testClip("marker");
    walker->footstepFx = {testClip("step 1"), testClip("step 2")};
  }
  void TearDown() override { resetGameState(); }

  // A carried weapon under the player; `partSource` adds a source on a child part.
  WeaponBehavior& makeWeapon(const char* name, bool partSource = false) {
    SceneObject& w = e.createObject(name, &player->transform());
    auto& fire = w.addComponent<AudioSource>();
    if (partSource) e.createObject("Part", &w.transform()).addComponent<AudioSource>();
    auto& weapon = w.addComponent<WeaponBehavior>();
    weapon.fireSource = &fire;
    weapon.carried = true;
    // With no wait between shots, Fire() can be called several times in a row without advancing
    // the engine, as the loop over the levels does.
    weapon.fireInterval = 0;
    weapon.fireFx = testClip("shot");
    weapon.emptyFx = testClip("empty");
    return weapon;
  }
};

TEST_F(GameSoundLevel, EachSoundTakesTheLevelOfTheMomentItPlays) {
  WeaponBehavior& rifle = makeWeapon("Rifle");
  e.step();
  ASSERT_TRUE(rifle.fireSource);
  struct Place {
    const char* name;
    AudioSource* source;
    std::function<void()> play;
  };
  // Restores a living body with 100 hit points before each hit, so the cases don't depend on each
  // other: 10 damage leaves 90, 80 leaves 20 and 100 leaves 0. Without the reset, the death case
  // would find a dead body at its second level.
  auto hitFrom100 = [this](float damage) {
    body->dead = false;
    body->hitPoints = 100;
    body->ApplyDamage(damage);
  };
  const Place places[] = {
      {"shot", rifle.fireSource.get(), [&] { rifle.bulletsInMagazine = 5; ASSERT_TRUE(rifle.Fire()); }},
      {"empty magazine", rifle.fireSource.get(), [&] {
         rifle.bulletsInMagazine = 0;
         rifle.spareAmmo = 0;
         ASSERT_FALSE(rifle.Fire());
       }},
      {"pain", body->generalSource.get(), [&] { hitFrom100(10); }},
      {"big pain", body->generalSource.get(), [&] { hitFrom100(80); }},
      {"death", body->generalSource.get(), [&] { hitFrom100(100); }},
      {"hit marker", body->hitMarkerSource.get(), [&] { body->PlayHitMarker(); }},
      {"footstep", walker->footstepSource.get(), [&] { walker->playFootstep(); }},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(p.source, nullptr);
    // The order matters: 0 after 0.35 shows that muting takes effect, and 0.8 after 0 shows that a
    // muted play doesn't hold the source down.
    for (float level : {0.35f, 0.0f, 0.8f}) {
      DataCentre::SOUND = level;
      // Places share sources (the two rifle sounds use one, the three body sounds another), so the
      // count is compared with its value just before the play and not with a fixed number.
      std::size_t before = p.source->oneShotCount();
      p.play();
      EXPECT_FLOAT_EQ(p.source->volume, level);
      EXPECT_EQ(p.source->oneShotCount(), before + 1);  // it sounded, even at level 0
    }
  }
}

TEST_F(GameSoundLevel, AWeaponThatStartsAtLevelZeroHasEverySourceSwitchedOff) {
  DataCentre::SOUND = 0;
  WeaponBehavior& silent = makeWeapon("Silent", true);
  e.step();
  for (AudioSource* s : silent.object().getComponentsInChildren<AudioSource>(true)) EXPECT_FALSE(s->enabled());
  EXPECT_EQ(silent.fireSource->oneShotCount(), 0u);
  silent.Fire();
  EXPECT_EQ(silent.fireSource->oneShotCount(), 0u);

  // The level rises only after the first weapon has started. The new weapon starts with its
  // sources on, while the first keeps the state chosen at its own start.
  DataCentre::SOUND = 0.1f;
  WeaponBehavior& quiet = makeWeapon("Quiet", true);
  e.step();
  for (AudioSource* s : quiet.object().getComponentsInChildren<AudioSource>(true)) EXPECT_TRUE(s->enabled());
  EXPECT_FALSE(silent.fireSource->enabled());  // a weapon that started silent stays so
}

TEST_F(GameSoundLevel, TheInventoryLoopStopsWithAPauseAndResumesAtTheLevelSetMeanwhile) {
  SceneObject& inv = e.createObject("Weapons", &player->transform());
  auto& inventory = inv.addComponent<PlayerWeapons>();
  // This source must be added before the loop: the inventory applies the effects level to the
  // first source on its object, and the checks at the end expect 0.45 here and an untouched 0.9 on
  // the loop.
  auto& handling = inv.addComponent<AudioSource>();
  auto& loop = inv.addComponent<AudioSource>();
  loop.clip = testClip("hum");
  loop.loop = true;
  loop.volume = 0.9f;
  loop.play();
  e.runFrames(3);
  // The loop has to be past its beginning before the pause, or the later check for time 0 couldn't
  // tell a restart from a continued play.
  ASSERT_GT(loop.time(), 0.0f);

  e.setTimeScale(0);
  e.step();
  EXPECT_TRUE(inventory.audioPaused);
  EXPECT_FALSE(loop.isPlaying());
  DataCentre::SOUND = 0.45f;  // the settings screen, opened from the pause menu
  e.runFrames(3);
  EXPECT_FALSE(loop.isPlaying());

  e.setTimeScale(1);
  e.step();
  EXPECT_FALSE(inventory.audioPaused);
  EXPECT_FLOAT_EQ(handling.volume, 0.45f);
  EXPECT_TRUE(loop.isPlaying());
  EXPECT_EQ(loop.time(), 0.0f);        // from its beginning
  EXPECT_FLOAT_EQ(loop.volume, 0.9f);  // only the first source takes the level
}

}  // namespace
