/*
 * Checks audio sources and listeners inside a running engine, then the setting up of sources from
 * scene files. Sources are started, stopped or disabled, frames of 1/60 s are run, and the result
 * is read from the source or from the audio system, which tracks sounding sources and builds the
 * voices for mixing. Voices exist only while a listener is enabled, whereas a source's own
 * playback time runs without one. The scene tests write JSON to a temporary folder and load it
 * through the engine.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_system.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::HasSubstr;

namespace {

// A silent clip of exactly `seconds`.
ClipRef clipOf(float seconds, std::string name = "c") {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = 1000;
  // At 1000 samples per second a length of 0 gives an empty clip, which one test relies on.
  c->samples.assign(static_cast<std::size_t>(seconds * 1000), 0.0f);
  return c;
}

struct Sources : ::testing::Test {
  Engine e;
  AudioSource& src = e.createObject("Speaker").addComponent<AudioSource>();
  // The field is set directly here, without setClip, and play picks it up.
  void SetUp() override { src.clip = clipOf(0.5f); }
};

TEST_F(Sources, PlaysUntilTheClipEndsOnTheRealClock) {
  src.play();
  EXPECT_TRUE(src.isPlaying());
  e.setTimeScale(0);  // a frozen game does not freeze its sounds
  // 29 frames are 0.483 s, just inside the 0.5 s clip; two more make 0.517 s and end it, which
  // also returns the time to 0.
  e.runFrames(29);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.time(), 29.0f / 60.0f, 1e-4);
  e.runFrames(2);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.time(), 0.0f);
  EXPECT_EQ(e.system<AudioSystem>().soundingCount(), 0u);
}

TEST_F(Sources, ASoundStartedDuringAFrameBeginsToAdvanceInTheNext) {
  struct Starter : Component {
    AudioSource* s = nullptr;
    void onFrame() override {
      // The equality check makes the start happen in one frame only; a later repeat would restart
      // the clip and reset its time.
      if (engine().frameCount() == 2) s->play();
    }
  };
  src.object().addComponent<Starter>().s = &src;
  // The run ends with the frame in which play was called. The time is still 0, so a new sound does
  // not skip its first 1/60 s.
  e.runFrames(2);
  EXPECT_EQ(src.time(), 0.0f);
  EXPECT_TRUE(src.isPlaying());
  e.step();
  EXPECT_NEAR(src.time(), 1.0f / 60.0f, 1e-6);
}

TEST_F(Sources, LoopingRunsOnAndPitchSetsTheSpeed) {
  src.loop = true;
  src.pitch = 2;
  src.play();
  e.runFrames(45);  // 0.75 s of real time, 1.5 s of clip: three times round
  EXPECT_TRUE(src.isPlaying());
  EXPECT_NEAR(src.time(), 0.0f, 1e-3);
  src.loop = false;
  // Without looping, 15 frames at double speed cover the full 0.5 s of the clip, so it ends.
  e.runFrames(15);
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(Sources, PlayRestartsAndStopEndsEverything) {
  src.play();
  e.runFrames(10);
  src.playOneShot(clipOf(1.0f));
  // Playing again rewinds the main clip but leaves the one-shot sounding; only stop ends both.
  src.play();
  EXPECT_EQ(src.time(), 0.0f);
  EXPECT_EQ(src.oneShotCount(), 1u);
  src.stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.oneShotCount(), 0u);
}

TEST_F(Sources, OneShotsLayerOverTheMainClipWithoutCountingAsIt) {
  src.playOneShot(clipOf(0.1f));
  src.playOneShot(clipOf(0.3f));
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.oneShotCount(), 2u);
  // 7 frames are 0.117 s, past the 0.1 s one-shot. The 12 that follow make 0.317 s, past the 0.3 s
  // one.
  e.runFrames(7);
  EXPECT_EQ(src.oneShotCount(), 1u);
  e.runFrames(12);
  EXPECT_EQ(src.oneShotCount(), 0u);
}

TEST_F(Sources, NothingPlaysWithoutAClipOrWhileDisabled) {
  src.clip = nullptr;
  src.play();
  EXPECT_FALSE(src.isPlaying());
  // An empty clip is refused like a missing one, so the source does not report playing for a sound
  // with no length.
  src.clip = clipOf(0.0f);
  src.play();
  EXPECT_FALSE(src.isPlaying());

  src.clip = clipOf(0.5f);
  src.setEnabled(false);
  src.play();
  // One-shots are dropped on a disabled source, not kept for when it is enabled.
  src.playOneShot(src.clip);
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(src.oneShotCount(), 0u);
}

TEST_F(Sources, DisablingOrDeactivatingStopsAndEnablingDoesNotResume) {
  src.play();
  src.setEnabled(false);
  EXPECT_FALSE(src.isPlaying());
  src.setEnabled(true);
  EXPECT_FALSE(src.isPlaying());

  src.play();
  src.object().setActive(false);
  EXPECT_FALSE(src.isPlaying());
  src.object().setActive(true);
  EXPECT_FALSE(src.isPlaying());

  // With this flag set, enabling starts the clip, so the silence after enabling above depends on
  // it being off.
  src.playOnAwake = true;
  src.setEnabled(false);
  src.setEnabled(true);
  EXPECT_TRUE(src.isPlaying());
}

TEST_F(Sources, ChangingTheClipStopsItButTheSameClipPlaysOn) {
  ClipRef first = src.clip;
  src.play();
  e.runFrames(5);
  // Handing over the clip already in use is harmless: neither the playing state nor the time is
  // reset.
  src.setClip(first);
  EXPECT_TRUE(src.isPlaying());
  EXPECT_GT(src.time(), 0.0f);
  src.setClip(clipOf(0.5f, "other"));
  EXPECT_FALSE(src.isPlaying());

  src.play();
  src.clip = first;  // the field set directly, as a scene or test would
  // Playback counts only for the clip it was started with, so the answer changes before any step
  // runs. The step after it does not start the new clip either.
  EXPECT_FALSE(src.isPlaying());
  e.step();
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(Sources, ADestroyedSourceLeavesTheSoundingList) {
  src.play();
  // The source is destroyed while still playing, so no stop call comes first to take it off the
  // list.
  e.destroy(src.object());
  e.step();
  e.step();
  EXPECT_EQ(e.system<AudioSystem>().soundingCount(), 0u);
}

TEST_F(Sources, VoicesCarryTheListenersGainsAndPositions) {
  AudioSystem& sys = e.system<AudioSystem>();
  src.volume = 0.5f;
  src.play();
  // The second argument scales the one-shot on top of the source's volume: 0.5 * 0.5 gives the
  // 0.25 expected of its voice.
  src.playOneShot(clipOf(0.2f), 0.5f);
  EXPECT_TRUE(sys.voices().empty());  // nobody listens

  auto& ear = e.createObject("Ear").addComponent<AudioListener>();
  // Six frames are 0.1 s, so the 0.2 s one-shot is still there. The main clip's voice comes first
  // in the list.
  e.runFrames(6);
  std::vector<Voice> v = sys.voices();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_FLOAT_EQ(v[0].left, 0.5f);
  EXPECT_NEAR(v[0].cursor, 100.0, 0.5);  // 0.1 s into a 1000 Hz clip
  EXPECT_FLOAT_EQ(v[1].left, 0.25f);
  EXPECT_NE(v[0].id, v[1].id);

  ear.volume = 0;
  // No step runs between the change and the check, so the gains are worked out when the voices are
  // asked for.
  EXPECT_FLOAT_EQ(sys.voices()[0].left, 0.0f);
  ear.setEnabled(false);
  EXPECT_TRUE(sys.voices().empty());
}

TEST_F(Sources, TheListenerEnabledLastIsHeardAndTheOneBeforeWhenItGoes) {
  AudioSystem& sys = e.system<AudioSystem>();
  EXPECT_EQ(sys.listener(), nullptr);
  auto& player = e.createObject("Player Ears").addComponent<AudioListener>();
  auto& cutscene = e.createObject("Cutscene Ears").addComponent<AudioListener>();
  EXPECT_EQ(sys.listener(), &cutscene);
  cutscene.object().setActive(false);
  EXPECT_EQ(sys.listener(), &player);
  // Reactivating counts as being enabled last, so this listener moves ahead of the other again.
  cutscene.object().setActive(true);
  EXPECT_EQ(sys.listener(), &cutscene);
  e.destroy(cutscene.object());
  e.step();
  EXPECT_EQ(sys.listener(), &player);
  player.setEnabled(false);
  EXPECT_EQ(sys.listener(), nullptr);
}

TEST_F(Sources, AMovingPositionalSourceIsShiftedByItsMeasuredVelocity) {
  e.createObject("Ear").addComponent<AudioListener>();
  // The clip must outlast the run, since the voice is read at the end. Full spatial blend is
  // needed because only the positional part is shifted.
  src.clip = clipOf(5.0f);
  src.spatialBlend = 1;
  src.transform().setPosition({0, 0, 30});
  src.play();
  // This step lets the source settle at its starting place, so that the jump to z = 30 is not part
  // of the motion measured.
  e.step();
  for (int i = 0; i < 3; ++i) {
    src.transform().translate({0, 0, -0.5f});  // 30 units per second toward the listener
    e.step();
  }
  // Velocity comes from the change of position per frame: -0.5 in 1/60 s is -30. The rate is then
  // 343 / 313, about 1.096.
  EXPECT_NEAR(src.velocity().z, -30.0f, 1e-2);
  EXPECT_NEAR(e.system<AudioSystem>().voices()[0].rate, 343.0f / (343.0f - 30.0f), 1e-3);
}

struct SceneClips : ::testing::Test {
  test::TempDir dir;
  Engine e;
  void SetUp() override {
    // The audio classes must be registered before a load, since scene files refer to components by
    // type name. The clip library is pointed at the temporary folder for the same reason: clip
    // names are resolved while loading.
    registerAudioPlatformClasses(e.registry());
    e.system<AudioSystem>().clips().setAssetRoot(dir.path());
  }
  // Takes the inside of a JSON component list, wraps it in a scene with one object and loads that
  // at once. The result tells whether the load succeeded; each call overwrites the scene file of
  // the one before.
  bool load(const std::string& components) {
    auto f = dir.write("scene.json", R"({"objects": [{"name": "Speaker", "components": [)" + components + "]}]}");
    e.setSceneList({{"Scene", f, {}}});
    return e.loadSceneNow("Scene");
  }
};

TEST_F(SceneClips, SceneFilesNameClipsAndSetTheSourceFields) {
  ASSERT_TRUE(load(R"({"type": "AudioSource", "clip": "music_menu", "volume": 0.7, "loop": true, "rolloff": 1,
                       "spatialBlend": 1, "maxDistance": 40, "playOnAwake": true},
                      {"type": "AudioSource", "clip": null}, {"type": "AudioListener", "volume": 0.9})"))
      << e.log().texts().back();
  auto sources = e.find("Speaker")->getComponents<AudioSource>();
  AudioSource& s = *sources[0];
  ASSERT_TRUE(s.clip);
  // The scene and this request go through the same library, so the pointers are equal.
  EXPECT_EQ(s.clip, e.system<AudioSystem>().clips().get("music_menu").clip);
  EXPECT_FLOAT_EQ(s.volume, 0.7f);
  EXPECT_TRUE(s.loop);
  EXPECT_EQ(s.rolloff, AudioRolloff::Linear);
  EXPECT_FLOAT_EQ(s.maxDistance, 40);
  EXPECT_TRUE(s.isPlaying());
  // A null clip is accepted and leaves the source without one, unlike the bad values in the next
  // test.
  EXPECT_FALSE(sources[1]->clip);
  EXPECT_FLOAT_EQ(e.find("Speaker")->getComponent<AudioListener>()->volume, 0.9f);
  EXPECT_TRUE(callOperation(s, "Stop"));
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(SceneClips, ABadClipFailsTheLoadNamingTheField) {
  struct Case {
    const char* clip;
    const char* reason;
  };
  dir.write("audio/broken.wav", "RIFF");
  // The clips are raw JSON fragments with their own quotes, which lets one case pass a number
  // where a name belongs.
  const Case cases[] = {
      {R"("boom")", "unknown clip 'boom'"},
      {"3", "expected a clip name"},
      {R"("audio/broken.wav")", "not a WAV file"},
      {R"("../x.wav")", "inside the assets folder"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(load(std::string(R"({"type": "AudioSource", "clip": )") + c.clip + "}")) << c.clip;
    // The failure is expected as the last log line, and it has to hold both the field and the
    // cause.
    std::string line = e.log().texts().back();
    EXPECT_THAT(line, HasSubstr("clip")) << line;
    EXPECT_THAT(line, HasSubstr(c.reason)) << line;
  }
}

}  // namespace
