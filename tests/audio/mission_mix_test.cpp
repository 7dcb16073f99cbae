// The game's sound as the speakers get it (the capture behind --audio-out),
// measured at the moments each kind of sound starts: a scripted mission of
// base 1 (shots, a reload, steps, a kit, the pause screen), the same mission
// with the sliders turned down, and the bot playing level 1 from the splash
// (the menus, the ad before the mission, the soldiers' shots and deaths, the
// win).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>

#include "app/game.h"
#include "audio/scene_sounds.h"
#include "bot/autoplay.h"
#include "missions/vantor_game_controller.h"
#include "platform/audio/audio_capture.h"
#include "platform/input/input.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/weapons.h"
#include "platform/ui/ui_system.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"
#include "support/game_state.h"
#include "support/param_names.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

constexpr double kRate = AudioCapture::kSampleRate;

// Levels of a stretch of the captured mix (both channels).
struct Window {
  double rms = 0;
  float peak = 0;
};

Window measure(const std::vector<float>& mix, std::uint64_t from, std::uint64_t to) {
  Window w;
  to = std::min<std::uint64_t>(to, mix.size() / 2);
  if (to <= from) return w;
  double sum = 0;
  for (std::uint64_t i = 2 * from; i < 2 * to; ++i) {
    sum += static_cast<double>(mix[i]) * mix[i];
    w.peak = std::max(w.peak, std::fabs(mix[i]));
  }
  w.rms = std::sqrt(sum / static_cast<double>(2 * (to - from)));
  return w;
}

std::uint64_t frames(double seconds) { return static_cast<std::uint64_t>(seconds * kRate); }

// Where each play of clips starting with `prefix` began.
std::vector<AudioCapture::Cue> cuesOf(const AudioCapture& c, const std::string& prefix) {
  std::vector<AudioCapture::Cue> out;
  for (const AudioCapture::Cue& q : c.cues())
    if (q.clip.starts_with(prefix)) out.push_back(q);
  return out;
}

struct GameMix : ::testing::Test {
  test::TempDir dir;
  std::unique_ptr<Engine> engine;
  AudioCapture* capture = nullptr;

  ~GameMix() override {
    engine.reset();
    test::resetGameState();
  }

  void start(const std::string& data, float sound, float music, const AutoplaySettings& bot = {}) {
    engine.reset();
    test::resetGameState();
    Options o;
    o.headless = true;
    o.dataDir = (dir.path() / data).string();
    o.scenesDir = std::string(VANTOR_SOURCE_DIR) + "/scenes";
    o.adSettings.latency = 0.1;
    o.adSettings.showDuration = 0.5;
    o.autoplay = bot;
    engine = makeGameEngine(o);
    DataCentre::Open(dir.path() / data, &engine->log(), NumberFormat::point(), FolderHold::Run);
    DataCentre::SOUND = sound;  // as the settings screen leaves them: saved
    DataCentre::MUSIC = music;
    DataCentre::Save();
    capture = &engine->system<AudioCapture>();
    capture->keepInMemory();
  }
  std::uint64_t now() const { return capture->frames(); }
  void run(double s) { engine->runFor(s); }
  void tap(const std::string& path) {
    const RectArea* rect = engine->findByPath(path)->getComponent<RectArea>();
    const Vec2 centre = UiSystem::of(*engine).canvas().box(*rect).centre();
    Input& input = Input::of(*engine);
    const int id = input.freeFingerId();
    input.pointerDown(id, centre);
    input.pointerUp(id, centre);
    engine->step();
  }
};

// The moments of the scripted mission, as capture frames.
struct Script {
  std::uint64_t bed = 0, shot = 0, reload = 0, walk = 0, kit = 0, pause = 0, resume = 0, end = 0;
};

