/*
 * Checks where clips come from: sounds generated from a name, WAV files below an assets folder,
 * and clips handed over by code. The library tests work on a temporary folder, write files into it
 * and ask the library for clips by name. They pin down that one name yields one shared clip, that
 * refusals carry a reason, and that a failed read can be repeated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/clip_library.h"
#include "platform/audio/procedural_clips.h"
#include "platform/audio/wav.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::HasSubstr;

namespace {

TEST(ProceduralClips, EveryNameGivesTheSameAudibleInRangeSamples) {
  ASSERT_EQ(proceduralClipNames().size(), 11u);
  for (std::string_view name : proceduralClipNames()) {
    // Two separate calls are compared further down, so generation has to be repeatable sample for
    // sample, with no random state carried over.
    ClipRef a = makeProceduralClip(name), b = makeProceduralClip(name);
    ASSERT_TRUE(a) << name;
    EXPECT_EQ(a->name, name);
    EXPECT_EQ(a->sampleRate, kProceduralSampleRate);
    EXPECT_EQ(a->channels, 1);
    EXPECT_GT(a->length(), 0.0f) << name;
    EXPECT_EQ(a->samples, b->samples) << name;
    float peak = 0;
    for (float s : a->samples) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(peak, 0.05f) << name << " is silent";
  }
  EXPECT_EQ(makeProceduralClip("nope"), nullptr);
}

TEST(ProceduralClips, MusicLoopsLastEightSecondsAndJoinWithoutAJump) {
  for (const char* name : {"music_menu", "music_jungle"}) {
    ClipRef m = makeProceduralClip(name);
    EXPECT_NEAR(m->length(), 8.0f, 1e-3) << name;
    // Every note has faded out by the end, so the wrap to the start is quiet on both sides.
    EXPECT_LT(std::fabs(m->samples.back()), 0.02f) << name;
    EXPECT_LT(std::fabs(m->samples.front()), 0.02f) << name;
  }
}

struct Library : ::testing::Test {
  test::TempDir dir;
  // Built from dir's path, so dir must stay declared above it.
  ClipLibrary lib{dir.path()};

  void writeWav(const std::string& rel, float value) {
    // 80 mono frames at 8000 Hz last 0.01 s, the length expected of door.wav.
    AudioClip c{"w", 8000, 1, std::vector<float>(80, value)};
    auto bytes = encodeWav16(c);
    dir.write(rel, std::string(bytes.begin(), bytes.end()));
  }
};

TEST_F(Library, SameNameGivesTheSameClip) {
  ClipResult a = lib.get("click"), b = lib.get("click");
  ASSERT_TRUE(a);
  // This compares the shared pointers, not the samples: the second request must return the object
  // made by the first.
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
  // The third and fourth names both climb out, one at once and one only after entering a
  // subfolder, so checking just the start of a path would not do.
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

TEST_F(Library, AFailedFileIsReadAgainOnceMended) {
  dir.write("audio/late.wav", "garbage");
  EXPECT_FALSE(lib.get("audio/late.wav"));
  // The same name is requested again after the rewrite, which works only if the earlier failure
  // was not remembered.
  writeWav("audio/late.wav", 0.25f);
  ClipResult r = lib.get("audio/late.wav");
  ASSERT_TRUE(r) << r.error;
  EXPECT_NEAR(r.clip->samples[0], 0.25f, 1e-4);
}

TEST_F(Library, ClipsMadeInCodeAreFoundByName) {
  auto c = std::make_shared<AudioClip>(AudioClip{"beep", 100, 1, {0.1f}});
  lib.add(c);
  // The name stored in the clip is the lookup key, and the caller's own object comes back.
  EXPECT_EQ(lib.get("beep").clip, c);
}

}  // namespace
