#include "app/game.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

#include "missions/missions.h"
#include "platform/adsdk/ad_simulator.h"
#include "platform/adsdk/local_clock.h"
#include "platform/audio/audio_capture.h"
#include "platform/input/input_script.h"
#include "platform/ui/ui_system.h"
#include "app/prefs_command.h"
#include "bot/autoplay.h"
#include "missions/difficulty.h"
#include "platform/engine/world_digest.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"
#ifdef VANTOR_HAS_DESKTOP
#include "app/desktop.h"
#endif

namespace vantor {

namespace fs = std::filesystem;

std::vector<SceneEntry> gameSceneList(const fs::path& dir) {
  return {
      {"Startup", dir / "startup.json", {}},
      {"MainMenu", dir / "main_menu.json", {}},
      {"Jungle_Scene", dir / "jungle_outpost.json", {}},
      {"DeeperDownFPS", dir / "bunker.json", {}},
      {"Test_Dungeon", dir / "dungeon.json", {}},
  };
}

fs::path findScenesDir(const Options& o) {
  if (!o.scenesDir.empty()) return o.scenesDir;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (fs::path p : {exe.parent_path() / "scenes", exe.parent_path().parent_path() / "scenes"})
      if (fs::exists(p / "startup.json", ec)) return p;
  }
  return fs::path(VANTOR_SOURCE_DIR) / "scenes";
}

std::unique_ptr<Engine> makeGameEngine(const Options& o) {
  EngineConfig cfg;
  cfg.seed = o.seed;
  cfg.fixedRealDt = o.fixedDt;
  cfg.dataDirectory = o.dataDir;
  cfg.mirrorLog = o.log;
  auto engine = std::make_unique<Engine>(cfg);
  registerAllClasses(engine->registry());
  engine->setSceneList(gameSceneList(findScenesDir(o)));
  installMissionsHooks(*engine);
  engine->system<AdSimulator>().configure(o.adSettings);
  if (o.date) engine->system<LocalClock>().setFixed(*o.date);
  // The screen that scripts press on headless; a window sets its own size.
  Input::of(*engine).setScreenSize({static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)});
  return engine;
}

int runGame(const Options& o) { return runGame(o, std::cout, nullptr); }

int runGame(const Options& o, std::ostream& botLines, CampaignReport* botReport) {
  return runGame(o, botLines, botReport, {});
}

