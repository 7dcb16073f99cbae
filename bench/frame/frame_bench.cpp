// The game's real frame: the largest level of each base, loaded from the
// shipped scene files and played headless by the bot, as `vantor --headless
// --autoplay` plays it (from the main menu, at the fixed step of 1/60 s, from
// a fixed seed). The largest is level 10 of each base, the set piece: 25, 23
// and 21 soldiers counting reinforcements, the most of its base
// (scenes/levels.md). Each iteration is one whole try of the level, from its
// scene coming up to the frame before its end screen; its frames are timed
// one by one.
//
// BM_LevelFrame/base/skill (skill 0 `perfect`, 1 `regular`): time = the
// mission's mean frame; counters median_us and p99_us, allocs_per_frame and
// quiet_frames (the share of frames that allocated nothing), the same
// without the bot's own (game_allocs_per_frame, game_quiet_frames), the frame
// steps' and systems' time per frame (the engine's own timers, always on):
// bot_us (its system in the input step), input_us (the other input systems),
// physics_us (the fixed steps, components and physics world), frame_us (the
// components' onFrame), routines_us (routines and delayed calls), late_us
// (audio, ads and the navigation's crowd pass), other_us (the rest).
//
// BM_LevelFrameByArea/base: the same mission with the components' callbacks
// timed by class (Engine::setClassTiming, which adds two clock reads a call),
// summed by the module that registers the class: ai_us, nav_us, shooter_us
// (the player, weapons, controls and cameras), hud_ui_us (UI, menus, HUD),
// missions_us (missions, their helpers and progress), audio_us, anim_us,
// ads_us; bot_us and physics_world_us are systems. VANTOR_BENCH_CLASSES=1
// prints the time of each class.
//
// VANTOR_BENCH_TRACE_EVERY=N calls allocationTraceBegin() and
// allocationTraceEnd() around every Nth mission frame: a debugger that turns
// a breakpoint on malloc on and off there shows where a frame allocates.
//
// BM_WholeCampaign: the bot's whole campaign from a fresh data folder, as
// `make campaign` runs it; counters cpu_s (user and system CPU of the
// process), wall_s, saves (the progress file's writes) and unchanged_saves
// (flushes that found the file already holding their bytes).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ads.h"
#include "ai/ai.h"
#include "app/game.h"
#include "app/options.h"
#include "audio/audio_classes.h"
#include "bot/autoplay.h"
#include "camera/camera_classes.h"
#include "menus/menus.h"
#include "missions/missions.h"
#include "platform/anim/anim.h"
#include "platform/appearance/appearance.h"
#include "platform/audio/audio_system.h"
#include "platform/controls/controls.h"
#include "platform/engine/process_state.h"
#include "platform/followcam/followcam.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/shooter/shooter.h"
#include "platform/ui/ui.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"
#include "progress/progress_classes.h"
#include "support/fresh_data.h"
#include "support/heap_counter.h"
#include "util/util_classes.h"

namespace vantor::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kScenes[] = {"Jungle_Scene", "DeeperDownFPS", "Test_Dungeon"};
const char* const kSkills[] = {"perfect", "regular"};

double nanosToMicros(std::uint64_t n) { return static_cast<double>(n) / 1000.0; }

// The engine's timers at one moment.
struct Timers {
  FrameProfile steps;
  std::vector<SystemTime> systems;
  std::vector<ClassTime> classes;

  static Timers of(const Engine& e) { return {e.profile(), e.systemTimes(), e.classTimes()}; }
  std::uint64_t system(std::string_view name) const {
    for (const SystemTime& s : systems)
      if (s.name == name) return s.nanos;
    return 0;
  }
};

// Two systems that run just before and after the bot's (autoplay, Input 15):
// the allocations between them are the bot's, the rest the game's.
std::uint64_t gBotAllocations = 0, gBotStart = 0;
struct BeforeBot final : EngineSystem {
  static constexpr SystemPlace kPlace{SystemStep::Input, 14, "before the bot"};
  explicit BeforeBot(Engine&) {}
  void run() override { gBotStart = heapAllocations(); }
};
struct AfterBot final : EngineSystem {
  static constexpr SystemPlace kPlace{SystemStep::Input, 15, "autoplay, after"};
  explicit AfterBot(Engine&) {}
  void run() override { gBotAllocations += heapAllocations() - gBotStart; }
};

// One try of a level, frame by frame.
struct LevelRun {
  std::vector<double> micros;  // each mission frame
  std::uint64_t allocations = 0, quietFrames = 0, botAllocations = 0, gameQuietFrames = 0;
  Timers start, end;
  bool won = false;
  std::string error;

