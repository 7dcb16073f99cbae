/*
 * Drives the music component through scene loads, music level changes and time-scale pauses, and
 * reads the outcome off the audio source on the same object. The start-up scene creates the
 * player, which outlives later loads, so the tests look it up afresh and carry on from there. The
 * music level is a global, hence the reset on both sides of each test. A change takes effect when
 * a frame runs, so a step comes between setting something and checking it.
 */
#include <gtest/gtest.h>

#include "audio/my_music.h"
#include "platform/audio/audio_system.h"
#include "progress/data_centre.h"
#include "support/game_state.h"

using namespace vantor;

namespace {

// Silence is enough, as the tests read the source's state and not its sound. At 1000 samples a
// second, clipOf("short", 0.5f) holds 500 samples.
ClipRef clipOf(const std::string& name, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->sampleRate = 1000;
  c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0.0f);
  return c;
}

// The start-up scene holds the music player; the others are empty rooms.
struct Music : ::testing::Test {
  Engine e;
  ClipRef menu = clipOf("menu", 10), jungle = clipOf("jungle", 10);
  // Counts runs of the Startup builder: 1 after SetUp, 2 once a test loads that scene again.
  int startups = 0;

  void SetUp() override {
    test::resetGameState();
    auto room = [](Engine& en) { en.createObject("Room"); };
    e.setSceneList({{"Startup", {}, [this](Engine& en) {
                       ++startups;
                       auto& o = en.createObject("Music");
                       o.addComponent<AudioSource>();
                       auto& m = o.addComponent<MyMusic>();
                       m.mainMenuMusic = menu;
                       m.gamePlayMusic = jungle;
                     }},
                    {"MainMenu", {}, room},
                    {"Jungle_Scene", {}, room},
                    {"DeeperDownFPS", {}, room}});
    ASSERT_TRUE(e.loadSceneNow("Startup"));
    e.step();
  }
  void TearDown() override { test::resetGameState(); }

  MyMusic& player() { return *e.findFirst<MyMusic>(); }
  // Dereferences the lookup, so it must not be called once the source is destroyed.
  AudioSource& source() { return *player().object().getComponent<AudioSource>(); }
  // The step gives the player a frame to notice the new scene before the test reads anything.
  void go(const char* scene) {
    ASSERT_TRUE(e.loadSceneNow(scene));
    e.step();
  }
};

TEST_F(Music, TheStartUpSceneHasNoMusicAndThePlayerSurvivesLoads) {
  EXPECT_EQ(player().currentSceneName, "Startup");
  EXPECT_FALSE(source().isPlaying());  // no clip chosen yet
  go("MainMenu");
  EXPECT_EQ(player().currentSceneName, "MainMenu");
  EXPECT_EQ(source().clip, menu);
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(source().volume, 1.0f);
}

TEST_F(Music, TheSceneChoosesTheClipAndOtherMissionsKeepTheMenuMusic) {
  go("MainMenu");
  go("Jungle_Scene");
  EXPECT_EQ(source().clip, jungle);
  EXPECT_TRUE(source().isPlaying());
  // Moves the position off zero, so that the 0 read after the switch proves a restart.
  e.runFrames(30);
  go("MainMenu");
  EXPECT_EQ(source().clip, menu);
  EXPECT_NEAR(source().time(), 0.0f, 1e-6);  // from the beginning

  e.runFrames(30);
  float before = source().time();
  go("DeeperDownFPS");
  EXPECT_EQ(source().clip, menu);
  EXPECT_GT(source().time(), before);  // not restarted
}

