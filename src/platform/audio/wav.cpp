/*
 * Turns WAV bytes into clips of float samples and writes samples out as 16-bit PCM. Reading walks
 * the chunks, checks the format and only then converts, so decodeSample can rely on a supported
 * width. Writing goes through one header builder and one sample converter, either for a whole clip
 * in memory or as a stream. The stream starts with sizes of zero in its header, which close fills
 * in once the length is known.
 */
#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace vantor {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMaxSampleRate = 384000;

// Built byte by byte, so neither the alignment of p nor the machine's byte order matters. The
// casts come before the shifts because p[3] << 24 could overflow a signed int.
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

ClipResult fail(std::string why) { return {nullptr, std::move(why)}; }

// The fields of a fmt chunk; blockAlign is the size in bytes of one frame, a sample for each
// channel.
struct Format {
  std::uint16_t tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
};

// One sample of `bits` width at p, as a float in [-1, 1].
float decodeSample(const std::uint8_t* p, const Format& f) {
  if (f.tag == kFormatFloat) {
    float v;
    std::uint32_t raw = u32(p);
    // Copies the bits, as a pointer cast would break the aliasing rules. NaN and infinity become
    // silence below.
    std::memcpy(&v, &raw, sizeof v);
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
  }
  switch (f.bits) {
    case 8: return (static_cast<float>(p[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back carries the sign down:
      // FF FF FF becomes 0xFFFFFF00, or -256, and then -1.
      std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                                 static_cast<std::uint32_t>(p[1]) << 16 |
                                                 static_cast<std::uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(u32(p))) / 2147483648.0);
  }
}

}  // namespace

ClipResult decodeWav(std::span<const std::uint8_t> bytes, std::string name) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");

  Format fmt;
  bool haveFmt = false;
  std::span<const std::uint8_t> data;
  bool haveData = false;

  std::size_t pos = 12;
  // Needs a whole 8-byte chunk header, so `available` cannot wrap below zero; fewer bytes at the
  // end finish the walk.
  while (pos + 8 <= bytes.size()) {
    const std::uint8_t* h = bytes.data() + pos;
    std::uint32_t size = u32(h + 4);
    std::size_t body = pos + 8;
    std::size_t available = bytes.size() - body;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      // The reads below reach byte 15 of the chunk. The size is compared with what is left rather
      // than added to a position, so a huge value cannot overflow.
      if (size < 16 || size > available) return fail("bad fmt chunk");
      const std::uint8_t* b = bytes.data() + body;
      fmt.tag = u16(b);
      fmt.channels = u16(b + 2);
      fmt.sampleRate = u32(b + 4);
      fmt.blockAlign = u16(b + 12);
      fmt.bits = u16(b + 14);
      if (fmt.tag == kFormatExtensible) {
        if (size < 40) return fail("bad fmt chunk (short extensible header)");
        fmt.tag = u16(b + 24);  // the first two bytes of the sub-format GUID
      }
      haveFmt = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (!haveFmt) return fail("data chunk before the fmt chunk");
      if (size > available) return fail("truncated data chunk (" + std::to_string(size) + " bytes declared, " +
                                        std::to_string(available) + " present)");
      data = bytes.subspan(body, size);
      haveData = true;
      // The first data chunk ends the walk; whatever follows it is not looked at.
      break;
    }
    if (size > available) return fail("truncated chunk");
    pos = body + size + (size & 1u);  // chunks are padded to an even size
  }
  if (!haveFmt) return fail("missing fmt chunk");
  if (!haveData) return fail("missing data chunk");

  if (fmt.tag != kFormatPcm && fmt.tag != kFormatFloat)
    return fail("unsupported sample format " + std::to_string(fmt.tag) + " (only PCM and float)");
  bool bitsOk = fmt.tag == kFormatFloat ? fmt.bits == 32 : (fmt.bits == 8 || fmt.bits == 16 || fmt.bits == 24 || fmt.bits == 32);
  if (!bitsOk) return fail("unsupported sample width of " + std::to_string(fmt.bits) + " bits");
  if (fmt.channels != 1 && fmt.channels != 2)
    return fail("unsupported channel count " + std::to_string(fmt.channels) + " (only mono and stereo)");
  if (fmt.sampleRate == 0 || fmt.sampleRate > kMaxSampleRate)
    return fail("unsupported sample rate " + std::to_string(fmt.sampleRate));
  std::size_t bytesPerSample = fmt.bits / 8u;
  // decodeWav steps through the data by bytesPerSample, so samples must be packed tightly. 16-bit
  // stereo needs 2 * 2 = 4; 24-bit samples stored in 4 bytes each are refused.
  if (static_cast<std::size_t>(fmt.blockAlign) != bytesPerSample * fmt.channels) return fail("block size does not match the sample format");

  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = static_cast<int>(fmt.sampleRate);
  clip->channels = fmt.channels;
  // For 10 bytes of 16-bit stereo, 10 / 2 / 2 * 2 = 4 samples; the half frame at the end is
  // dropped.
  std::size_t count = data.size() / bytesPerSample / fmt.channels * fmt.channels;  // whole frames only
  clip->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i) clip->samples[i] = decodeSample(data.data() + i * bytesPerSample, fmt);
  return {std::move(clip), {}};
}