  double quantile(double q) const {
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * static_cast<double>(micros.size())))];
  }
  double frames() const { return static_cast<double>(micros.size()); }
  double mean() const { return std::accumulate(micros.begin(), micros.end(), 0.0) / frames(); }
  // Time per frame of one frame step or system, in microseconds.
  double perFrame(std::uint64_t endNanos, std::uint64_t startNanos) const {
    return nanosToMicros(endNanos - startNanos) / frames();
  }
  double step(FrameProfile::Step s) const { return perFrame(end.steps.nanos[s], start.steps.nanos[s]); }
  double system(std::string_view name) const { return perFrame(end.system(name), start.system(name)); }
};

extern "C" __attribute__((noinline)) void allocationTraceBegin() { asm volatile(""); }
extern "C" __attribute__((noinline)) void allocationTraceEnd() { asm volatile(""); }

LevelRun playLevel(int base, const char* skill, bool byClass) {
  const char* traceEvery = std::getenv("VANTOR_BENCH_TRACE_EVERY");
  const std::size_t every = traceEvery ? std::strtoul(traceEvery, nullptr, 10) : 0;
  LevelRun run;
  const fs::path dir = freshData("frame", base, 10);
  Options o;
  o.headless = true;
  o.dataDir = dir.string();
  o.autoplay.enabled = true;
  o.autoplay.levels = 1;
  o.autoplay.attempts = 1;
  o.autoplay.startBase = base;
  o.autoplay.startLevel = 10;
  o.autoplay.skill = findSkill(skill);
  const std::string scene = kScenes[base - 1];
  run.micros.reserve(1 << 16);
  bool started = false, ended = false;
  auto stepFrame = [&](Engine& e) {
    const Autoplay* bot = e.findSystem<Autoplay>();
    const bool inMission = !ended && bot && e.activeSceneName() == scene && bot->report().levels().empty();
    if (!inMission) {
      if (started && !ended) {
        ended = true;
        run.end = Timers::of(e);
      }
      e.step();
      return;
    }
    if (!started) {
      started = true;
      e.setClassTiming(byClass);
      e.setProfiling(true);
      e.system<BeforeBot>();
      e.system<AfterBot>();
      run.start = Timers::of(e);
    }
    const std::uint64_t botBefore = gBotAllocations;
    const bool trace = every > 0 && run.micros.size() % every == every / 2;
    if (trace) allocationTraceBegin();
    const std::uint64_t allocations = heapAllocations();
    const auto t0 = Clock::now();
    e.step();
    const auto t1 = Clock::now();
    if (trace) allocationTraceEnd();
    const std::uint64_t made = heapAllocations() - allocations;
    // The frame that ends the try builds the end screen (some 48,000
    // allocations): a scene change, not a frame of play.
    if (!bot->report().levels().empty()) return;
    run.allocations += made;
    const std::uint64_t botMade = gBotAllocations - botBefore;
    run.quietFrames += made == 0 ? 1 : 0;
    run.botAllocations += botMade;
    run.gameQuietFrames += made == botMade ? 1 : 0;
    if (run.micros.size() < run.micros.capacity())
      run.micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  };
  std::ostringstream lines;
  CampaignReport report;
  runGame(o, lines, &report, stepFrame);
  ProcessState::resetForTests();
  DataCentre::ResetForTests();
  fs::remove_all(dir);
  if (!ended || run.micros.empty()) run.error = "the bot did not play the level to its end: " + lines.str();
  run.won = !report.levels().empty() && report.levels().front().won;
  std::sort(run.micros.begin(), run.micros.end());
  return run;
}

// A level that did not play to its end skips the benchmark; one that did is
// timed by its mean frame.
bool timed(benchmark::State& state, const LevelRun& r) {
  if (!r.error.empty()) {
    state.SkipWithError(r.error.c_str());
    return false;
  }
  state.SetIterationTime(r.mean() / 1e6);
  return true;
}

