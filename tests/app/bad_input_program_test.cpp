// The program given folders, devices and pipes where files belong, files
// nested or fanned out to exhaust it, and absurd numbers: a clear message and
// a non-zero status, at once.

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

using ::testing::HasSubstr;

vantor::test::ProgramRun run(const std::string& args) { return vantor::test::runProgram(VANTOR_PROGRAM, args); }

// Status 2 stands for a bad option or script and status 1 for a scene file that cannot be used.
// The named pipes have no writer, so a program that simply opened one for reading would block; the
// file type has to be checked first.
TEST(BadInputProgram, FoldersDevicesAndPipesWhereFilesBelongAreRefused) {
  vantor::test::TempDir dir;
  const std::string fifo = (dir.path() / "pipe").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A scene folder whose start-up scene is a folder, and one where it is a pipe.
  std::filesystem::create_directories(dir.path() / "folder-scene/startup.json");
  std::filesystem::create_directories(dir.path() / "pipe-scene");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe-scene/startup.json").c_str(), 0600), 0);
  const std::string d = dir.path().string();
  // 18000 levels of nesting against a limit of 256, enough to strain a parser that recurses
  // without a bound. The same text serves as a scene file and as a script value.
  const std::string deep = std::string(18000, '[') + std::string(18000, ']');
  dir.write("deep-scene/startup.json", R"({"objects": )" + deep + "}");
  dir.write("deep.txt", "0 set GameManager x " + deep + "\n");
  // Sixteen small templates, each with three children built from the one before, so sizes go 1, 4,
  // 13, 40 and so on. T10 comes to 88573 objects and T11 to 265720, which is why the message
  // expected below names T11 as the first above 100000.
  std::string fan = R"({"name": "T0"})";
  for (int i = 1; i < 16; ++i) {
    std::string t = "\"template\": \"T" + std::to_string(i - 1) + "\"";
    fan += R"(, {"name": "T)" + std::to_string(i) + R"(", "children": [{"name": "a", )" + t + R"(}, {"name": "b", )" + t +
           R"(}, {"name": "c", )" + t + "}]}";
  }
  // The object list is empty, so the refusal has to come from the templates alone, before anything
  // uses them.
  dir.write("fan-scene/startup.json", R"({"templates": [)" + fan + R"(], "objects": []})");
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"--script " + d, 2, "cannot open the script: not a regular file"},
      {"--script " + fifo, 2, "cannot open the script: not a regular file"},
      {"--script /dev/zero", 2, "cannot open the script: not a regular file"},
      {"--scenes " + fifo, 2, "--scenes needs a folder, and '" + fifo + "' is none"},
      {"--scenes /dev/null", 2, "--scenes needs a folder"},
      {"--scenes " + d + "/folder-scene", 1, "startup.json: cannot open the scene file: not a regular file"},
      {"--scenes " + d + "/pipe-scene", 1, "startup.json: cannot open the scene file: not a regular file"},
      {"--scenes " + d + "/deep-scene", 1, "JSON syntax error: arrays and objects nested deeper than 256 levels"},
      {"--script " + d + "/deep.txt", 2, "deep.txt:1: the value of 'set' must be written as in scene files"},
      {"--scenes " + d + "/fan-scene", 1, "object 'template T11': would build more than 100000 objects"},
      // Frames so short that a run without a limit would never end.
      {"--fixed-dt 1e-9", 2, "--fixed-dt needs a number of seconds from 0.0001 to 1, got '1e-9'"},
  };
  for (const Case& c : cases) {
    // The data folder is valid in every row, which leaves the row's own argument as the only cause
    // of the refusal.
    auto r = run("--headless --data-dir " + d + "/data " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.output;
    EXPECT_THAT(r.output, HasSubstr(c.message)) << c.args;
  }
}

TEST(BadInputProgram, AnEmptyDataFolderIsRefusedByThePrefsCommandAsByTheGame) {
  // The empty folder is given after an equals sign and as a separate argument, and then to the
  // game itself; all three must end with the same message and status.
  for (const char* args : {"prefs show --data-dir=", "prefs show --data-dir ''", "--data-dir ''"}) {
    auto r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_THAT(r.output, HasSubstr("--data-dir needs a folder")) << args;
  }
}

}  // namespace