ClipResult loadWav(const std::filesystem::path& file, std::string name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail(file.string() + ": cannot open the file");
  // The extra parentheses around the first iterator keep the line from being read as a function
  // declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return fail(file.string() + ": read error");
  ClipResult r = decodeWav(bytes, std::move(name));
  if (!r) r.error = file.string() + ": " + r.error;
  return r;
}

namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8 & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The 44-byte header of a 16-bit PCM file holding `dataBytes` of samples.
std::vector<std::uint8_t> header16(std::uint32_t channels, std::uint32_t rate, std::uint32_t dataBytes) {
  std::vector<std::uint8_t> out;
  out.reserve(44);
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  tag("RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  put32(out, 36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, channels);
  put32(out, rate);
  // Bytes per second, then bytes per frame: mono at 22050 Hz gives 44100 and 2.
  put32(out, rate * channels * 2);
  put16(out, channels * 2);
  put16(out, 16);
  tag("data");
  put32(out, dataBytes);
  return out;
}

void putSamples16(std::vector<std::uint8_t>& out, std::span<const float> samples) {
  for (float s : samples) {
    // Scaling by 32767 keeps 1.0 inside the 16-bit range; 32768 would not fit.
    long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
}

// The RIFF size, 36 + the data, has to fit in 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36;

}  // namespace

std::vector<std::uint8_t> encodeWav16(const AudioClip& clip) {
  auto out = header16(static_cast<std::uint32_t>(clip.channels), static_cast<std::uint32_t>(clip.sampleRate),
                      static_cast<std::uint32_t>(clip.samples.size() * 2));
  out.reserve(out.size() + clip.samples.size() * 2);
  putSamples16(out, clip.samples);
  return out;
}

// Closes a file still open so that its header gets its sizes. A destructor cannot report the
// error, so it is dropped.
WavWriter::~WavWriter() {
  std::string ignored;
  if (file_) (void)close(ignored);
}

// Closes a file that is still open first. A header that fails to write does not make this return
// false: failed_ keeps it, and close reports it.
bool WavWriter::open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error) {
  if (file_) (void)close(error);
  if (sampleRate <= 0 || (channels != 1 && channels != 2)) {
    error = file.string() + ": a WAV file needs a sample rate above 0 and 1 or 2 channels";
    return false;
  }
  file_ = std::fopen(file.c_str(), "wb");
  if (!file_) {
    error = file.string() + ": cannot write the file";
    return false;
  }
  path_ = file;
  channels_ = channels;
  samples_ = 0;
  failed_ = false;
  auto h = header16(static_cast<std::uint32_t>(channels), static_cast<std::uint32_t>(sampleRate), 0);
  failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
  return true;
}

void WavWriter::write(std::span<const float> samples) {
  if (!file_ || failed_) return;
  // Room left, in single samples rather than frames. Samples beyond it are cut off, which keeps
  // the sizes that close writes within 32 bits.
  std::uint64_t room = (kMaxDataBytes - samples_ * 2) / 2;
  if (samples.size() > room) samples = samples.first(static_cast<std::size_t>(room));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(samples.size() * 2);
  putSamples16(bytes, samples);
  failed_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
  samples_ += samples.size();
}

// Fills in the two sizes, at byte 4 (RIFF) and byte 40 (data), which must match header16's layout.
// Without an open file it returns true and leaves `error` untouched.
bool WavWriter::close(std::string& error) {
  if (!file_) return true;
  const auto dataBytes = static_cast<std::uint32_t>(samples_ * 2);
  std::vector<std::uint8_t> size;
  put32(size, 36 + dataBytes);
  bool ok = !failed_ && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(size.data(), 1, 4, file_) == 4;
  size.clear();
  put32(size, dataBytes);
  ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(size.data(), 1, 4, file_) == 4;
  // fclose stands before && so that it runs even after a failure; the other way round, the file
  // would stay open.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) error = path_.string() + ": the sound could not be written in full";
  return ok;
}

}  // namespace vantor