void BM_LevelFrame(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0));
  const char* skill = kSkills[state.range(1)];
  state.SetLabel(std::string(kScenes[base - 1]) + " level 10, " + skill);
  for (auto _ : state) {
    const LevelRun r = playLevel(base, skill, false);
    if (!timed(state, r)) return;
    using S = FrameProfile;
    const double bot = r.system("autoplay");
    const double input = r.step(S::Input) - bot;
    const double physics = r.step(S::Physics), frame = r.step(S::Frame);
    const double routines = r.step(S::Routines) + r.step(S::Invokes), late = r.step(S::Late);
    const double mean = r.mean();
    state.counters["median_us"] = r.quantile(0.5);
    state.counters["p99_us"] = r.quantile(0.99);
    state.counters["frames"] = r.frames();
    state.counters["won"] = r.won ? 1 : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(r.allocations) / r.frames();
    state.counters["game_allocs_per_frame"] = static_cast<double>(r.allocations - r.botAllocations) / r.frames();
    state.counters["quiet_frames"] = static_cast<double>(r.quietFrames) / r.frames();
    state.counters["game_quiet_frames"] = static_cast<double>(r.gameQuietFrames) / r.frames();
    state.counters["bot_us"] = bot;
    state.counters["input_us"] = input;
    state.counters["physics_us"] = physics;
    state.counters["frame_us"] = frame;
    state.counters["routines_us"] = routines;
    state.counters["late_us"] = late;
    state.counters["other_us"] = mean - bot - input - physics - frame - routines - late;
  }
}
BENCHMARK(BM_LevelFrame)
    ->ArgNames({"base", "skill"})
    ->ArgsProduct({{1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

// The module each component class comes from, by the function that registers it.
const std::map<std::string, std::string, std::less<>>& areaOfClass() {
  static const std::map<std::string, std::string, std::less<>> areas = [] {
    std::map<std::string, std::string, std::less<>> out;
    const std::pair<const char*, void (*)(ClassRegistry&)> modules[] = {
        {"hud_ui", registerUiClasses},         {"hud_ui", registerMenusClasses},
        {"physics", registerPhysicsClasses},   {"nav", registerNavClasses},
        {"audio", registerAudioPlatformClasses}, {"audio", registerAudioClasses},
        {"anim", registerAnimClasses},         {"shooter", registerShooterClasses},
        {"shooter", registerControlsClasses},  {"shooter", registerFollowcamClasses},
        {"shooter", registerCameraClasses},    {"shooter", registerAppearanceClasses},
        {"missions", registerMissionsClasses}, {"missions", registerUtilClasses},
        {"missions", registerProgressClasses}, {"ai", registerAiClasses},
        {"ads", registerAdsClasses}};
    for (const auto& [area, add] : modules) {
      ClassRegistry registry;
      add(registry);
      for (const ClassInfo* c : registry.all()) out.emplace(c->name, area);
    }
    return out;
  }();
  return areas;
}

void BM_LevelFrameByArea(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0));
  state.SetLabel(std::string(kScenes[base - 1]) + " level 10, perfect, callbacks timed by class");
  for (auto _ : state) {
    const LevelRun r = playLevel(base, "perfect", true);
    if (!timed(state, r)) return;
    std::map<std::string, double> areas{{"ai", 0},    {"nav", 0},      {"shooter", 0}, {"hud_ui", 0}, {"missions", 0},
                                        {"audio", 0}, {"anim", 0},     {"ads", 0},     {"physics", 0}, {"other", 0}};
    const bool print = std::getenv("VANTOR_BENCH_CLASSES") != nullptr;
    for (const ClassTime& c : r.end.classes) {
      std::uint64_t before = 0;
      for (const ClassTime& s : r.start.classes)
        if (s.name == c.name) before = s.nanos;
      const double us = r.perFrame(c.nanos, before);
      auto area = areaOfClass().find(c.name);
      areas[area == areaOfClass().end() ? "other" : area->second] += us;
      if (print) std::fprintf(stderr, "  %-32s %8.2f us/frame  %s\n", c.name.c_str(), us,
                              area == areaOfClass().end() ? "?" : area->second.c_str());
    }
    areas["nav"] += r.system("navigation");
    areas["audio"] += r.system("audio");
    areas["ads"] += r.system("ad networks");
    areas["hud_ui"] += r.system("UI pointers");
    for (const auto& [area, us] : areas) state.counters[area + "_us"] = us;
    state.counters["bot_us"] = r.system("autoplay");
    state.counters["physics_world_us"] = r.system("physics world");
    state.counters["mean_us"] = r.mean();
  }
}
BENCHMARK(BM_LevelFrameByArea)
    ->ArgName("base")
    ->DenseRange(1, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1);

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void BM_WholeCampaign(benchmark::State& state) {
  for (auto _ : state) {
    const fs::path dir = freshData("campaign", 1, 1);
    Options o;
    o.headless = true;
    o.dataDir = dir.string();
    o.autoplay.enabled = true;
    std::ostringstream lines;
    CampaignReport report;
    const double cpu0 = cpuSeconds();
    const auto t0 = Clock::now();
    PrefsStore::FlushCounts saves;  // read while the store is open: the run closes it
    const int status = runGame(o, lines, &report, [&saves](Engine& e) {
      e.step();
      saves = PrefsStore::flushCounts();
    });
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = cpuSeconds() - cpu0;
    ProcessState::resetForTests();
    DataCentre::ResetForTests();
    fs::remove_all(dir);
    if (status != 0 || report.won() != 30) {
      state.SkipWithError(("the campaign was not won: " + report.summary()).c_str());
      return;
    }
    state.SetIterationTime(cpu);
    state.counters["cpu_s"] = cpu;
    state.counters["wall_s"] = wall;
    state.counters["saves"] = saves.written;
    state.counters["unchanged_saves"] = saves.unchanged;
    state.counters["tries"] = static_cast<double>(report.levels().size());
  }
}
BENCHMARK(BM_WholeCampaign)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace vantor::bench
