/*
 * Checks WAV reading and writing, mostly with files built byte by byte in memory. The helpers
 * nest: put16, put32 and tag append raw fields, fmtChunk and chunk wrap them into chunks, and riff
 * joins the chunks under one header. The refusal cases spoil such a file and look for the matching
 * reason in the error. Other tests encode a clip, or stream one into a temporary folder, and read
 * it back, so the writers are checked through the decoder.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/audio/wav.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::HasSubstr;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as RIFF stores numbers: 0x4000 becomes 00 40. Bits above the low 16 are dropped.
void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
void tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

struct Fmt {
  std::uint16_t format = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  int blockAlign = -1;  // -1: the right value
};

Bytes fmtChunk(const Fmt& f) {
  Bytes b;
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, f.format);
  put16(b, f.channels);
  put32(b, f.rate);
  // One frame in bytes: 2 channels of 16 bits give 4. The division rounds down, so 12 bits in mono
  // would give 1.
  std::uint32_t align = f.blockAlign >= 0 ? static_cast<std::uint32_t>(f.blockAlign) : f.channels * f.bits / 8u;
  put32(b, f.rate * align);
  put16(b, align);
  put16(b, f.bits);
  return b;
}

// A declared size of 0xFFFFFFFF stands for the body's real size; another value lets a test lie
// about the length. The pad byte after an odd body is not counted in the size.
Bytes chunk(const char* id, const Bytes& body, std::uint32_t declared = 0xFFFFFFFF) {
  Bytes b;
  tag(b, id);
  put32(b, declared == 0xFFFFFFFF ? static_cast<std::uint32_t>(body.size()) : declared);
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() % 2) b.push_back(0);
  return b;
}

Bytes riff(std::initializer_list<Bytes> chunks) {
  Bytes inner;
  tag(inner, "WAVE");
  for (const Bytes& c : chunks) inner.insert(inner.end(), c.begin(), c.end());
  Bytes b;
  tag(b, "RIFF");
  // The size covers "WAVE" and the chunks but not the eight bytes before them, so an empty list
  // gives 4.
  put32(b, static_cast<std::uint32_t>(inner.size()));
  b.insert(b.end(), inner.begin(), inner.end());
  return b;
}

TEST(Wav, EncodedClipsDecodeBackWithTheirShape) {
  for (int channels : {1, 2}) {
    AudioClip c{"tone", 11025, channels, {}};
    // The values run from -1.0 to 1.0 in steps of 0.1. Scaling the count by the channels keeps
    // both clips at 100 frames, which is why one length fits both.
    for (int i = 0; i < 100 * channels; ++i) c.samples.push_back(static_cast<float>(i % 21 - 10) / 10.0f);
    ClipResult r = decodeWav(encodeWav16(c), "back");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.clip->name, "back");
    EXPECT_EQ(r.clip->sampleRate, 11025);
    EXPECT_EQ(r.clip->channels, channels);
    ASSERT_EQ(r.clip->samples.size(), c.samples.size());
    for (std::size_t i = 0; i < c.samples.size(); ++i) EXPECT_NEAR(r.clip->samples[i], c.samples[i], 1e-4) << i;
    EXPECT_NEAR(r.clip->length(), 100.0f / 11025.0f, 1e-6);
  }
}

TEST(Wav, DecodesEachSampleWidthToTheSameScale) {
  // Half of full scale, positive then negative, in each supported encoding.
  struct Case {
    Fmt fmt;
    Bytes data;
  };
  Bytes f32;
  for (float v : {0.5f, -0.5f}) {
    std::uint32_t raw;
    std::memcpy(&raw, &v, 4);
    put32(f32, raw);
  }
  // 8-bit samples are unsigned around 128, so 192 is (192 - 128) / 128 = 0.5. The wider integers
  // are signed: 0x4000 is 16384 / 32768 = 0.5.
  const Case cases[] = {
      {{.bits = 8}, {192, 64}},
      {{.bits = 16}, {0x00, 0x40, 0x00, 0xC0}},
      {{.bits = 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}},
      {{.bits = 32}, {0, 0, 0, 0x40, 0, 0, 0, 0xC0}},
      {{.format = 3, .bits = 32}, f32},
  };
  for (const Case& c : cases) {
    ClipResult r = decodeWav(riff({fmtChunk(c.fmt), chunk("data", c.data)}), "x");
    ASSERT_TRUE(r) << c.fmt.bits << ": " << r.error;
    ASSERT_EQ(r.clip->samples.size(), 2u);
    EXPECT_NEAR(r.clip->samples[0], 0.5f, 1e-6) << c.fmt.bits;
    EXPECT_NEAR(r.clip->samples[1], -0.5f, 1e-6) << c.fmt.bits;
  }
}

TEST(Wav, SkipsOtherChunksIncludingOddSizedOnes) {
  // The three-byte LIST body is followed by a pad byte. A reader that skipped only three bytes
  // would look for the data chunk one byte early.
  ClipResult r = decodeWav(riff({fmtChunk({}), chunk("LIST", {1, 2, 3}), chunk("data", {0x00, 0x40})}), "x");
  ASSERT_TRUE(r) << r.error;
  ASSERT_EQ(r.clip->samples.size(), 1u);
  EXPECT_NEAR(r.clip->samples[0], 0.5f, 1e-6);
}

TEST(Wav, RefusesBadFilesWithAReason) {
  const Bytes data = chunk("data", {0, 0, 0, 0});
  Bytes notWave = riff({fmtChunk({}), data});
  // Offset 8 is the form type, after "RIFF" and the size.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // The 12-bit case sets its block size to 2 by hand because the derived one would be 1. "nothing"
  // lacks both chunks and must report the fmt chunk.
  const Case cases[] = {
      {"empty", {}, "not a WAV file"},
      {"other RIFF", notWave, "not a WAV file"},
      {"no fmt", riff({data}), "data chunk before the fmt chunk"},
      {"no data", riff({fmtChunk({})}), "missing data chunk"},
      {"nothing", riff({}), "missing fmt chunk"},
      {"truncated", riff({fmtChunk({}), chunk("data", {0, 0}, 1000)}), "truncated data chunk"},
      {"adpcm", riff({fmtChunk({.format = 2, .bits = 4}), data}), "unsupported sample format 2"},
      {"12 bits", riff({fmtChunk({.bits = 12, .blockAlign = 2}), data}), "unsupported sample width of 12"},
      {"float64", riff({fmtChunk({.format = 3, .bits = 64}), data}), "unsupported sample width of 64"},
      {"surround", riff({fmtChunk({.channels = 6}), data}), "unsupported channel count 6"},
      {"rate 0", riff({fmtChunk({.rate = 0}), data}), "unsupported sample rate 0"},
      {"bad block", riff({fmtChunk({.blockAlign = 3}), data}), "block size"},
      {"short fmt", riff({chunk("fmt ", {1, 0, 1, 0}), data}), "bad fmt chunk"},
  };
  for (const Case& c : cases) {
    ClipResult r = decodeWav(c.bytes, "x");
    EXPECT_FALSE(r) << c.name;
    EXPECT_THAT(r.error, HasSubstr(c.reason)) << c.name;
  }
}

TEST(Wav, FileErrorsNameTheFile) {
  test::TempDir dir;
  ClipResult missing = loadWav(dir.path() / "none.wav", "x");
  EXPECT_FALSE(missing);
  EXPECT_THAT(missing.error, HasSubstr("none.wav"));
  // The explicit length of 12 keeps the zero bytes, at which a plain C string would end.
  auto bad = dir.write("bad.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
  ClipResult r = loadWav(bad, "x");
  EXPECT_THAT(r.error, HasSubstr(bad.string() + ": missing fmt chunk"));
}

TEST(Wav, TheStreamWriterFillsItsHeaderOnCloseAndRefusesAFolderItCannotWrite) {
  test::TempDir dir;
  WavWriter w;
  std::string error;
  ASSERT_TRUE(w.open(dir.path() / "out.wav", 48000, 2, error)) << error;
  const std::vector<float> first{0.5f, -0.5f, 0.25f, 1.5f}, second{-2.0f, 0.0f};
  w.write(first);
  w.write(second);
  // Six samples over two channels make three frames, counted across both writes and before the
  // file is closed.
  EXPECT_EQ(w.frames(), 3u);
  ASSERT_TRUE(w.close(error)) << error;
  ClipResult r = loadWav(dir.path() / "out.wav", "out");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.clip->sampleRate, 48000);
  EXPECT_EQ(r.clip->channels, 2);
  const std::vector<float> expect{0.5f, -0.5f, 0.25f, 1.0f, -1.0f, 0.0f};  // clamped
  ASSERT_EQ(r.clip->samples.size(), expect.size());
  // The tolerance allows two 16-bit steps of rounding.
  for (std::size_t i = 0; i < expect.size(); ++i) EXPECT_NEAR(r.clip->samples[i], expect[i], 2.0 / 32767) << i;

  WavWriter nowhere;
  EXPECT_FALSE(nowhere.open(dir.path() / "no such folder" / "out.wav", 48000, 2, error));
  EXPECT_THAT(error, HasSubstr("no such folder"));
  // This folder can be written, so the refusal comes from the six channels.
  EXPECT_FALSE(nowhere.open(dir.path() / "x.wav", 48000, 6, error));
}

}  // namespace
