/*
 * Checks sound clips by their raw samples, without playing them. The first tests build clips by
 * name in code and measure peaks, steps between samples, zero crossings and the energy left after
 * a filter, with bandEnergy as the shared gauge for shots and footsteps. The later ones ask a
 * ClipLibrary for clips by built-in name, by WAV path and by the name of a clip added in code.
 * Their WAV files are encoded on the spot into a temporary folder, so they exercise writing and
 * reading together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/clip_library.h"
#include "platform/audio/procedural_clips.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::HasSubstr;

namespace {

TEST(ProceduralClips, EveryNameGivesTheSameAudibleInRangeSamples) {
  // Without a floor on the count, an empty list would let the loop below pass having checked
  // nothing.
  ASSERT_GE(proceduralClipNames().size(), 30u);
  for (std::string_view name : proceduralClipNames()) {
    ClipRef a = makeProceduralClip(name), b = makeProceduralClip(name);
    ASSERT_TRUE(a) << name;
    EXPECT_EQ(a->name, name);
    EXPECT_EQ(a->sampleRate, kProceduralSampleRate);
    EXPECT_EQ(a->channels, 1);
    EXPECT_GT(a->length(), 0.0f) << name;
    // Two separate calls must agree sample for sample, so any noise in a clip has to repeat
    // exactly from call to call.
    EXPECT_EQ(a->samples, b->samples) << name;
    float peak = 0;
    for (float s : a->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.05f) << name << " is silent";
  }
  EXPECT_EQ(makeProceduralClip("nope"), nullptr);
}

// The loops join their own start: the step from the last sample to the
// first is no bigger than the steps inside the clip, so no click is heard
// at the wrap.
TEST(ProceduralClips, LoopsRunOnIntoTheirStartWithoutAJump) {
  for (const char* name : {"music_menu", "music_jungle", "music_bunker", "music_dungeon", "ambience_jungle",
                           "ambience_bunker", "ambience_dungeon"}) {
    ClipRef m = makeProceduralClip(name);
    EXPECT_GE(m->length(), 8.0f) << name;
    float largest = 0;
    for (std::size_t i = 1; i < m->samples.size(); ++i) largest = std::max(largest, std::fabs(m->samples[i] - m->samples[i - 1]));
    EXPECT_LE(std::fabs(m->samples.front() - m->samples.back()), largest) << name;
  }
}

// Energy of `s` from `from` to `to` seconds after a filter.
template <class Filter>
double bandEnergy(const AudioClip& c, float from, float to, Filter f) {
  double e = 0;
  for (std::size_t i = 0; i < c.samples.size(); ++i) {
    // The filter is fed every sample, even outside the window, because its output depends on what
    // came before; started cold at `from`, it would give a different result.
    float y = f(c.samples[i]);
    float t = static_cast<float>(i) / static_cast<float>(c.sampleRate);
    if (t >= from && t < to) e += static_cast<double>(y) * y;
  }
  return e;
}

// A shot is a report, not a beep: a bright crack and a low thump at its start,
// then a tail that dies away; and each weapon sounds its own.
TEST(ProceduralClips, ShotsHaveACrackAThumpAndADyingTailEachWeaponItsOwn) {
  const char* guns[] = {"pistol_shot", "shotgun_shot", "rifle_shot", "carbine_shot", "sniper_shot", "npc_rifle_shot"};
  std::vector<std::vector<float>> seen;
  for (const char* name : guns) {
    ClipRef c = makeProceduralClip(name);
    const double start = bandEnergy(*c, 0, 0.03f, [](float x) { return x; });
    // Divided below by the unfiltered energy of the same window, so the share doesn't depend on
    // how loud the shot is.
    const double crack = bandEnergy(*c, 0, 0.03f, synth::Biquad::highPass(4000));
    const double thump = bandEnergy(*c, 0, 0.15f, synth::Biquad::lowPass(250));
    const double all = bandEnergy(*c, 0, 0.15f, [](float x) { return x; });
    EXPECT_GT(crack / start, 0.02) << name;
    EXPECT_GT(thump / all, 0.1) << name;
    const float len = c->length();
    // bandEnergy returns a sum, which grows with the window; dividing by the seconds covered makes
    // 0.05 s of head comparable with the last quarter of the clip. A factor of 50 in energy is
    // about 7 in amplitude.
    const double head = bandEnergy(*c, 0, 0.05f, [](float x) { return x; }) / 0.05;
    const double end = bandEnergy(*c, len * 0.75f, len, [](float x) { return x; }) / (len * 0.25);
    EXPECT_GT(head, 50 * end) << name << " does not die away";
    for (const auto& other : seen) EXPECT_NE(other, c->samples) << name;
    seen.push_back(c->samples);
  }
}

// Steps are filtered noise, not tones: their zero crossings are many and
// irregular, and each ground has its own colour.
TEST(ProceduralClips, StepsAreNoiseOfTheirGround) {
  double brightness[3] = {};
  const char* grounds[] = {"step_grass_1", "step_concrete_1", "step_stone_1"};
  for (int g = 0; g < 3; ++g) {
    ClipRef c = makeProceduralClip(grounds[g]);
    int crossings = 0;
    // Zero counts as not negative, so touching zero from above and rising again is no crossing.
    for (std::size_t i = 1; i < c->samples.size(); ++i) crossings += (c->samples[i - 1] < 0) != (c->samples[i] < 0);
    EXPECT_GT(crossings, 100) << grounds[g];
    brightness[g] = bandEnergy(*c, 0, 0.1f, synth::Biquad::highPass(2000)) / bandEnergy(*c, 0, 0.1f, [](float x) { return x; });
  }
  EXPECT_NE(brightness[0], brightness[1]);
  EXPECT_GT(brightness[1], brightness[2]) << "concrete rings brighter than old stone";
}

// `dir` must stay declared before `lib`, which is built from its path; members are destroyed in
// reverse, so the library also goes before the folder.
struct Library : ::testing::Test {
  test::TempDir dir;
  ClipLibrary lib{dir.path()};

  void writeWav(const std::string& rel, float value) {
    // 80 samples at 8000 Hz last 0.01 s, the length SameNameGivesTheSameClip expects.
    AudioClip c{"w", 8000, 1, std::vector<float>(80, value)};
    auto bytes = encodeWav16(c);
    dir.write(rel, std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(Library, SameNameGivesTheSameClip) {
  ClipResult a = lib.get("click"), b = lib.get("click");
  ASSERT_TRUE(a);
  // Compares pointers, not samples: the second request must return the very same clip object.
  EXPECT_EQ(a.clip, b.clip);
  writeWav("audio/door.wav", 0.5f);
  ClipResult w1 = lib.get("audio/door.wav"), w2 = lib.get("audio/door.wav");
  ASSERT_TRUE(w1) << w1.error;
  EXPECT_EQ(w1.clip, w2.clip);
  EXPECT_EQ(w1.clip->name, "audio/door.wav");
  EXPECT_NEAR(w1.clip->length(), 0.01f, 1e-6);
}

TEST_F(Library, RefusesUnknownNamesAndPathsOutsideTheAssets) {
  struct Case {
    const char* name;
    const char* reason;
  };
  // "audio/../../secret.wav" goes one folder down and two up, so looking only at the start of a
  // path would miss it. The missing file lies inside the folder and fails only on opening.
  const Case cases[] = {
      {"", "empty clip name"},
      {"boom", "unknown clip 'boom'"},
      {"../secret.wav", "must stay inside the assets folder"},
      {"audio/../../secret.wav", "must stay inside the assets folder"},
      {"/etc/secret.wav", "must stay inside the assets folder"},
      {"audio/missing.wav", "missing.wav: cannot open the file"},
  };
  for (const Case& c : cases) {
    ClipResult r = lib.get(c.name);
    EXPECT_FALSE(r) << c.name;
    EXPECT_THAT(r.error, HasSubstr(c.reason)) << c.name;
  }
}

// A failure must not be remembered under the path, or the second request would repeat the old
// error.
TEST_F(Library, AFailedFileIsReadAgainOnceMended) {
  dir.write("audio/late.wav", "garbage");
  EXPECT_FALSE(lib.get("audio/late.wav"));
  writeWav("audio/late.wav", 0.25f);
  ClipResult r = lib.get("audio/late.wav");
  ASSERT_TRUE(r) << r.error;
  // Storing 0.25 in 16 bits can move it by about 1/32767, or 0.00003, hence the tolerance.
  EXPECT_NEAR(r.clip->samples[0], 0.25f, 1e-4);
}

TEST_F(Library, ClipsMadeInCodeAreFoundByName) {
  auto c = std::make_shared<AudioClip>(AudioClip{"beep", 100, 1, {0.1f}});
  // No name is passed along, so the clip is found under its own `name` field.
  lib.add(c);
  EXPECT_EQ(lib.get("beep").clip, c);
}

}  // namespace
