/*
 * Checks how SoundManager turns a list of clip and SoundType entries into audio sources and plays
 * them. The first fixture builds the list in code and inspects the sources after calls to
 * PlaySound and ButtonClickedSound; the second writes the list as JSON, loads it as a scene and
 * calls the same methods by name through callOperation. Both reset the game state at the end,
 * because DataCentre::SOUND is static and would carry one test's value into the next.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/audio_classes.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_system.h"
#include "progress/data_centre.h"
#include "support/game_state.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::HasSubstr;

namespace {

ClipRef clipOf(const std::string& name, float seconds = 1.0f) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0.0f);
  return c;
}

struct Effects : ::testing::Test {
  Engine e;
  ClipRef click = clipOf("click"), win = clipOf("win"), win2 = clipOf("win2"), died = clipOf("died");
  SoundManager* manager = nullptr;

  void SetUp() override {
    test::resetGameState();
    auto& o = e.createObject("Sounds");
    o.setActive(false);  // configure before it is created, as a scene would
    manager = &o.addComponent<SoundManager>();
    // The tests address these entries by index, so their order matters: 0 is the click, 1 and 2
    // share the Win type, 3 has no clip and 4 is the enemy's death. The last field of each starts
    // empty and holds the entry's source once the manager is running.
    manager->sounds = {{click, SoundType::ButtonClick, {}},
                       {win, SoundType::Win, {}},
                       {win2, SoundType::Win, {}},
                       {nullptr, SoundType::Fail, {}},
                       {died, SoundType::EnemyDied, {}}};
    o.setActive(true);
    e.step();
  }
  void TearDown() override { test::resetGameState(); }
  // Valid only after the step in SetUp, when the manager has filled in the sources.
  AudioSource& source(std::size_t i) { return *manager->sounds[i].sourse; }
  std::size_t playing() {
    std::size_t n = 0;
    for (auto& s : manager->sounds) n += s.sourse && s.sourse->isPlaying();
    return n;
  }
};

TEST_F(Effects, TheFirstManagerRegistersAndEveryManagerSurvivesLoads) {
  EXPECT_EQ(SoundManager::Instance(), manager);
  EXPECT_TRUE(manager->object().keptAcrossLoads());

  // This object is active from the start, so the second manager marks it for destruction at once;
  // the object is gone only after the next step.
  auto& second = e.createObject("Sounds (2)").addComponent<SoundManager>();
  EXPECT_TRUE(second.object().keptAcrossLoads());
  EXPECT_TRUE(second.object().isBeingDestroyed());
  e.step();
  EXPECT_EQ(e.find("Sounds (2)"), nullptr);
  EXPECT_EQ(SoundManager::Instance(), manager);

  e.destroy(manager->object());
  e.step();
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST_F(Effects, EachEntryGetsItsOwnSourceWithItsClipInOrder) {
  auto sources = manager->object().getComponents<AudioSource>();
  // Entry 3 counts too: it gets a source whose clip is null, so five entries give five sources.
  // The assertion also keeps the indexing below in range.
  ASSERT_EQ(sources.size(), manager->sounds.size());
  for (std::size_t i = 0; i < sources.size(); ++i) {
    EXPECT_EQ(manager->sounds[i].sourse.get(), sources[i]);
    EXPECT_EQ(sources[i]->clip, manager->sounds[i].clip);
  }
}

TEST_F(Effects, EffectsPlayAtTheSoundLevelOfTheMomentEvenWhenItIsZero) {
  DataCentre::SOUND = 0;
  manager->PlaySound(SoundType::EnemyDied);
  EXPECT_TRUE(source(4).isPlaying());
  EXPECT_EQ(source(4).volume, 0.0f);
  DataCentre::SOUND = 0.5f;
  manager->PlaySound(SoundType::EnemyDied);
  EXPECT_EQ(source(4).volume, 0.5f);
}

TEST_F(Effects, OnlyTheFirstEntryOfATypeIsEverHeard) {
  // Three plays with a step between them would expose a manager that rotated or picked at random
  // among entries of one type.
  for (int i = 0; i < 3; ++i) {
    manager->PlaySound(SoundType::Win);
    e.step();
  }
  EXPECT_TRUE(source(1).isPlaying());
  EXPECT_FALSE(source(2).isPlaying());
}

TEST_F(Effects, AClickDuringAClickRestartsItAndOtherEffectsOverlap) {
  manager->ButtonClickedSound();
  manager->PlaySound(SoundType::Win);
  e.runFrames(10);
  manager->ButtonClickedSound();
  // Read before any further step, so the restarted click is at exactly 0. The one-shot count of 0
  // shows that the source itself was restarted, without a second copy layered on top.
  EXPECT_EQ(source(0).time(), 0.0f);
  EXPECT_EQ(source(0).oneShotCount(), 0u);
  EXPECT_GT(source(1).time(), 0.1f);
  EXPECT_EQ(playing(), 2u);
  EXPECT_EQ(manager->object().getComponents<AudioSource>().size(), 5u);  // no source was added
}

TEST_F(Effects, MissingEntriesAndClipsPlayNothing) {
  manager->PlaySound(SoundType::HeadShoot);  // no entry
  manager->PlaySound(SoundType::Fail);       // entry without a clip
  manager->PlaySound(static_cast<SoundType>(42));
  EXPECT_EQ(playing(), 0u);
}

struct EffectScenes : ::testing::Test {
  // Declared before the engine so that it is destroyed after it, and the scene file's folder
  // outlasts the engine.
  test::TempDir dir;
  Engine e;
  // The scene names its component by type, so the classes must be registered before a load can
  // create it.
  void SetUp() override {
    registerAudioPlatformClasses(e.registry());
    registerAudioClasses(e.registry());
  }
  void TearDown() override { test::resetGameState(); }
  // Takes the value of the sounds field as raw JSON text and returns whether the scene loaded, so
  // a test can pass malformed entries too.
  bool load(const std::string& sounds) {
    auto f = dir.write("s.json", R"({"objects": [{"name": "Sounds", "components": [
        {"type": "SoundManager", "sounds": )" + sounds + "}]}]}");
    e.setSceneList({{"Boot", f, {}}});
    return e.loadSceneNow("Boot");
  }
};

TEST_F(EffectScenes, ScenesConfigureEntriesByNameOrNumberAndButtonsPlayThem) {
  ASSERT_TRUE(load(R"([{"clip": "click", "soundType": "ButtonClick"}, {"clip": "win", "soundType": 2}])"))
      << e.log().texts().back();
  e.step();
  SoundManager* m = SoundManager::Instance();
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->sounds.size(), 2u);
  EXPECT_EQ(m->sounds[1].soundType, SoundType::Win);
  EXPECT_EQ(m->sounds[1].clip->name, "win");

  // The integer argument is converted to the enum: 2 is SoundType::Win, which selects the entry at
  // index 1.
  OpArg two;
  two.kind = OpArg::Kind::Int;
  two.i = 2;
  EXPECT_TRUE(callOperation(*m, "PlaySound", two));
  EXPECT_TRUE(m->sounds[1].sourse->isPlaying());
  EXPECT_TRUE(callOperation(*m, "ButtonClickedSound"));
  EXPECT_TRUE(m->sounds[0].sourse->isPlaying());
}

TEST_F(EffectScenes, ABadSoundTypeFailsTheLoad) {
  // In turn an unknown name, a number above the range, one below it, and a fraction.
  for (const char* bad : {R"("Boom")", "9", "-1", "1.5"}) {
    EXPECT_FALSE(load(std::string(R"([{"clip": "click", "soundType": )") + bad + "}]")) << bad;
    EXPECT_THAT(e.log().texts().back(), HasSubstr("soundType")) << bad;
  }
  EXPECT_EQ(SoundManager::Instance(), nullptr);
}

}  // namespace
