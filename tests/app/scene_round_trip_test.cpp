// Every scene file of the game and of the tests, loaded with every class
// registered, written back and loaded again, gives the same objects, fields
// and links, and the second writing is the first one to the byte.

#include <algorithm>

#include <gtest/gtest.h>

#include "app/game.h"
#include "support/scene_compare.h"

using namespace vantor;
namespace fs = std::filesystem;

namespace {

// Fixtures with classes of their test suite, which round-trips them there.
const char* const kFixturesWithTestClasses[] = {"mission.json"};

TEST(SceneRoundTrip, EverySceneFileWritesBackAsItself) {
  std::vector<fs::path> files;
  auto add = [&](const fs::directory_entry& entry) {
    if (entry.is_regular_file() && entry.path().extension() == ".json" &&
        std::find(std::begin(kFixturesWithTestClasses), std::end(kFixturesWithTestClasses),
                  entry.path().filename().string()) == std::end(kFixturesWithTestClasses))
      files.push_back(entry.path());
  };
  // The scene folder with its prefabs; the fixtures (their sub-folders hold other files).
  for (auto& entry : fs::recursive_directory_iterator(fs::path(VANTOR_SOURCE_DIR) / "scenes")) add(entry);
  for (auto& entry : fs::directory_iterator(fs::path(VANTOR_SOURCE_DIR) / "tests/fixtures")) add(entry);
  ASSERT_GE(files.size(), 3u);
  const fs::path startup = fs::path(VANTOR_SOURCE_DIR) / "scenes" / "startup.json";
  for (const fs::path& file : files) {
    Engine e;
    registerAllClasses(e.registry());
    // The game's other scenes (and their prefabs) load while the start-up
    // scene's managers run, and may link them (the settings screen sets the
    // music player's volume).
    const bool game = file.parent_path() == startup.parent_path() || file.parent_path().parent_path() == startup.parent_path();
    if (game && file != startup) {
      e.setSceneList({{"Startup", startup, {}}});
      ASSERT_TRUE(e.loadSceneNow(0));
    }
    EXPECT_EQ(test::roundTripProblem(e, file), "") << file;
  }
}

}  // namespace
