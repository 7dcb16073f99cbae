#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/voice_mix.h"

using namespace vantor;

namespace {

TEST(Mixer, DistanceGainFollowsTheRolloff) {
  struct Case {
    float distance;
    AudioRolloff rolloff;
    float gain;
  };
  // With a minimum of 1 and a maximum of 10, the logarithmic gain is minimum over distance, so 4
  // gives 0.25. The linear gain falls evenly between the two: (10 - 5.5) / 9 = 0.5.
  const Case cases[] = {
      {0.0f, AudioRolloff::Logarithmic, 1.0f},   {1.0f, AudioRolloff::Logarithmic, 1.0f},
      {4.0f, AudioRolloff::Logarithmic, 0.25f},  {10.0f, AudioRolloff::Logarithmic, 0.1f},
      {50.0f, AudioRolloff::Logarithmic, 0.1f},  // held at its value at maxDistance
      {0.5f, AudioRolloff::Linear, 1.0f},        {5.5f, AudioRolloff::Linear, 0.5f},
      {10.0f, AudioRolloff::Linear, 0.0f},       {50.0f, AudioRolloff::Linear, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(distanceGain(c.distance, 1, 10, c.rolloff), c.gain, 1e-6)
        << c.distance << " " << static_cast<int>(c.rolloff);
  // A minimum of 0 is treated as 0.01, hence the expected 0.01 / 5.
  EXPECT_NEAR(distanceGain(5, 0, 10, AudioRolloff::Logarithmic), 0.01f / 5, 1e-6);  // no division by zero
  EXPECT_EQ(distanceGain(5, 8, 2, AudioRolloff::Linear), 1.0f);                      // max below min
}

TEST(Mixer, PlainSoundsIgnorePositionAndPositionalOnesPanAndFade) {
  ListenerPose listener{.position = {0, 0, 0}, .rotation = Quat::euler(0, 90, 0)};  // facing +x: right is -z
  // Four units along -z is directly to the listener's right, and the distance gain there is 0.25.
  Emitter e{.volume = 0.8f, .position = {0, 0, -4}};
  VoiceGains plain = spatialize(e, listener);
  EXPECT_FLOAT_EQ(plain.left, 0.8f);
  EXPECT_FLOAT_EQ(plain.right, 0.8f);

  e.spatialBlend = 1;
  VoiceGains full = spatialize(e, listener);
  EXPECT_NEAR(full.left, 0.0f, 1e-5);
  EXPECT_NEAR(full.right, 0.8f * 0.25f, 1e-5);

  e.spatialBlend = 0.5f;
  VoiceGains half = spatialize(e, listener);
  // Half blend takes half of the distance loss: 1 - 0.75 * 0.5 = 0.625, times 0.8 gives 0.5 on the
  // right. The pan is halved too, so the left keeps half of that, 0.25.
  EXPECT_NEAR(half.right, 0.8f * (1 + (0.25f - 1) * 0.5f), 1e-5);
  EXPECT_NEAR(half.left, half.right * 0.5f, 1e-5);

  e.position = {4, 0, 0};  // straight ahead: both sides alike
  e.spatialBlend = 1;
  VoiceGains ahead = spatialize(e, listener);
  EXPECT_NEAR(ahead.left, ahead.right, 1e-5);
}

TEST(Mixer, VolumesAreClampedAndScaledByTheListener) {
  ListenerPose listener{.volume = 0.5f};
  // The volume is clamped to 1 before the listener's 0.5 is applied; otherwise the result would be
  // 1.5.
  EXPECT_FLOAT_EQ(spatialize({.volume = 3}, listener).left, 0.5f);
  EXPECT_FLOAT_EQ(spatialize({.volume = -1}, listener).left, 0.0f);
  EXPECT_FLOAT_EQ(spatialize({.pitch = -2}, listener).rate, 0.0f);
  EXPECT_FLOAT_EQ(spatialize({.pitch = 1.5f}, listener).rate, 1.5f);
}

TEST(Mixer, DopplerRaisesApproachingAndLowersRecedingSounds) {
  Vec3 src{0, 0, 10}, lis{0, 0, 0};
  EXPECT_GT(dopplerFactor(src, {0, 0, -20}, lis, {}, 1), 1.0f);
  EXPECT_LT(dopplerFactor(src, {0, 0, 20}, lis, {}, 1), 1.0f);
  EXPECT_GT(dopplerFactor(src, {}, lis, {0, 0, 20}, 1), 1.0f);  // the listener walks toward it
  // Approaching at a tenth of the speed of sound, 343 units per second, gives 343 / 308.7, about
  // 1.11.
  EXPECT_NEAR(dopplerFactor(src, {0, 0, -34.3f}, lis, {}, 1), 343.0f / (343.0f - 34.3f), 1e-5);
  EXPECT_EQ(dopplerFactor(src, {0, 0, -20}, lis, {}, 0), 1.0f);
  EXPECT_EQ(dopplerFactor(lis, {0, 0, -20}, lis, {}, 1), 1.0f);  // same place
  // A source far faster than sound would make the plain formula's denominator zero or negative, so
  // the factor has to stay bounded.
  EXPECT_TRUE(std::isfinite(dopplerFactor(src, {0, 0, -1e6f}, lis, {}, 5)));
  // Only the positional part of a sound is shifted.
  ListenerPose pose;
  Emitter e{.spatialBlend = 0, .position = src, .velocity = {0, 0, -20}};
  EXPECT_FLOAT_EQ(spatialize(e, pose).rate, 1.0f);
}

// Frame i holds i / 100, negated in the second channel, so a mixed value reveals which clip frame
// and channel it came from.
std::shared_ptr<AudioClip> ramp(int frames, int rate, int channels = 1) {
  auto c = std::make_shared<AudioClip>(AudioClip{"ramp", rate, channels, {}});
  for (int i = 0; i < frames; ++i)
    for (int ch = 0; ch < channels; ++ch) c->samples.push_back(static_cast<float>(i) / 100.0f * (ch ? -1.0f : 1.0f));
  return c;
}

TEST(Mixer, MixesWithGainsAndResamplesLinearly) {
  std::vector<float> out(8, 0.0f);
  std::vector<Voice> v{{.clip = ramp(10, 1000), .left = 1, .right = 0.5f, .rate = 0.5f}};
  // The eight floats are four stereo frames, read at clip positions 0, 0.5, 1 and 1.5. Position
  // 0.5 lies between 0 and 0.01 and gives 0.005. The cursor ends at 4 * 0.5 = 2.
  mixVoices(out, 1000, v);  // half speed: every second frame falls between two samples
  const float expected[] = {0, 0.005f, 0.01f, 0.015f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[2 * static_cast<std::size_t>(i)], expected[i], 1e-6);
    EXPECT_NEAR(out[2 * static_cast<std::size_t>(i) + 1], expected[i] * 0.5f, 1e-6);
  }
  EXPECT_DOUBLE_EQ(v[0].cursor, 2.0);

  std::vector<float> stereo(4, 0.0f);
  std::vector<Voice> s{{.clip = ramp(4, 2000, 2)}};
  mixVoices(stereo, 1000, s);  // clip at twice the output rate: every other frame
  // The second output frame reads clip frame 2, so the left is 0.02 and the right its negative.
  EXPECT_NEAR(stereo[2], 0.02f, 1e-6);
  EXPECT_NEAR(stereo[3], -0.02f, 1e-6);
}

TEST(Mixer, VoicesEndOrWrapAtTheClipEndAndAddUp) {
  std::vector<float> out(20, 0.0f);
  std::vector<Voice> v{{.clip = ramp(3, 1000)}, {.clip = ramp(3, 1000), .loop = true}};
  // Ten output frames outlast the three-frame clips. At frame 2 both add 0.02; at frame 4 the
  // looping voice is back at clip frame 1, and the other adds nothing.
  mixVoices(out, 1000, v);
  EXPECT_TRUE(v[0].finished);
  EXPECT_FALSE(v[1].finished);
  EXPECT_NEAR(out[2 * 2], 0.04f, 1e-6);  // both at their last frame
  EXPECT_NEAR(out[2 * 4], 0.01f, 1e-6);  // only the looping one, wrapped
  limitSamples(out);
  std::vector<float> loud{2.0f, -3.0f};
  limitSamples(loud);
  EXPECT_EQ(loud, (std::vector<float>{1.0f, -1.0f}));
}

TEST(VoiceTracker, AVoiceKeepsItsOwnCursorAcrossSnapshotsAndStopsWhenGone) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 100;
  clip->samples.assign(1000, 0.5f);
  Voice v;
  v.id = 7;
  v.clip = clip;
  VoiceTracker t;
  t.adopt({v});
  std::vector<float> out(2 * 50);
  t.mix(out, 100);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_NEAR(t.voices()[0].cursor, 50, 1e-6);
  t.adopt({v});  // the engine still reports cursor 0 for this play: ours goes on
  EXPECT_NEAR(t.voices()[0].cursor, 50, 1e-6);
  Voice other = v;
  other.id = 8;
  t.adopt({other});  // play 7 ended, 8 starts where the engine says
  ASSERT_EQ(t.voices().size(), 1u);
  EXPECT_EQ(t.voices()[0].id, 8u);
  EXPECT_EQ(t.voices()[0].cursor, 0);
  t.adopt({});
  t.mix(out, 100);
  EXPECT_EQ(out[0], 0);  // silence, not the last buffer again
}

TEST(Mixer, TheSoftLimitLeavesTheQuietAloneAndNeverReachesFullScale) {
  std::vector<float> s{0.0f, 0.5f, -0.75f, 0.8f, 1.0f, 2.0f, -2.0f, 50.0f};
  softLimit(s);
  EXPECT_EQ(s[1], 0.5f);
  EXPECT_EQ(s[2], -0.75f);
  EXPECT_GT(s[3], 0.75f);  // bent, and still in order
  EXPECT_LT(s[3], s[4]);
  EXPECT_LT(s[4], s[5]);
  EXPECT_GT(s[5], 0.95f);
  EXPECT_LT(s[5], 1.0f);
  EXPECT_EQ(s[6], -s[5]);
  EXPECT_LE(s[7], 1.0f);
}

// Distance dulls a positional sound: none up to minDistance, then the corner
// of its low-pass falls (to 1 kHz at the least); a plain sound is never dulled,
// and the mix takes the highs out of a far voice.
TEST(Mixer, FarPositionalSoundsLoseTheirHighs) {
  EXPECT_EQ(distanceCutoff(2, 3), 0.0f);
  EXPECT_GT(distanceCutoff(6, 3), distanceCutoff(30, 3));
  EXPECT_EQ(distanceCutoff(10000, 3), 1000.0f);
  const ListenerPose listener{};
  Emitter far{.spatialBlend = 1, .minDistance = 3, .position = {0, 0, 40}};
  EXPECT_NEAR(spatialize(far, listener).cutoffHz, distanceCutoff(40, 3), 1e-3);
  far.spatialBlend = 0;
  EXPECT_EQ(spatialize(far, listener).cutoffHz, 0.0f);

  auto buzz = std::make_shared<AudioClip>();  // the highest tone a 48 kHz clip holds
  buzz->sampleRate = 48000;
  for (int i = 0; i < 4800; ++i) buzz->samples.push_back(i % 2 ? 0.5f : -0.5f);
  auto loudness = [&](float cutoff) {
    std::vector<Voice> v{{.clip = buzz, .cutoffHz = cutoff}};
    std::vector<float> out(2 * 4800, 0.0f);
    mixVoices(out, 48000, v);
    float peak = 0;
    for (std::size_t i = 2 * 100; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    return peak;
  };
  EXPECT_FLOAT_EQ(loudness(0), 0.5f);
  EXPECT_LT(loudness(distanceCutoff(40, 3)), 0.2f * loudness(0));
}

}  // namespace