// Base 1 with its soldiers and its outcome controller taken out: what is
// heard is the player's own doing over the base's music and ambience.
Script playScriptedMission(GameMix& g) {
  Script s;
  Engine& e = *g.engine;
  DataCentre::BaseID = 1;
  DataCentre::CurrentLevel = 0;
  EXPECT_TRUE(e.loadSceneNow(0));
  e.step();
  EXPECT_TRUE(e.loadSceneNow("Jungle_Scene"));
  e.step();
  e.findByPath("Levels/Level01")->setActive(false);
  auto* outcome = e.findFirst<VantorGameController>();
  const TemplateRef kit = outcome->healthKit;
  outcome->setEnabled(false);
  SceneObject* player = e.find("Player");
  PlayerWeapons* weapons = player->getComponentInChildren<PlayerWeapons>(true);
  EXPECT_TRUE(weapons->SelectWeapon(0));  // the pistol
  g.run(1.5);  // the start's sting has faded
  s.bed = g.now();
  g.run(1.0);
  s.shot = g.now();
  EXPECT_TRUE(weapons->CurrentWeaponBehavior()->Fire());
  g.run(0.8);
  s.reload = g.now();
  EXPECT_TRUE(weapons->CurrentWeaponBehavior()->Reload());
  g.run(1.6);
  s.walk = g.now();
  Input::of(e).setAxis("Vertical", 1);
  g.run(1.5);
  Input::of(e).setAxis("Vertical", 0);
  g.run(0.3);
  s.kit = g.now();
  player->getComponent<FPSPlayer>()->ApplyDamage(30);
  e.instantiate(kit, player->transform().position() + Vec3{0, 3, 0}, Quat{});
  g.run(1.0);
  s.pause = g.now();
  g.tap("InLevelScreens/HUD/Pause");
  g.run(2.0);
  s.resume = g.now();
  g.tap("InLevelScreens/Pause/Box/Resume");
  g.run(1.5);
  s.end = g.now();
  return s;
}

TEST_F(GameMix, AScriptedMissionHoldsEachKindOfSoundAtItsTimeOverTheBaseAndFallsSilentWhenPaused) {
  start("data", 1, 1);
  const Script s = playScriptedMission(*this);
  const std::vector<float>& mix = capture->samples();
  EXPECT_EQ(engine->log().texts(LogLevel::Warning), std::vector<std::string>{});

  // The bed: the base's music and its ambience, under everything.
  ASSERT_FALSE(cuesOf(*capture, "music_jungle").empty());
  ASSERT_FALSE(cuesOf(*capture, "ambience_jungle").empty());
  EXPECT_FALSE(cuesOf(*capture, "start").empty());
  const Window bed = measure(mix, s.bed, s.shot);
  EXPECT_GT(bed.rms, 0.01);
  EXPECT_LT(bed.peak, 0.5f);

  // Each kind at its moment, from the frame its action ran in, louder than the bed.
  struct Kind {
    const char* clip;
    std::uint64_t at;
    double overBed;  // its window's peak over the bed's level (RMS), at least
  };
  const Kind kinds[] = {
      {"pistol_shot", s.shot, 8}, {"reload", s.reload, 2}, {"step_grass_", s.walk, 2},
      {"pickup", s.kit, 2},       {"click", s.pause, 2},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.clip);
    std::vector<AudioCapture::Cue> cues = cuesOf(*capture, k.clip);
    auto first = std::find_if(cues.begin(), cues.end(), [&](const AudioCapture::Cue& c) { return c.frame >= k.at; });
    ASSERT_NE(first, cues.end());
    EXPECT_LT(first->frame - k.at, frames(k.at == s.walk ? 1.0 : 0.05));
    const Window w = measure(mix, first->frame, first->frame + frames(0.06));
    EXPECT_GT(w.peak, k.overBed * bed.rms) << "peak " << w.peak << " over a bed of " << bed.rms;
  }
  // The music sits under the shot: its report stands some 12 dB over the bed.
  const Window shot = measure(mix, s.shot, s.shot + frames(0.05));
  EXPECT_GT(shot.rms, 4 * bed.rms);
  EXPECT_LT(shot.peak, 1.0f);  // squeezed, never clipped
  EXPECT_GE(cuesOf(*capture, "step_grass_").size(), 2u);

  // The pause screen: once its click is over, nothing at all is heard; play
  // goes on with the music from its start and the ambience where it stood.
  const Window paused = measure(mix, s.pause + frames(0.5), s.resume);
  EXPECT_EQ(paused.peak, 0.0f);
  const Window after = measure(mix, s.resume + frames(0.5), s.end);
  EXPECT_GT(after.rms, 0.5 * bed.rms);
  EXPECT_EQ(cuesOf(*capture, "ambience_jungle").size(), 1u);
  EXPECT_EQ(cuesOf(*capture, "music_jungle").size(), 2u);
}

