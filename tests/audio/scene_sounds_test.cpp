/*
 * Checks the looping ambience against the global sound level: the component drives the source
 * beside it, and each level change is read back after one frame.
 */
#include <gtest/gtest.h>

#include "audio/scene_sounds.h"
#include "platform/audio/audio_system.h"
#include "progress/data_centre.h"
#include "support/game_state.h"

using namespace vantor;

namespace {

struct Ambient : ::testing::Test {
  Engine e;
  AudioSource* source = nullptr;
  void SetUp() override {
    // Comes first because the volume expected at the start, 0.4, holds only with the sound level
    // at 1.
    test::resetGameState();
    auto& o = e.createObject("Ambience");
    source = &o.addComponent<AudioSource>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "wind";
    clip->sampleRate = 1000;
    clip->samples.assign(500, 0.0f);
    auto& a = o.addComponent<Ambience>();
    a.clip = clip;
    a.volume = 0.4f;
  }
  void TearDown() override { test::resetGameState(); }
};

TEST_F(Ambient, LoopsAtItsVolumeTimesTheSoundLevelAndFollowsTheSlider) {
  e.runFrames(2);
  ASSERT_TRUE(source->isPlaying());
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->volume, 0.4f);
  e.runFrames(60);  // a second: twice round the half-second loop
  EXPECT_TRUE(source->isPlaying());
  DataCentre::SOUND = 0.5f;
  e.step();
  // 0.4 of its own times the level 0.5.
  EXPECT_FLOAT_EQ(source->volume, 0.2f);  // at once, without a restart
  EXPECT_TRUE(source->isPlaying());
  // Zero stops the source instead of playing it at no volume, so raising the level has to start it
  // again.
  DataCentre::SOUND = 0;
  e.step();
  EXPECT_FALSE(source->isPlaying());
  DataCentre::SOUND = 1;
  e.step();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 0.4f);
}

}  // namespace
