#include "platform/audio/procedural_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/audio/procedural_music.h"
#include "platform/audio/synth.h"
#include "platform/engine/math_functions.h"

namespace vantor {

namespace {

using namespace synth;

// ---- building blocks -------------------------------------------------------------

// A gun's report in four layers: the supersonic crack (bright noise, a few
// milliseconds), the muzzle blast (darker noise), the pressure thump (a
// falling sine) and the tail (band-passed noise), pushed together through a
// soft saturation, then the reflections of the surroundings.
struct Gun {
  float length;
  float crackHz, crackDecay, crackGain;
  float blastHz, blastDecay, blastGain;
  float thumpFrom, thumpTo, thumpDecay, thumpGain;
  float tailHz, tailDecay, tailGain;
  float echoDelay, echoGain;
  int echoes;
  std::uint32_t seed;
  float peak;
};

std::vector<float> gunshot(const Gun& g) {
  Buffer b(g.length);
  Noise crackNoise(g.seed), blastNoise(g.seed * 7 + 1), tailNoise(g.seed * 13 + 5);
  Biquad crackHp = Biquad::highPass(g.crackHz), blastLp = Biquad::lowPass(g.blastHz, 0.9f);
  Biquad tailBp = Biquad::bandPass(g.tailHz, 0.6f);
  Thump thump{g.thumpFrom, g.thumpTo, g.thumpDecay * 0.5f};
  b.add(0, g.length, [&](float t) {
    float crack = g.crackGain * envelope(t, 0.0003f, g.crackDecay, g.length) * crackHp(crackNoise.next());
    float blast = g.blastGain * envelope(t, 0.0008f, g.blastDecay, g.length) * blastLp(blastNoise.next());
    float boom = g.thumpGain * envelope(t, 0.001f, g.thumpDecay, g.length) * thump(t);
    float tail = g.tailGain * envelope(t, 0.006f, g.tailDecay, g.length) * tailBp(tailNoise.next());
    return math::tanh(1.6f * (crack + blast + boom + tail));
  });
  if (g.echoes > 0) b.echo(g.echoDelay, g.echoGain, g.echoes, 2200);
  b.normalise(g.peak);
  return std::move(b.samples());
}

// A small metal part striking another: a tick of noise and two ringing partials.
void metalClick(Buffer& b, float start, float hz, float gain, std::uint32_t seed, float ring = 0.012f) {
  Noise n(seed);
  Biquad hp = Biquad::highPass(2500);
  float p1 = 0, p2 = 0;
  b.add(start, 0.08f, [&](float t) {
    p1 += kTwoPi * hz / kRate;
    p2 += kTwoPi * hz * 1.47f / kRate;
    float tick = envelope(t, 0.0002f, 0.002f, 0.08f) * hp(n.next());
    float partials = envelope(t, 0.0005f, ring, 0.08f) * (0.6f * math::sin(p1) + 0.4f * math::sin(p2));
    return gain * (tick + 0.5f * partials);
  });
}

// Noise swept through a band: a slide, a swish, a rustle.
void sweep(Buffer& b, float start, float length, float fromHz, float toHz, float q, float gain, std::uint32_t seed) {
  Noise n(seed);
  Biquad bp = Biquad::bandPass(fromHz, q);
  b.add(start, length, [&](float t) {
    float x = t / length;
    bp.retune(fromHz * math::pow(toHz / fromHz, x));
    float window = math::sin(3.14159265f * x);
    return gain * window * window * bp(n.next());
  });
}

// A dull knock: a falling sine and low noise (a body on the ground, a boot's heel).
void knock(Buffer& b, float start, float hz, float decay, float noiseHz, float gain, std::uint32_t seed) {
  Noise n(seed);
  Biquad lp = Biquad::lowPass(noiseHz);
  Thump th{hz * 1.8f, hz, decay * 0.4f};
  float len = decay * 6;
  b.add(start, len, [&](float t) {
    float e = envelope(t, 0.0007f, decay, len);
    return gain * e * (0.7f * th(t) + 0.8f * lp(n.next()));
  });
}

// A voiced cry (a grunt, a groan): a buzzing glottal tone gliding from
// `fromHz` to `toHz`, shaped by three formants, with breath.
struct Cry {
  float length, fromHz, toHz;
  std::array<float, 3> formants;
  float breath;
  std::uint32_t seed;
};

void cry(Buffer& b, float start, const Cry& c, float gain) {
  Noise n(c.seed);
  Saw glottis;
  std::array<Biquad, 3> f{Biquad::bandPass(c.formants[0], 6), Biquad::bandPass(c.formants[1], 8),
                          Biquad::bandPass(c.formants[2], 10)};
  Biquad breathBp = Biquad::bandPass(c.formants[1], 2);
  float jitter = 0;
  b.add(start, c.length, [&](float t) {
    float x = t / c.length;
    jitter += (n.next() * 0.02f - jitter) * 0.01f;
    float hz = (c.fromHz + (c.toHz - c.fromHz) * x) * (1 + jitter + 0.015f * math::sin(kTwoPi * 6 * t));
    float src = glottis(hz, 0.1f);
    float voiced = 1.0f * f[0](src) + 0.6f * f[1](src) + 0.25f * f[2](src);
    float e = envelope(t, 0.025f, c.length * 0.6f, c.length);
    return gain * e * (voiced * 2.5f + c.breath * breathBp(n.next()));
  });
}

// A bright, brassy note: a sawtooth whose filter opens with the attack.
void brass(Buffer& b, float start, float length, float hz, float gain) {
  Saw a, bSaw;
  Biquad lp = Biquad::lowPass(hz * 3, 1.2f);
  b.add(start, length, [&](float t) {
    float e = envelope(t, 0.03f, length * 0.9f, length);
    lp.retune(hz * (1.5f + 5.0f * e));
    float vib = 1 + (t > 0.15f ? 0.004f * math::sin(kTwoPi * 5.5f * t) : 0.0f);
    return gain * e * lp(0.5f * a(hz * vib) + 0.5f * bSaw(hz * 1.004f * vib));
  });
}

// A bell-like partial set, struck.
void chime(Buffer& b, float start, float hz, float decay, float gain) {
  const float ratios[] = {1.0f, 2.0f, 3.01f, 4.2f};
  const float levels[] = {1.0f, 0.5f, 0.25f, 0.12f};
  for (int i = 0; i < 4; ++i) {
    float phase = 0, f = hz * ratios[i];
    b.add(start, decay * 5, [&, f, i](float t) {
      phase += kTwoPi * f / kRate;
      return gain * levels[i] * envelope(t, 0.002f, decay / (1 + 0.5f * static_cast<float>(i)), decay * 5) * math::sin(phase);
    });
  }
}

// ---- the clips -------------------------------------------------------------------

// The guns, each its own: length; crack, blast, thump and tail; echoes; seed; peak.
constexpr Gun kPistol{0.5f, 2600, 0.006f, 1.0f, 1600, 0.028f, 0.8f, 170, 70, 0.05f, 0.55f,
                      950, 0.11f, 0.3f, 0.11f, 0.22f, 2, 101, 0.6f};
constexpr Gun kShotgun{0.95f, 1700, 0.009f, 0.9f, 850, 0.075f, 1.0f, 115, 42, 0.13f, 0.95f,
                       480, 0.26f, 0.45f, 0.16f, 0.3f, 3, 202, 0.72f};
constexpr Gun kRifle{0.65f, 2200, 0.005f, 1.0f, 1200, 0.045f, 0.9f, 135, 50, 0.07f, 0.7f,
                     700, 0.16f, 0.4f, 0.13f, 0.28f, 2, 303, 0.68f};
constexpr Gun kCarbine{0.55f, 3000, 0.004f, 1.0f, 1700, 0.034f, 0.8f, 155, 62, 0.06f, 0.6f,
                       1050, 0.13f, 0.35f, 0.12f, 0.25f, 2, 404, 0.64f};
constexpr Gun kSniper{1.5f, 2000, 0.008f, 1.0f, 1000, 0.085f, 1.0f, 100, 34, 0.16f, 1.0f,
                      380, 0.42f, 0.5f, 0.26f, 0.35f, 3, 505, 0.75f};
constexpr Gun kNpcRifle{0.7f, 1900, 0.005f, 0.9f, 1000, 0.05f, 0.95f, 125, 46, 0.075f, 0.7f,
                        620, 0.18f, 0.45f, 0.14f, 0.3f, 2, 606, 0.7f};

std::vector<float> knifeSwing() {
  Buffer b(0.3f);
  sweep(b, 0.0f, 0.24f, 700, 3200, 1.4f, 1.0f, 71);
  sweep(b, 0.03f, 0.2f, 1500, 5000, 2.0f, 0.5f, 72);
  b.normalise(0.45f);
  return std::move(b.samples());
}

std::vector<float> dryFire() {
  Buffer b(0.12f);
  metalClick(b, 0, 3100, 1.0f, 81, 0.008f);
  b.normalise(0.45f);
  return std::move(b.samples());
}

// Magazine out, magazine in, the bolt pulled and let go.
std::vector<float> reload() {
  Buffer b(1.3f);
  metalClick(b, 0.0f, 2400, 0.7f, 91);
  sweep(b, 0.05f, 0.16f, 1800, 900, 1.5f, 0.35f, 92);
  sweep(b, 0.5f, 0.12f, 900, 1900, 1.5f, 0.35f, 93);
  knock(b, 0.62f, 260, 0.012f, 1800, 0.6f, 94);
  metalClick(b, 0.62f, 2000, 1.0f, 95, 0.02f);
  metalClick(b, 0.95f, 2900, 0.6f, 96);
  sweep(b, 0.97f, 0.1f, 2500, 1400, 2.0f, 0.3f, 97);
  metalClick(b, 1.12f, 1800, 1.0f, 98, 0.025f);
  knock(b, 1.12f, 200, 0.01f, 2500, 0.4f, 99);
  b.normalise(0.5f);
  return std::move(b.samples());
}

// Footsteps: heel, then toe. Grass crunches (crackling, a dry rustle), concrete
// taps (bright, short, a small room), stone scrapes (lower, grittier, a vault's echo).
enum class Ground { Grass, Concrete, Stone };

std::vector<float> footstep(Ground g, int variant) {
  const auto v = static_cast<float>(variant);
  const auto seed = static_cast<std::uint32_t>(1000 + 37 * variant + 500 * static_cast<int>(g));
  Buffer b(0.32f);
  Noise n(seed), grit(seed + 3);
  const float toeAt = 0.055f + 0.01f * v;
  if (g == Ground::Grass) {
    for (float start : {0.0f, toeAt}) {
      Biquad lp = Biquad::lowPass(2200 + 300 * v), hp = Biquad::highPass(3500);
      float gain = start == 0 ? 1.0f : 0.7f;
      b.add(start, 0.14f, [&](float t) {
        float crackle = grit.unit() < 0.18f ? grit.next() * 2.5f : 0.0f;  // dry stalks snapping
        float e = envelope(t, 0.008f, 0.035f, 0.14f);
        return gain * e * (0.8f * lp(n.next() + crackle) + 0.25f * hp(n.next()));
      });
    }
    knock(b, 0.0f, 70, 0.015f, 400, 0.35f, seed + 9);
  } else {
    const bool stone = g == Ground::Stone;
    for (float start : {0.0f, toeAt}) {
      float gain = start == 0 ? 1.0f : 0.55f;
      Biquad bp = Biquad::bandPass((stone ? 950.0f : 2100.0f) + 150 * v, stone ? 0.9f : 1.3f);
      Biquad gritLp = Biquad::lowPass(600);
      b.add(start, 0.09f, [&](float t) {
        float texture = stone ? 1 + 2.0f * gritLp(grit.next()) : 1.0f;  // grit under the sole
        return gain * envelope(t, 0.001f, stone ? 0.022f : 0.014f, 0.09f) * bp(n.next()) * texture;
      });
      knock(b, start, stone ? 85.0f : 110.0f, 0.012f, stone ? 900.0f : 1500.0f, 0.6f * gain, seed + 11);
    }
    b.reverb(stone ? 1.7f : 1.0f, stone ? 0.45f : 0.25f);
  }
  b.normalise(0.35f);
  return std::move(b.samples());
}

// The player's own shot struck someone: a crisp tick over a muffled thud.
std::vector<float> hitMarker() {
  Buffer b(0.15f);
  metalClick(b, 0, 2600, 0.5f, 111, 0.01f);
  knock(b, 0, 150, 0.018f, 900, 0.8f, 112);
  b.normalise(0.35f);
  return std::move(b.samples());
}

// A bullet into a body.
std::vector<float> bulletHit() {
  Buffer b(0.25f);
  knock(b, 0, 140, 0.03f, 800, 1.0f, 121);
  sweep(b, 0.0f, 0.06f, 2500, 900, 1.0f, 0.4f, 122);
  b.normalise(0.45f);
  return std::move(b.samples());
}

// A head shot: the crack, the helmet's ring, the thud.
std::vector<float> headshot() {
  Buffer b(0.5f);
  Noise n(131);
  Biquad hp = Biquad::highPass(3000);
  b.add(0, 0.05f, [&](float t) { return envelope(t, 0.0002f, 0.004f, 0.05f) * hp(n.next()); });
  chime(b, 0.002f, 2150, 0.05f, 0.35f);
  knock(b, 0.004f, 120, 0.035f, 700, 1.0f, 132);
  b.normalise(0.55f);
  return std::move(b.samples());
}

std::vector<float> painSmall() {
  Buffer b(0.3f);
  cry(b, 0, {0.24f, 165, 120, {620, 1150, 2500}, 0.5f, 141}, 1.0f);
  b.normalise(0.45f);
  return std::move(b.samples());
}

std::vector<float> painBig() {
  Buffer b(0.55f);
  cry(b, 0, {0.48f, 185, 105, {760, 1250, 2600}, 0.9f, 151}, 1.0f);
  b.normalise(0.5f);
  return std::move(b.samples());
}

// A long groan, then the body falls.
std::vector<float> playerDeath() {
  Buffer b(1.5f);
  cry(b, 0, {0.9f, 150, 75, {650, 1050, 2400}, 0.8f, 161}, 1.0f);
  knock(b, 0.85f, 55, 0.06f, 350, 1.4f, 162);
  sweep(b, 0.82f, 0.25f, 1200, 500, 0.8f, 0.4f, 163);
  b.normalise(0.55f);
  return std::move(b.samples());
}

std::vector<float> enemyDeath() {
  Buffer b(1.0f);
  cry(b, 0, {0.45f, 125, 85, {560, 980, 2300}, 0.7f, 171}, 1.0f);
  knock(b, 0.42f, 60, 0.05f, 400, 1.3f, 172);
  sweep(b, 0.4f, 0.22f, 1100, 450, 0.8f, 0.35f, 173);
  b.normalise(0.5f);
  return std::move(b.samples());
}

// A button: a short tick with a small wooden ring.
std::vector<float> click() {
  Buffer b(0.05f);
  Noise n(181);
  Biquad bp = Biquad::bandPass(3200, 1.5f);
  float p = 0;
  b.add(0, 0.05f, [&](float t) {
    p += kTwoPi * 1750 / kRate;
    return envelope(t, 0.0002f, 0.0025f, 0.05f) * bp(n.next()) * 3 + 0.4f * envelope(t, 0.0005f, 0.008f, 0.05f) * math::sin(p);
  });
  b.normalise(0.4f);
  return std::move(b.samples());
}

// A snare roll into two bright notes: the mission begins.
std::vector<float> startSting() {
  Buffer b(1.2f);
  Noise n(191);
  Biquad bp = Biquad::bandPass(2400, 0.8f);
  b.add(0, 0.45f, [&](float t) {
    float pulse = std::fmod(t, 1.0f / 24.0f) * 24.0f;  // 24 strokes a second
    float stroke = math::exp(-pulse * 6);
    return 0.5f * (0.4f + t) * stroke * bp(n.next());
  });
  brass(b, 0.45f, 0.18f, noteHz(-2), 0.5f);  // G4
  brass(b, 0.45f, 0.18f, noteHz(2), 0.3f);   // B4
  brass(b, 0.65f, 0.5f, noteHz(5), 0.5f);    // D5
  brass(b, 0.65f, 0.5f, noteHz(10), 0.3f);   // G5
  b.normalise(0.6f);
  return std::move(b.samples());
}

// A fanfare: C E G, then the C major chord under a cymbal.
std::vector<float> winSting() {
  Buffer b(2.2f);
  const float notes[] = {3, 7, 10};
  for (int i = 0; i < 3; ++i) brass(b, 0.14f * static_cast<float>(i), 0.16f, noteHz(notes[i]), 0.5f);
  for (float n : {3.0f, 7.0f, 10.0f, 15.0f}) brass(b, 0.42f, 1.6f, noteHz(n), 0.3f);
  brass(b, 0.42f, 1.6f, noteHz(-9), 0.35f);  // C4 underneath
  Noise noise(201);
  Biquad hp = Biquad::highPass(5000);
  b.add(0.42f, 1.6f, [&](float t) { return 0.35f * envelope(t, 0.002f, 0.5f, 1.6f) * hp(noise.next()); });
  knock(b, 0.42f, 60, 0.12f, 300, 0.6f, 202);
  b.normalise(0.7f);
  return std::move(b.samples());
}

// Falling minor notes over a low drum: the mission is lost.
std::vector<float> failSting() {
  Buffer b(2.2f);
  const float notes[] = {-2, -6, -9};  // G4 Eb4 C4
  for (int i = 0; i < 3; ++i) brass(b, 0.32f * static_cast<float>(i), 0.3f, noteHz(notes[i]) , 0.45f);
  for (float n : {-21.0f, -18.0f, -14.0f}) brass(b, 0.96f, 1.2f, noteHz(n), 0.3f);  // C minor, low
  knock(b, 0.96f, 48, 0.2f, 250, 0.9f, 211);
  b.normalise(0.6f);
  return std::move(b.samples());
}

// A kit picked up: a rising shimmer over a soft whoosh.
std::vector<float> pickup() {
  Buffer b(0.8f);
  const float notes[] = {19, 23, 26, 31};  // E6 G#6 B6 E7
  for (int i = 0; i < 4; ++i) chime(b, 0.06f * static_cast<float>(i), noteHz(notes[i]), 0.12f, 0.35f);
  sweep(b, 0.0f, 0.3f, 600, 4000, 1.2f, 0.4f, 221);
  b.normalise(0.45f);
  return std::move(b.samples());
}

// A heavy sliding door: a latch's clunk, the rumble of its rollers and the
// whine of the motor, and the thud at the end of its run.
std::vector<float> doorSlide() {
  Buffer b(1.25f);
  knock(b, 0.0f, 90, 0.03f, 700, 0.8f, 231);
  metalClick(b, 0.0f, 1400, 0.4f, 232, 0.04f);
  Noise n(233);
  Biquad lp = Biquad::lowPass(260, 1.5f), whineLp = Biquad::lowPass(700);
  Saw motor;
  b.add(0.04f, 0.95f, [&](float t) {
    float e = std::min({1.0f, t / 0.08f, (0.95f - t) / 0.12f});
    float rollers = (1 + 0.5f * math::sin(kTwoPi * 23 * t)) * lp(n.next()) * 2.0f;
    float whine = whineLp(motor(105 + 25 * std::min(t / 0.3f, 1.0f)));
    return e * (0.8f * rollers + 0.25f * whine);
  });
  knock(b, 0.98f, 70, 0.04f, 600, 1.0f, 234);
  metalClick(b, 0.98f, 1100, 0.5f, 235, 0.05f);
  b.reverb(1.3f, 0.3f);
  b.normalise(0.5f);
  return std::move(b.samples());
}

struct Maker {
  std::string_view name;
  std::function<std::vector<float>()> make;
};

const std::vector<Maker>& makers() {
  static const std::vector<Maker> list{
      {"click", click},
      {"start", startSting},
      {"win", winSting},
      {"fail", failSting},
      {"pistol_shot", [] { return gunshot(kPistol); }},
      {"shotgun_shot", [] { return gunshot(kShotgun); }},
      {"rifle_shot", [] { return gunshot(kRifle); }},
      {"carbine_shot", [] { return gunshot(kCarbine); }},
      {"sniper_shot", [] { return gunshot(kSniper); }},
      {"npc_rifle_shot", [] { return gunshot(kNpcRifle); }},
      {"shot", [] { return gunshot(kNpcRifle); }},
      {"knife_swing", knifeSwing},
      {"dry_fire", dryFire},
      {"reload", reload},
      {"hit_marker", hitMarker},
      {"hit", bulletHit},
      {"headshot", headshot},
      {"pain", painSmall},
      {"pain_big", painBig},
      {"player_death", playerDeath},
      {"enemy_death", enemyDeath},
      {"pickup", pickup},
      {"door_slide", doorSlide},
      {"footstep", [] { return footstep(Ground::Concrete, 0); }},
      {"step_grass_1", [] { return footstep(Ground::Grass, 0); }},
      {"step_grass_2", [] { return footstep(Ground::Grass, 1); }},
      {"step_grass_3", [] { return footstep(Ground::Grass, 2); }},
      {"step_concrete_1", [] { return footstep(Ground::Concrete, 0); }},
      {"step_concrete_2", [] { return footstep(Ground::Concrete, 1); }},
      {"step_concrete_3", [] { return footstep(Ground::Concrete, 2); }},
      {"step_stone_1", [] { return footstep(Ground::Stone, 0); }},
      {"step_stone_2", [] { return footstep(Ground::Stone, 1); }},
      {"step_stone_3", [] { return footstep(Ground::Stone, 2); }},
      {"ambience_jungle", [] { return ambience(Ambience::Jungle); }},
      {"ambience_bunker", [] { return ambience(Ambience::Bunker); }},
      {"ambience_dungeon", [] { return ambience(Ambience::Dungeon); }},
      {"music_menu", [] { return music(Theme::Menu); }},
      {"music_jungle", [] { return music(Theme::Jungle); }},
      {"music_bunker", [] { return music(Theme::Bunker); }},
      {"music_dungeon", [] { return music(Theme::Dungeon); }},
  };
  return list;
}

}  // namespace

std::span<const std::string_view> proceduralClipNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const Maker& m : makers()) n.push_back(m.name);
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