TEST_F(GameMix, TheSlidersScaleTheEffectsAndTheMusicOfTheSameMission) {
  start("full", 1, 1);
  const Script s = playScriptedMission(*this);
  const std::vector<float> fullMix = capture->samples();
  std::map<std::string, float> full;
  for (const auto& c : capture->cues()) full.emplace(c.clip, c.gain);

  start("half", 0.5f, 0.5f);
  const Script h = playScriptedMission(*this);
  ASSERT_EQ(h.shot, s.shot);  // the same mission, frame for frame
  std::map<std::string, float> half;
  for (const auto& c : capture->cues()) half.emplace(c.clip, c.gain);
  for (const char* clip : {"music_jungle", "ambience_jungle", "pistol_shot", "reload", "pickup", "click"}) {
    ASSERT_TRUE(full.count(clip) && half.count(clip)) << clip;
    EXPECT_NEAR(half[clip], 0.5f * full[clip], 1e-4) << clip;
  }
  EXPECT_NEAR(measure(capture->samples(), s.bed, s.shot).rms, 0.5 * measure(fullMix, s.bed, s.shot).rms, 1e-4);

  start("off", 0, 0);
  const Script o = playScriptedMission(*this);
  EXPECT_EQ(measure(capture->samples(), o.bed, o.end).peak, 0.0f) << "both sliders at 0: silence";
}

// The bot plays level 1 of base 1 from the splash, once to win and once
// holding its fire until it falls; meanwhile every frame that an ad holds is
// noted. The menus, the mission, its soldiers and its end are all heard, the
// ads not at all, and the mix never clips.
struct BotRun {
  const char* name;
  std::optional<int> ceaseFireAfter;
  const char* outcome;
  std::vector<const char*> kinds;
};

using vantor::test::PrintTo;  // cases print as their names

class BotMix : public GameMix, public ::testing::WithParamInterface<BotRun> {};

TEST_P(BotMix, TheFirstLevelSoundsItsMenusSoldiersAndEndAndNothingBehindTheAds) {
  AutoplaySettings bot;
  bot.enabled = true;
  bot.levels = 1;
  bot.ceaseFireAfter = GetParam().ceaseFireAfter;
  start("bot", 1, 1, bot);
  std::ostringstream lines;
  ASSERT_TRUE(engine->loadSceneNow(0));
  Autoplay& player = engine->system<Autoplay>();
  player.start(bot, lines);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> held;
  for (int frame = 0; frame < 90 * 60 && !engine->quitRequested(); ++frame) {
    const std::uint64_t before = now();
    engine->step();
    if (engine->gameHeld()) held.emplace_back(before, now());
  }
  ASSERT_TRUE(player.finished()) << lines.str();
  EXPECT_NE(lines.str().find(GetParam().outcome), std::string::npos) << lines.str();

  for (const char* kind : {"music_menu", "click", "music_jungle", "ambience_jungle", "start", "step_grass_"})
    EXPECT_FALSE(cuesOf(*capture, kind).empty()) << kind;
  for (const char* kind : GetParam().kinds) EXPECT_FALSE(cuesOf(*capture, kind).empty()) << kind;

  const std::vector<float>& mix = capture->samples();
  ASSERT_FALSE(held.empty()) << "the level's start shows a video first";
  for (auto [from, to] : held) EXPECT_EQ(measure(mix, from, to).peak, 0.0f) << "held at frame " << from;
  EXPECT_LT(measure(mix, 0, mix.size() / 2).peak, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Level1, BotMix,
    ::testing::Values(BotRun{"Won", std::nullopt, "won", {"pistol_shot", "hit_marker", "enemy_death", "win"}},
                      BotRun{"Lost", 0, "lost", {"npc_rifle_shot", "audio/voice/", "pain", "player_death", "fail"}}),
    [](const auto& run) { return std::string(run.param.name); });

}  // namespace
