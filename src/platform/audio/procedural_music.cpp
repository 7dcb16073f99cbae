/*
 * Renders the music and ambience loops sample by sample. Each instrument function adds one note to
 * a Buffer through a lambda that Buffer::add calls once per sample in time order, which is what
 * moves the oscillator phases and filters on. The themes lay chords, bass and drums bar by bar;
 * the ambiences layer filtered noise and short events. Both render into a buffer longer than the
 * loop and call fold last, because it takes the samples out of the buffer. Noise seeds are fixed,
 * so each run gives the same samples.
 */
#include "platform/audio/procedural_music.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/audio/synth.h"
#include "platform/engine/math_functions.h"

namespace vantor {

namespace {

using namespace synth;

// Adds what lies past `loop` seconds onto the start and cuts the rest, so the
// loop's end runs on into its beginning.
std::vector<float> fold(Buffer& b, float loop) {
  std::vector<float>& s = b.samples();
  const std::size_t n = at(loop);
  // The modulo lets a tail longer than the loop wrap more than once. With n = 100, sample 130 is
  // added to sample 30.
  for (std::size_t i = n; i < s.size(); ++i) s[i % n] += s[i];
  s.resize(n);
  // Moves the vector out of the Buffer, so b must not be used after this.
  return std::move(s);
}

// For a layer that runs the whole loop (wind, hum): rendered `fade` seconds
// longer, faded in at the start and out past the end with equal power, so
// the fold crossfades its end into its start.
float loopWindow(float t, float loop, float fade) {
  // After the fold this rising part lies on top of the cosine part from past the loop. With a fade
  // of 1 s, both are 0.707 half a second in, and their squares add up to 1, so the power of noise
  // stays level. The caller's add must run for loop + fade seconds.
  if (t < fade) return math::sin(1.5707963f * t / fade);
  if (t > loop) return t > loop + fade ? 0.0f : math::cos(1.5707963f * (t - loop) / fade);
  return 1.0f;
}

// ---- instruments ------------------------------------------------------------------

void pad(Buffer& b, float start, float len, float hz, float gain, float bright = 1100) {
  // Two saws 0.6% apart beat slowly against each other, with a third an octave lower at half the
  // level. The note holds for len and fades over another 0.6 s, hence the longer add.
  Saw s1, s2, s3;
  Biquad lp = Biquad::lowPass(bright, 0.8f);
  b.add(start, len + 0.6f, [&](float t) {
    float a = std::min(1.0f, t / 0.35f), r = t > len ? std::max(0.0f, 1 - (t - len) / 0.6f) : 1.0f;
    float x = s1(hz, 0.5f) + s2(hz * 1.006f, 0.5f) + 0.5f * s3(hz * 0.5f, 0.5f);
    return gain * a * r * lp(x) * 0.4f;
  });
}

// The sine bypasses the low-pass, so the fundamental stays strong however low `bright` is set. The
// decay constant is longer than the note, so the level is still above 0.4 at its end and the
// envelope's short release closes it.
void bass(Buffer& b, float start, float len, float hz, float gain, float bright = 380) {
  Saw saw;
  Biquad lp = Biquad::lowPass(bright, 1.1f);
  float phase = 0;
  b.add(start, len + 0.05f, [&](float t) {
    phase += kTwoPi * hz / kRate;
    float e = envelope(t, 0.004f, len * 1.2f, len + 0.05f);
    return gain * e * (0.6f * lp(saw(hz, 0.2f)) + 0.5f * math::sin(phase));
  });
}

// A wooden bar struck: the fundamental and its fourth partial, quick decay.
void marimba(Buffer& b, float start, float hz, float gain) {
  float p1 = 0, p2 = 0;
  b.add(start, 0.6f, [&](float t) {
    p1 += kTwoPi * hz / kRate;
    p2 += kTwoPi * hz * 3.93f / kRate;
    return gain * (envelope(t, 0.001f, 0.18f, 0.6f) * math::sin(p1) + 0.3f * envelope(t, 0.0005f, 0.03f, 0.6f) * math::sin(p2));
  });
}

// The upper partials are not whole multiples of hz, which makes the sound metallic, and they fade
// sooner: 1.6, 0.8, 0.53 and 0.4 s. Each has its own phase; capturing it by reference works
// because add runs the lambda before it returns.
void bell(Buffer& b, float start, float hz, float gain) {
  const float ratios[] = {1.0f, 2.76f, 5.4f, 8.93f};
  const float levels[] = {1.0f, 0.45f, 0.25f, 0.1f};
  for (int i = 0; i < 4; ++i) {
    float phase = 0, f = hz * ratios[i], decay = 1.6f / (1 + static_cast<float>(i));
    b.add(start, 3.0f, [&, f, decay, i](float t) {
      phase += kTwoPi * f / kRate;
      return gain * levels[i] * envelope(t, 0.002f, decay, 3.0f) * math::sin(phase);
    });
  }
}

void lead(Buffer& b, float start, float len, float hz, float gain) {
  Saw a, c;
  // The corner follows the note at four times its frequency, so high and low notes keep a similar
  // tone.
  Biquad lp = Biquad::lowPass(hz * 4, 1.0f);
  b.add(start, len + 0.15f, [&](float t) {
    float e = std::min(1.0f, t / 0.03f) * (t > len ? std::max(0.0f, 1 - (t - len) / 0.15f) : 1.0f) *
              (0.75f + 0.25f * math::exp(-t / 0.2f));
    // The vibrato sets in after 0.2 s, exactly one cycle of 5 Hz, where the sine is back at zero,
    // so the pitch does not jump.
    float vib = 1 + (t > 0.2f ? 0.005f * math::sin(kTwoPi * 5 * t) : 0.0f);
    return gain * e * lp(0.5f * a(hz * vib, 0.4f) + 0.5f * c(hz * 1.003f * vib, 0.4f));
  });
}

void kick(Buffer& b, float start, float gain) {
  Thump th{150, 45, 0.035f};
  b.add(start, 0.35f, [&](float t) { return gain * envelope(t, 0.001f, 0.12f, 0.35f) * th(t); });
}

// Noise makes the rattle and a 185 Hz sine the body, which dies sooner. Callers pass another seed
// for each hit of a loop, so the hits are not identical.
void snare(Buffer& b, float start, float gain, std::uint32_t seed) {
  Noise n(seed);
  Biquad bp = Biquad::bandPass(1900, 0.7f);
  float p = 0;
  b.add(start, 0.25f, [&](float t) {
    p += kTwoPi * 185 / kRate;
    return gain * (envelope(t, 0.001f, 0.07f, 0.25f) * bp(n.next()) * 1.6f + 0.5f * envelope(t, 0.001f, 0.04f, 0.25f) * math::sin(p));
  });
}

void hat(Buffer& b, float start, float gain, float decay, std::uint32_t seed) {
  Noise n(seed);
  Biquad hp = Biquad::highPass(7000);
  // Five time constants bring the level below 1%, so a decay of 0.02 s needs only 0.1 s of
  // samples.
  b.add(start, decay * 5, [&](float t) { return gain * envelope(t, 0.0005f, decay, decay * 5) * hp(n.next()); });
}

void tom(Buffer& b, float start, float hz, float gain) {
  Thump th{hz * 1.6f, hz, 0.05f};
  b.add(start, 0.6f, [&](float t) { return gain * envelope(t, 0.001f, 0.18f, 0.6f) * th(t); });
}

// ---- the songs --------------------------------------------------------------------

struct Chord {
  float root;  // semitones from A4
  bool minor;
  // The third is 3 semitones up in minor and 4 in major, the fifth 7. {-7, true} gives -7, -4 and
  // 0: D, F and A.
  std::array<float, 3> tones() const { return {root, root + (minor ? 3.0f : 4.0f), root + 7}; }
};

struct Note {
  float beat, beats, semis;
};

// Calm and a little heroic: D minor, a brass-like tune over a soft pad.
std::vector<float> menuTheme() {
  const float beat = 60.0f / 92;
  // One chord a bar. The last is A major, the dominant of D minor, which pulls back to the first
  // bar when the loop repeats; the tune's final note, 4, is its third, C sharp.
  const Chord chords[] = {{-7, true}, {-11, false}, {-4, false}, {-9, false},
                          {-7, true}, {-11, false}, {-9, false}, {-12, false}};
  const Note tune[] = {{0, 1.5f, 5}, {1.5f, 0.5f, 7}, {2, 2, 8},     {4, 1.5f, 10}, {5.5f, 0.5f, 8}, {6, 2, 5},
                       {8, 1.5f, 8}, {9.5f, 0.5f, 7}, {10, 2, 3},    {12, 3, 7},    {15, 1, 3},
                       {16, 1.5f, 5}, {17.5f, 0.5f, 7}, {18, 2, 8}, {20, 1, 10},  {21, 1, 12},  {22, 2, 13},
                       {24, 1.5f, 12}, {25.5f, 0.5f, 10}, {26, 2, 7}, {28, 4, 4}};
  const float loop = 32 * beat;
  // Room for notes still ringing at the loop's end. Buffer::add drops what does not fit, so a
  // longer release may need a longer buffer, or its tail is cut before the fold.
  Buffer b(loop + 4);
  for (int bar = 0; bar < 8; ++bar) {
    float t0 = static_cast<float>(bar) * 4 * beat;
    const Chord& c = chords[bar];
    for (float s : c.tones()) pad(b, t0, 4 * beat, noteHz(s), 0.22f);
    for (int q = 0; q < 4; ++q) bass(b, t0 + static_cast<float>(q) * beat, beat * 0.9f, noteHz(c.root - 12), 0.28f);
    kick(b, t0, 0.45f);
    kick(b, t0 + 2.5f * beat, 0.3f);
    snare(b, t0 + 2 * beat, 0.18f, static_cast<std::uint32_t>(300 + bar));
    for (int e = 0; e < 8; ++e) hat(b, t0 + static_cast<float>(e) * beat / 2, e % 2 ? 0.05f : 0.08f, 0.02f, static_cast<std::uint32_t>(400 + bar * 8 + e));
  }
  // Notes are held for 95% of their length, and lead's 0.15 s release then runs into the next
  // attack.
  for (const Note& n : tune) lead(b, n.beat * beat, n.beats * beat * 0.95f, noteHz(n.semis), 0.16f);
  return fold(b, loop);
}

// Tense and percussive: A minor, toms and a shaker under marimba arpeggios.
std::vector<float> jungleTheme() {
  const float beat = 60.0f / 108;
  const Chord chords[] = {{-12, true}, {-16, false}, {-14, false}, {-17, true},
                          {-12, true}, {-16, false}, {-17, false}, {-17, false}};
  const int arp[] = {0, 1, 2, 1, 0, 2, 1, 2};
  const float loop = 32 * beat;
  Buffer b(loop + 3);
  for (int bar = 0; bar < 8; ++bar) {
    float t0 = static_cast<float>(bar) * 4 * beat;
    const Chord& c = chords[bar];
    auto tones = c.tones();
    for (int i = 0; i < 16; ++i) {
      float t = t0 + static_cast<float>(i) * beat / 4;
      // Only even sixteenths play, so i / 2 counts eighths. In the first bar (root -12) step 0
      // gives -12 + 12 = 0, A4. Step 12 takes tone 1 and gives -9 + 24 = 15, as the last two notes
      // jump up an octave.
      if (i % 2 == 0) marimba(b, t, noteHz(tones[static_cast<std::size_t>(arp[i / 2 % 8])] + 12 + (i >= 12 ? 12 : 0)), 0.2f);
      hat(b, t, i % 4 == 2 ? 0.09f : 0.05f, 0.03f, static_cast<std::uint32_t>(500 + bar * 16 + i));  // shaker
    }
    for (float s : tones) pad(b, t0, 4 * beat, noteHz(s), 0.1f, 700);
    const float hits[] = {0, 0.75f, 1.5f, 2, 2.5f, 3.25f};
    // Comparing floats with == is exact here, because h comes straight from the table.
    for (float h : hits) tom(b, t0 + h * beat, h == 0 || h == 2 ? 95.0f : 140.0f, h == 0 ? 0.55f : 0.35f);
    for (int e = 0; e < 8; ++e)
      if (e != 3 && e != 7) bass(b, t0 + static_cast<float>(e) * beat / 2, beat * 0.4f, noteHz(c.root - 12), 0.26f);
  }
  return fold(b, loop);
}

// Driving and dark: E minor, a pulsing bass line, four on the floor.
std::vector<float> bunkerTheme() {
  const float beat = 60.0f / 122;
  const Chord chords[] = {{-17, true}, {-21, false}, {-19, false}, {-22, false},
                          {-17, true}, {-21, false}, {-19, false}, {-17, true}};
  const float loop = 32 * beat;
  Buffer b(loop + 3);
  for (int bar = 0; bar < 8; ++bar) {
    float t0 = static_cast<float>(bar) * 4 * beat;
    const Chord& c = chords[bar];
    for (int i = 0; i < 16; ++i) {
      float t = t0 + static_cast<float>(i) * beat / 4;
      float octave = i % 4 == 2 ? 12.0f : 0.0f;
      // The first sixteenth of each beat opens the filter to 800 Hz against 500 for the others,
      // which stresses the beat.
      bass(b, t, beat / 4 * 0.8f, noteHz(c.root - 12 + octave), 0.24f, 500 + 300 * static_cast<float>(i % 4 == 0));
      hat(b, t, i % 2 ? 0.04f : 0.07f, 0.015f, static_cast<std::uint32_t>(600 + bar * 16 + i));
    }
    for (int q = 0; q < 4; ++q) kick(b, t0 + static_cast<float>(q) * beat, 0.5f);
    snare(b, t0 + beat, 0.25f, static_cast<std::uint32_t>(700 + bar));
    snare(b, t0 + 3 * beat, 0.25f, static_cast<std::uint32_t>(720 + bar));
    for (float s : c.tones()) pad(b, t0, 4 * beat, noteHz(s + 12), 0.1f, 900);
    if (bar % 2 == 1) {
      lead(b, t0 + 3 * beat, beat * 0.4f, noteHz(c.root + 19), 0.1f);
      lead(b, t0 + 3.5f * beat, beat * 0.4f, noteHz(c.root + 24), 0.1f);
    }
  }
  return fold(b, loop);
}

// Slow and uneasy: C minor, a drone, a low choir and distant bells.
std::vector<float> dungeonTheme() {
  const float beat = 60.0f / 72;
  const Chord chords[] = {{-21, true}, {-25, false}, {-16, true}, {-14, false},
                          {-21, true}, {-25, false}, {-14, false}, {-21, true}};
  const Note bells[] = {{0, 2, 3}, {3, 1, 10}, {8, 2, 8}, {11, 1, 7}, {16, 2, 3}, {19, 1, 15}, {24, 2, 14}, {28, 2, 10}};
  const float loop = 32 * beat;
  Buffer b(loop + 4);
  Saw drone;
  Biquad droneLp = Biquad::lowPass(220);
  b.add(0, loop + 1, [&](float t) {
    // The swell makes two whole cycles per loop, so its end meets its start.
    float swell = 0.75f + 0.25f * math::sin(kTwoPi * t / (loop / 2));
    return 0.18f * loopWindow(t, loop, 1) * swell * droneLp(drone(noteHz(-33), 0.3f));  // C2
  });
  for (int bar = 0; bar < 8; ++bar) {
    float t0 = static_cast<float>(bar) * 4 * beat;
    for (float s : chords[bar].tones()) pad(b, t0, 4 * beat, noteHz(s + 12), 0.16f, 650);
    tom(b, t0, 70, 0.5f);
    tom(b, t0 + 2.5f * beat, 90, 0.3f);
  }
  for (const Note& n : bells) bell(b, n.beat * beat, noteHz(n.semis), 0.12f);
  // Must come before fold, so that the reverb's tail past the loop's end is carried into its
  // beginning.
  b.reverb(2.0f, 0.35f);
  return fold(b, loop);
}

// ---- ambiences --------------------------------------------------------------------

// Insects trilling, birds calling now and then, wind in the leaves.
std::vector<float> jungleAmbience() {
  const float loop = 12;
  Buffer b(loop + 2);
  // One generator per layer, so changing one layer leaves the others' noise as it was. The draws
  // from `events` are taken in order: an extra one changes every later call.
  Noise wind(801), cricket(802), cicada(803), events(804);
  Biquad windLp = Biquad::lowPass(450), cricketBp = Biquad::bandPass(5200, 10), cicadaBp = Biquad::bandPass(3900, 6);
  b.add(0, loop + 1, [&](float t) {
    float w = loopWindow(t, loop, 1);
    // The periods used here, 6, 4, 3 and 12 s, all divide the 12 s loop, so each modulation
    // arrives at the seam where it began. Keep to that when changing either.
    float gust = 0.6f + 0.4f * math::sin(kTwoPi * t / 6) * math::sin(kTwoPi * t / 4);
    // Cutting the sine's negative halves leaves 30 pulses a second with gaps between. The second
    // factor holds full level for about 1.8 s of every 3 and a fifth of it for the rest.
    float trill = std::max(0.0f, math::sin(kTwoPi * 30 * t)) * (math::sin(kTwoPi * t / 3) > -0.3f ? 1.0f : 0.2f);
    float buzz = 0.5f + 0.5f * math::sin(kTwoPi * 47 * t);
    return w * (0.5f * gust * windLp(wind.next()) + 0.5f * trill * cricketBp(cricket.next()) +
                0.25f * buzz * (0.6f + 0.4f * math::sin(kTwoPi * t / 12)) * cicadaBp(cicada.next()));
  });
  for (int call = 0; call < 6; ++call) {
    float start = 0.5f + 2.0f * static_cast<float>(call) + events.unit();
    float base = 2200 + 1200 * events.unit();
    // A draw of 0.5 gives 2 + 1 = 3 chirps.
    int chirps = 2 + static_cast<int>(events.unit() * 3);
    for (int c = 0; c < chirps; ++c) {
      float phase = 0;
      b.add(start + 0.13f * static_cast<float>(c), 0.1f, [&, base](float t) {
        phase += kTwoPi * (base + 1500 * t / 0.1f) / kRate;
        // The half-sine window starts and ends at zero, so a chirp does not click.
        return 0.25f * math::sin(3.14159265f * t / 0.1f) * math::sin(phase);
      });
    }
  }
  b.normalise(0.35f);
  return fold(b, loop);
}

// Ventilation: a mains hum, the rumble of air in ducts, a far-off clank.
std::vector<float> bunkerAmbience() {
  const float loop = 10;
  Buffer b(loop + 2);
  Noise air(811), clank(812);
  Biquad airLp = Biquad::lowPass(320, 0.9f);
  float p = 0;
  b.add(0, loop + 1, [&](float t) {
    p += kTwoPi * 50 / kRate;
    float hum = 0.5f * math::sin(p) + 0.3f * math::sin(2 * p) + 0.15f * math::sin(3 * p);
    return loopWindow(t, loop, 1) * (0.35f * hum + 0.9f * airLp(air.next()));
  });
  for (float at : {3.2f, 8.1f}) {
    Biquad bp = Biquad::bandPass(900, 4);
    b.add(at, 0.5f, [&](float t) { return 0.5f * envelope(t, 0.001f, 0.08f, 0.5f) * bp(clank.next()); });
  }
  // Repeats come 0.23, 0.46 and 0.69 s later at 0.4, 0.16 and 0.064 of the level, each duller than
  // the last. Normalising afterwards counts them in the peak.
  b.echo(0.23f, 0.4f, 3, 1500);
  b.normalise(0.3f);
  return fold(b, loop);
}

// A stone vault: wind moaning through it and water dripping somewhere.
std::vector<float> dungeonAmbience() {
  const float loop = 12;
  Buffer b(loop + 2);
  Noise wind(821), drops(822);
  Biquad windBp = Biquad::bandPass(320, 2.5f);
  b.add(0, loop + 1, [&](float t) {
    // Sweeps the band between 190 and 370 Hz. retune keeps the filter's past samples; building a
    // new filter each time would lose them.
    windBp.retune(280 + 90 * math::sin(kTwoPi * t / 6));
    float moan = 0.6f + 0.4f * math::sin(kTwoPi * t / 4 + 1);
    return loopWindow(t, loop, 1) * moan * windBp(wind.next()) * 1.5f;
  });
  for (int d = 0; d < 9; ++d) {
    float start = 0.4f + 1.3f * static_cast<float>(d) + 0.5f * drops.unit();
    float hz = 1300 + 900 * drops.unit();
    float phase = 0;
    b.add(start, 0.12f, [&, hz](float t) {
      // The pitch starts at 1.6 times hz and drops to it with a time constant of 10 ms.
      phase += kTwoPi * hz * (1 + 0.6f * math::exp(-t / 0.01f)) / kRate;
      return 0.35f * envelope(t, 0.0005f, 0.025f, 0.12f) * math::sin(phase);
    });
  }
  b.reverb(2.2f, 0.6f);
  b.normalise(0.3f);
  return fold(b, loop);
}

}  // namespace

std::vector<float> music(Theme theme) {
  std::vector<float> s;
  switch (theme) {
    case Theme::Menu: s = menuTheme(); break;
    case Theme::Jungle: s = jungleTheme(); break;
    case Theme::Bunker: s = bunkerTheme(); break;
    case Theme::Dungeon: s = dungeonTheme(); break;
  }
  // The menu's music is heard alone; a mission's sits under its shots and steps.
  const float level = theme == Theme::Menu ? 0.3f : 0.2f;
  // Measured after the fold, so the tails added to the start count towards the peak.
  float peak = 0;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  // A silent or empty loop is left alone, which avoids dividing by zero.
  if (peak > 0)
    for (float& v : s) v *= level / peak;
  return s;
}

std::vector<float> ambience(Ambience kind) {
  switch (kind) {
    case Ambience::Jungle: return jungleAmbience();
    case Ambience::Bunker: return bunkerAmbience();
    case Ambience::Dungeon: return dungeonAmbience();
  }
  return {};
}

}  // namespace vantor
