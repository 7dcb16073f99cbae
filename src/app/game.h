#pragma once
// The program's headless runner: makes the engine, registers every class,
// sets up the scene list and services, boots the start-up scene and runs frames.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>

#include "app/options.h"
#include "platform/engine/engine.h"

namespace vantor {

/// Registers every component class of the platform and the game.
void registerAllClasses(ClassRegistry& registry);

/// The scene list: build index 0 the start-up scene, then "MainMenu" and the missions.
std::vector<SceneEntry> gameSceneList(const std::filesystem::path& scenesDir);

/// The folder of the scene files: the option, else "scenes" beside the build folder.
std::filesystem::path findScenesDir(const Options& o);

/// Makes an engine set up as the program runs it (classes, services, scene
/// list). The progress store is left in memory only; runGame opens it.
std::unique_ptr<Engine> makeGameEngine(const Options& o);

/// Runs the game until it quits or the frame or time limit is reached. It
/// first opens the progress store on the data folder and holds the folder
/// for the whole run; another game running there makes it refuse (status 1).
/// Headless without a limit it stops after 10 s of game time (or 30 s of
/// real time, in case the game sits paused, or of the wall clock, in case the
/// frames are tiny); with a script, a second after
/// the script's last line. Returns the exit status.
int runGame(const Options& o);

class CampaignReport;
/// The same, with the bot's lines (--autoplay) written to `botLines` and its
/// report copied to `botReport` when that is given.
int runGame(const Options& o, std::ostream& botLines, CampaignReport* botReport);
/// The same, with each frame run by `stepFrame` (a benchmark's timer around
/// Engine::step) where it is given.
int runGame(const Options& o, std::ostream& botLines, CampaignReport* botReport,
            const std::function<void(Engine&)>& stepFrame);

}  // namespace vantor