int runGame(const Options& o, std::ostream& botLines, CampaignReport* botReport,
            const std::function<void(Engine&)>& stepFrame) {
  if (std::error_code ec; !o.scenesDir.empty() && !fs::is_directory(o.scenesDir, ec)) {
    std::cerr << "vantor: --scenes needs a folder, and '" << o.scenesDir << "' is none\n";
    return 2;
  }
  auto engine = makeGameEngine(o);
  Engine& e = *engine;
  // The store logs through this engine: let go of it before the engine goes.
  struct StoreRelease {
    bool release = true;  // false: the game lives on past this call (the page)
    ~StoreRelease() {
      if (release) PrefsStore::reset();
    }
  } storeRelease;
  // The saved progress is read into the fields before any scene runs, so
  // nothing can save the initial values over it, and the data folder is held
  // for the whole run, so that no edit is undone by our next save. The
  // preferences file lives beside the engine's own store; numbers are written
  // in the user's number format, as the prefs command writes them.
  if (std::string refused = DataCentre::Open(e.dataDirectory(), &e.log(), systemNumberFormat(), FolderHold::Run);
      !refused.empty()) {
    std::cerr << "vantor: cannot start: " << refused << "\n";
    return 1;
  }
  if (!o.difficulty.empty()) e.store().setString(kDifficultyKey, o.difficulty);
#ifndef VANTOR_HAS_DESKTOP
  if (!o.headless && std::getenv("DISPLAY"))
    e.log().info("this build has no desktop front-end yet: running headless");
  if (!o.screenshot.empty() || o.benchFrames) {
    std::cerr << "vantor: " << (o.benchFrames ? "--bench-frames" : "--screenshot")
              << " needs the desktop front-end, which this build has not\n";
    return 1;
  }
#endif
  InputScript* script = nullptr;
  if (!o.script.empty()) {
    std::string error;
    script = &e.system<InputScript>();
    UiSystem::of(e);  // so the script's taps of the first frame land
    if (!script->loadFile(o.script, error)) {
      std::cerr << "vantor: " << error << "\n";
      return 2;
    }
  }
  AudioCapture* capture = nullptr;
  if (!o.audioOut.empty()) {
    std::string error;
    capture = &e.system<AudioCapture>();
    if (!capture->writeTo(o.audioOut, error)) {
      std::cerr << "vantor: --audio-out: " << error << "\n";
      return 1;
    }
  }
  if (!e.loadSceneNow(0)) {
    std::cerr << "vantor: the start-up scene could not be loaded (see the log above)\n";
    if (!o.log)
      for (auto& l : e.log().texts(LogLevel::Error)) std::cerr << l << '\n';
    return 1;
  }
  Autoplay* bot = nullptr;
  if (o.autoplay.enabled) {
    bot = &e.system<Autoplay>();
    bot->start(o.autoplay, botLines);
  }
  const bool limited = o.frames || o.seconds;
  const auto started = std::chrono::steady_clock::now();
  auto done = [&](long frames, bool interactive) {
    if (o.frames && frames >= *o.frames) return true;
    if (o.seconds && e.timeExact() >= *o.seconds - 1e-9) return true;
    // The bot quits the game once it is done.
    if (limited || interactive || bot) return false;
    // A script plays out, and the run ends a second after its last line.
    if (script) return script->finished() && e.unscaledTimeExact() >= script->lastTime() + 1.0;
    // The wall clock too: with tiny frames the engine's clocks crawl.
    return e.timeExact() >= 10.0 || e.unscaledTimeExact() >= 30.0 ||
           std::chrono::steady_clock::now() - started >= std::chrono::seconds(30);
  };
#ifdef VANTOR_PAGE
  // The page's frames come from the browser: the engine and its store live on in the page.
  if (!o.headless) {
    storeRelease.release = false;
    return startPage(std::move(engine), o);
  }
#endif
  long frames = 0;
  bool ranInWindow = false;
#ifdef VANTOR_HAS_DESKTOP
  if (!o.headless) {
    auto status = runDesktop(e, o, done, frames);
    if (status && *status != 0) return *status;
    ranInWindow = status.has_value();
  }
#endif
  while (!ranInWindow && !e.quitRequested() && !done(frames, false)) {
    if (stepFrame) stepFrame(e);
    else e.step();
    ++frames;
  }
  // Settings the player changed (music level, look settings) last beyond the run.
  e.store().saveIfChanged();
  if (capture) {
    std::string error;
    if (!capture->finish(error)) {
      std::cerr << "vantor: --audio-out: " << error << "\n";
      return 1;
    }
    e.log().info("vantor: " + std::to_string(static_cast<double>(capture->frames()) / AudioCapture::kSampleRate) +
                 " s of sound written to " + o.audioOut);
  }
  e.log().info("vantor: stopped after " + std::to_string(frames) + " frames, " + std::to_string(e.time()) +
               " s of game time, in scene \"" + e.activeSceneName() + "\"");
  if (o.digest) {
    const WorldDigest d = digestWorld(e);
    botLines << "world digest " << d.hex() << " after " << frames << " frames (" << d.objects << " objects)\n";
    if (!d.problem.empty()) botLines << "world digest: " << d.problem << "\n";
  }
  int status = 0;
  if (bot) {
    if (!bot->finished()) bot->stopShort(e.quitRequested() ? "the game quit" : "the frame or time limit came first");
    if (botReport) *botReport = bot->report();
    status = bot->exitStatus();
  }
  // A run that could not save anything (a read-only folder, a full disk)
  // lost all its progress: the last line and the status say so.
  if (const PrefsStore::FlushCounts saves = PrefsStore::flushCounts(); saves.failed > 0 && saves.written == 0) {
    std::cerr << "vantor: no progress was saved: all " << saves.failed << " saves failed ("
              << PrefsStore::lastWriteError() << ")\n";
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace vantor
