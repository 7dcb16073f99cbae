// The mix as an output pulls it: the capture behind --audio-out, and what
// holds a sound (a held frame behind a full-screen ad; a paused game for the
// sounds of the game's world).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_capture.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/wav.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

// A clip holding one value throughout, so the mix shows who is heard.
ClipRef level(float value, float seconds, std::string name) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = AudioCapture::kSampleRate;
  c->samples.assign(static_cast<std::size_t>(seconds * AudioCapture::kSampleRate), value);
  return c;
}

// Holds the game while `hold` is set, as the ad networks do behind a full-screen ad.
struct Holder : EngineSystem {
  static constexpr SystemPlace kPlace{SystemStep::Service, 0, "holder"};
  explicit Holder(Engine&) {}
  bool hold = false;
  bool holdsGame() const override { return hold; }
};

struct Capture : ::testing::Test {
  Engine e;
  AudioCapture& capture = e.system<AudioCapture>();
  Capture() { e.createObject("Ears").addComponent<AudioListener>(); }
  AudioSource& source(ClipRef clip, bool pauseWithGame) {
    auto& s = e.createObject(clip->name).addComponent<AudioSource>();
    s.clip = std::move(clip);
    s.loop = true;
    s.pauseWithGame = pauseWithGame;
    return s;
  }
  /// The left channel of the last frame's share of the mix.
  float lastFrameLevel() const { return capture.samples()[capture.samples().size() - 2]; }
};

TEST_F(Capture, WritesTheFramesShareOfTheMixToMemoryAndFileAlikeWithACuePerPlay) {
  test::TempDir dir;
  std::string error;
  capture.keepInMemory();
  ASSERT_TRUE(capture.writeTo(dir.path() / "mix.wav", error)) << error;
  e.step();
  source(level(0.25f, 0.5f, "low"), false).play();
  e.runFrames(59);  // one second at 1/60 s: 48000 frames, the fractions carried over
  EXPECT_EQ(capture.frames(), 48000u);
  ASSERT_TRUE(capture.finish(error)) << error;

  ASSERT_EQ(capture.cues().size(), 1u);
  EXPECT_EQ(capture.cues()[0].clip, "low");
  EXPECT_EQ(capture.cues()[0].frame, 800u);  // it started in the second frame
  const std::vector<float>& mix = capture.samples();
  EXPECT_EQ(mix[2 * 799], 0.0f);
  EXPECT_EQ(mix[2 * 800], 0.25f);
  ClipResult file = loadWav(dir.path() / "mix.wav", "mix");
  ASSERT_TRUE(file) << file.error;
  ASSERT_EQ(file.clip->samples.size(), mix.size());
  for (std::size_t i = 0; i < mix.size(); i += 997) EXPECT_NEAR(file.clip->samples[i], mix[i], 2.0 / 32767) << i;
}

TEST_F(Capture, APausedGameHoldsTheWorldsSoundsAndAHeldFrameHoldsEverySound) {
  capture.keepInMemory();
  AudioSource& world = source(level(0.25f, 10, "world"), true);
  AudioSource& screen = source(level(0.125f, 10, "screen"), false);
  world.play();
  screen.play();
  e.runFrames(30);
  EXPECT_FLOAT_EQ(lastFrameLevel(), 0.375f);

  e.setTimeScale(0);  // the pause screen: its own sounds go on, the world's wait
  e.step();
  const float heldAt = world.time();
  e.runFrames(30);
  EXPECT_FLOAT_EQ(lastFrameLevel(), 0.125f);
  EXPECT_FLOAT_EQ(world.time(), heldAt);
  EXPECT_TRUE(world.isPlaying());

  e.system<Holder>().hold = true;  // a full-screen ad: nothing is heard, nothing moves on
  e.step();
  const float screenAt = screen.time();
  const std::size_t before = capture.samples().size();
  e.runFrames(30);
  const auto& mix = capture.samples();
  EXPECT_TRUE(std::all_of(mix.begin() + static_cast<std::ptrdiff_t>(before), mix.end(), [](float s) { return s == 0; }));
  EXPECT_FLOAT_EQ(screen.time(), screenAt);

  e.system<Holder>().hold = false;
  e.setTimeScale(1);
  e.runFrames(2);
  EXPECT_FLOAT_EQ(lastFrameLevel(), 0.375f);  // both again, each from where it stood
  EXPECT_NEAR(world.time(), heldAt + 2.0f / 60, 1e-4);
  EXPECT_EQ(capture.cues().size(), 2u) << "a held sound going on is no new play";
}

}  // namespace
