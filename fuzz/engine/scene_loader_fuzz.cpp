// Feeds arbitrary bytes to the scene loader as a scene file, in an engine
// with every class of the game registered, as the program makes it. A load
// that fails must leave nothing behind; one that succeeds runs a few frames
// and is then unloaded, which must leave only what is kept across loads.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "fuzz_check.h"
#include "missions/missions.h"
#include "platform/engine/process_state.h"
#include "platform/engine/scene_loader.h"
#include "progress/data_centre.h"

namespace {

namespace fs = std::filesystem;

// A folder of our own (in memory where the system has one) for the scene
// file, the engine's store and the prefabs a scene may import.
const fs::path& workFolder() {
  static const fs::path dir = [] {
    fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("vantor-fuzz-scene-" + std::to_string(::getpid()));
    fs::create_directories(d / "scenes");
    fs::create_directories(d / "data");
    // The game's prefabs, for scenes that import them.
    fs::copy(fs::path(VANTOR_SOURCE_DIR) / "scenes/prefabs", d / "scenes/prefabs",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantor;
  const fs::path file = workFolder() / "scenes/fuzz.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  {
    Engine e(EngineConfig{.dataDirectory = workFolder() / "data"});
    registerAllClasses(e.registry());
    installMissionsHooks(e);
    e.setSceneList({{"Empty", {}, [](Engine&) {}}, {"Fuzz", file, {}}});
    FUZZ_CHECK(e.loadSceneNow("Empty"));
    if (e.loadSceneNow("Fuzz")) {
      e.runFrames(3);
      e.step(0.5);
      FUZZ_CHECK(e.loadSceneNow("Empty"));
      e.step();
      std::size_t kept = 0;
      for (SceneObject* r : e.roots()) r->visit([&](SceneObject&) { return ++kept; });
      FUZZ_CHECK(SceneLoader::objectCount(e) == kept);
    } else {
      // Nothing staged is left, and the scene before is still the running one.
      FUZZ_CHECK(SceneLoader::objectCount(e) == 0);
      FUZZ_CHECK(e.activeSceneName() == "Empty");
    }
  }
  ProcessState::resetForTests();
  DataCentre::ResetForTests();
  return 0;
}
