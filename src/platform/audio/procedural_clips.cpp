/*
 * Synthesises short effects and music loops as mono samples. A recipe starts from a silent buffer
 * of fixed length and layers decaying sines and noise bursts with addTone and addNoise, except
 * pain, which computes its samples directly. The makers() table ties names to recipes, and both
 * public functions read it. Noise seeds are constants, so the output repeats exactly, and each
 * successful makeProceduralClip call synthesises a fresh clip.
 */
#include "platform/audio/procedural_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace vantor {

namespace {

constexpr float kRate = static_cast<float>(kProceduralSampleRate);
constexpr float kTwoPi = 6.28318530717958647692f;

// Content must not depend on the game's seed, so the noise has its own generator.
class Noise {
 public:
  // The seed must not be 0: shifts and xors keep a zero state at zero, and next() would then
  // return -1 forever.
  explicit Noise(std::uint32_t seed) : s_(seed) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    // Dividing the 32-bit state by 2^31 gives 0 to 2, and subtracting 1 centres it on zero.
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t s_;
};

// Length is rounded to whole samples: 0.5 s gives 11025.
std::vector<float> blank(float seconds) {
  return std::vector<float>(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
}

float t(std::size_t i) { return static_cast<float>(i) / kRate; }

// Equal temperament: 12 semitones double the frequency, and 3 gives 440 * 2^0.25, about 523 Hz.
float noteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Adds a decaying tone from `start` seconds on.
void addTone(std::vector<float>& s, float start, float seconds, float hz, float gain, float decay) {
  auto first = static_cast<std::size_t>(std::lround(start * kRate));
  auto n = static_cast<std::size_t>(std::lround(seconds * kRate));
  // Samples past the buffer's end are dropped, so a note that overruns is cut before its release.
  // Recipes therefore size the buffer to hold their last note.
  for (std::size_t k = 0; k < n && first + k < s.size(); ++k) {
    float x = t(k);
    // A 5 ms ramp from silence, about 110 samples, softens the onset.
    float attack = std::min(1.0f, x / 0.005f);
    float release = std::min(1.0f, (seconds - x) / 0.01f);  // no click at the note's end
    // Added, not assigned, so overlapping notes mix. The decay is per second: at 150 the tone
    // falls to 1/e in about 6.7 ms.
    s[first + k] += gain * attack * release * std::exp(-decay * x) * std::sin(kTwoPi * hz * x);
  }
}

// Unlike addTone it has no attack ramp, so a burst starts hard. A higher smoothing makes the noise
// duller and also quieter.
void addNoise(std::vector<float>& s, float start, float seconds, float gain, float decay, std::uint32_t seed,
              float smoothing = 0.0f) {
  Noise noise(seed);
  auto first = static_cast<std::size_t>(std::lround(start * kRate));
  auto n = static_cast<std::size_t>(std::lround(seconds * kRate));
  float low = 0;
  for (std::size_t k = 0; k < n && first + k < s.size(); ++k) {
    // With smoothing 0 the raw noise passes through; with 0.85 each sample keeps 85% of the one
    // before.
    low = low * smoothing + noise.next() * (1.0f - smoothing);  // one-pole low-pass
    float release = std::min(1.0f, (seconds - t(k)) / 0.01f);
    s[first + k] += gain * release * std::exp(-decay * t(k)) * low;
  }
}

std::vector<float> click() {
  auto s = blank(0.03f);
  addTone(s, 0, 0.03f, 2000, 0.6f, 150);
  return s;
}
std::vector<float> shot() {
  auto s = blank(0.35f);
  addNoise(s, 0, 0.35f, 0.9f, 14, 7);
  addTone(s, 0, 0.3f, 70, 0.6f, 12);
  return s;
}
std::vector<float> hit() {
  auto s = blank(0.15f);
  addNoise(s, 0, 0.15f, 0.6f, 30, 11, 0.6f);
  addTone(s, 0, 0.15f, 180, 0.5f, 25);
  return s;
}
std::vector<float> pain() {
  auto s = blank(0.3f);
  for (std::size_t i = 0; i < s.size(); ++i) {
    float x = t(i);
    // The phase is hz times x, so the heard pitch drops twice as fast as hz does: leaving out the
    // wobble, it runs from 420 down to 120 Hz at 0.3 s, where hz itself is 270.
    float hz = 420 - 500 * x + 15 * std::sin(kTwoPi * 18 * x);
    // The sine starts at zero, so only the end needs a ramp, over the last 20 ms.
    s[i] = 0.5f * std::min(1.0f, (0.3f - x) / 0.02f) * std::sin(kTwoPi * hz * x);
  }
  return s;
}
std::vector<float> reload() {
  auto s = blank(0.4f);
  addNoise(s, 0.0f, 0.04f, 0.6f, 80, 3);
  addTone(s, 0.0f, 0.04f, 1300, 0.3f, 90);
  addNoise(s, 0.25f, 0.06f, 0.7f, 60, 5);
  addTone(s, 0.25f, 0.06f, 900, 0.3f, 70);
  return s;
}
std::vector<float> start() {
  auto s = blank(0.5f);
  addTone(s, 0.0f, 0.2f, noteHz(-2), 0.45f, 4);  // G4
  addTone(s, 0.2f, 0.3f, noteHz(5), 0.45f, 4);   // D5
  return s;
}
std::vector<float> win() {
  auto s = blank(1.2f);
  const std::array<int, 4> notes{3, 7, 10, 15};  // C5 E5 G5 C6
  for (std::size_t i = 0; i < notes.size(); ++i) {
    bool last = i + 1 == notes.size();
    // Notes start 0.15 s apart; the last starts at 0.45 s and rings for 0.75 s, exactly filling
    // the 1.2 s buffer.
    addTone(s, 0.15f * static_cast<float>(i), last ? 0.75f : 0.15f, noteHz(notes[i]), 0.4f, last ? 3.0f : 6.0f);
  }
  return s;
}
std::vector<float> fail() {
  auto s = blank(1.0f);
  const std::array<int, 3> notes{-2, -5, -9};  // G4 E4 C4
  for (std::size_t i = 0; i < notes.size(); ++i)
    addTone(s, 0.25f * static_cast<float>(i), i == 2 ? 0.5f : 0.25f, noteHz(notes[i]), 0.4f, 4);
  return s;
}
std::vector<float> footstep() {
  auto s = blank(0.12f);
  addNoise(s, 0, 0.12f, 0.5f, 35, 13, 0.85f);
  return s;
}

// Bars of four beats at 120 bpm; every note ends inside the loop, so the end
// joins the beginning without a click.
std::vector<float> music(const std::array<std::array<int, 3>, 4>& chords, bool drums) {
  constexpr float beat = 0.5f;
  // Four bars of four 0.5 s beats make 8 s; a change to the beat or the number of chords must
  // change this length too.
  auto s = blank(8.0f);
  for (std::size_t bar = 0; bar < chords.size(); ++bar) {
    float barStart = static_cast<float>(bar) * 4 * beat;
    for (int b = 0; b < 8; ++b) {  // arpeggio in eighths
      // Cycles through the chord and lifts the last two eighths an octave: {0, 3, 7} plays 0 3 7 0
      // 3 7 12 15.
      int note = chords[bar][static_cast<std::size_t>(b % 3)] + (b >= 6 ? 12 : 0);
      addTone(s, barStart + static_cast<float>(b) * beat / 2, beat / 2, noteHz(note), 0.16f, 5);
    }
    // The chord's first note two octaves down, held for the whole bar.
    addTone(s, barStart, 4 * beat, noteHz(chords[bar][0] - 24), 0.18f, 0.6f);  // bass
    if (drums)
      for (int b = 0; b < 4; ++b) {
        float at = barStart + static_cast<float>(b) * beat;
        addTone(s, at, 0.15f, 55, 0.35f, 25);  // kick
        // Falls halfway between beats. The seed varies by beat, so the four hats in a bar differ,
        // but each bar repeats them.
        addNoise(s, at + beat / 2, 0.05f, 0.12f, 70, static_cast<std::uint32_t>(17 + b), 0.2f);  // hat
      }
  }
  return s;
}

struct Maker {
  std::string_view name;
  std::function<std::vector<float>()> make;
};

const std::array<Maker, 11>& makers() {
  // Built on first use and kept, so the references handed out stay valid.
  static const std::array<Maker, 11> list{{
      {"click", click},
      {"shot", shot},
      {"hit", hit},
      {"pain", pain},
      {"reload", reload},
      {"start", start},
      {"win", win},
      {"fail", fail},
      {"footstep", footstep},
      // I-vi-IV-V in C, calm; then a minor loop with drums for the jungle.
      {"music_menu", [] { return music({{{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}}}, false); }},
      {"music_jungle", [] { return music({{{0, 3, 7}, {-4, 0, 3}, {-7, -4, 0}, {-5, -1, 2}}}, true); }},
  }};
  return list;
}

}  // namespace

std::span<const std::string_view> proceduralClipNames() {
  // The names are copied into a static array because the returned span needs adjacent string_views
  // that outlive the call. Its size must follow the size of makers().
  static const auto names = [] {
    std::array<std::string_view, 11> n{};
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = makers()[i].name;
    return n;
  }();
  return names;
}

ClipRef makeProceduralClip(std::string_view name) {
  for (const Maker& m : makers())
    if (m.name == name) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = std::string(name);
      clip->sampleRate = kProceduralSampleRate;
      clip->channels = 1;
      clip->samples = m.make();
      // Layers can add up past full scale: the noise and tone in shot have gains of 0.9 and 0.6.
      for (float& v : clip->samples) v = std::clamp(v, -1.0f, 1.0f);
      return clip;
    }
  return nullptr;
}

}  // namespace vantor