// A base named in sceneMusic plays its own; an entry without a clip, like a
// scene named nowhere, keeps what plays.
TEST_F(Music, EachBaseNamedInSceneMusicPlaysItsOwn) {
  ClipRef bunker = clipOf("bunker", 10);
  player().sceneMusic = {{"DeeperDownFPS", bunker}, {"Jungle_Scene", clipOf("never", 10)}, {"MainMenu", nullptr}};
  go("MainMenu");
  EXPECT_EQ(source().clip, menu);
  go("DeeperDownFPS");
  EXPECT_EQ(source().clip, bunker);
  EXPECT_TRUE(source().isPlaying());
  go("Jungle_Scene");
  EXPECT_EQ(source().clip, jungle) << "the base's own field comes first";
  // The list is replaced while the jungle clip plays, so the empty entry has something other than
  // the menu music to keep.
  player().sceneMusic = {{"DeeperDownFPS", nullptr}};
  go("DeeperDownFPS");
  EXPECT_EQ(source().clip, jungle);
}

// Level 0 disables the source as well as stopping it, so both flags must come back with the new
// level.
TEST_F(Music, MusicLevelZeroStopsAtOnceAndANewLevelRestartsFromTheBeginning) {
  go("MainMenu");
  e.runFrames(30);
  DataCentre::MUSIC = 0;
  e.step();
  EXPECT_FALSE(source().isPlaying());
  EXPECT_FALSE(source().enabled());
  DataCentre::MUSIC = 0.7f;
  e.step();
  EXPECT_TRUE(source().enabled());
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(source().clip, menu);
  EXPECT_FLOAT_EQ(source().volume, 0.7f);
  EXPECT_NEAR(source().time(), 0.0f, 1e-6);
}

// The volume is taken when a clip starts: 0.4 set during play leaves the source at 1.0.
TEST_F(Music, ALevelChangeWhilePlayingIsHeardOnlyAtTheNextStart) {
  go("MainMenu");
  DataCentre::MUSIC = 0.4f;
  e.runFrames(5);
  EXPECT_EQ(source().volume, 1.0f);
  DataCentre::MUSIC = -0.5f;  // a damaged preferences file: counts as off
  e.step();
  EXPECT_FALSE(source().isPlaying());
}

TEST_F(Music, PausingStopsTheMusicAndResumingStartsTheClipOver) {
  go("Jungle_Scene");
  e.runFrames(60);
  e.setTimeScale(0);
  e.step();
  EXPECT_FALSE(source().isPlaying());
  // An ended clip is started again on the next frame; these frames show that a pause does not set
  // that off.
  e.runFrames(10);
  EXPECT_FALSE(source().isPlaying());
  e.setTimeScale(1);
  e.step();
  EXPECT_TRUE(source().isPlaying());
  EXPECT_EQ(source().clip, jungle);
  EXPECT_NEAR(source().time(), 0.0f, 1e-6);
}

TEST_F(Music, AnEndedClipStartsAgainOnTheNextFrameEvenWithoutLooping) {
  player().mainMenuMusic = clipOf("short", 0.5f);
  go("MainMenu");
  ASSERT_FALSE(source().loop);
  bool stoppedOnce = false;
  // Half a second is about 30 frames, so 40 leave a margin. The loop must break at the first
  // stopped frame, because the next step starts the clip again.
  for (int i = 0; i < 40; ++i) {
    e.step();
    stoppedOnce |= !source().isPlaying();
    if (stoppedOnce) break;
  }
  ASSERT_TRUE(stoppedOnce);
  e.step();
  EXPECT_TRUE(source().isPlaying());
  EXPECT_NEAR(source().time(), 0.0f, 1e-6);
}

// Only the source goes; its object and the player stay, and the scene name is still followed.
TEST_F(Music, WithoutASourceItDoesNothing) {
  e.destroy(source());
  e.step();
  go("MainMenu");
  EXPECT_EQ(player().object().getComponent<AudioSource>(), nullptr);
  EXPECT_EQ(player().currentSceneName, "MainMenu");
}

// The player has no duplicate guard: this is why it lives only in the
// start-up scene, which the game loads once.
TEST_F(Music, LoadingItsSceneAgainAddsASecondPlayer) {
  go("MainMenu");
  go("Startup");
  EXPECT_EQ(startups, 2);
  EXPECT_EQ(e.findAll<MyMusic>().size(), 2u);
}

}  // namespace
