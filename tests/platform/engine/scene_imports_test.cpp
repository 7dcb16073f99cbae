// Scene files that import shared files of templates.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_loader.h"
#include "support/test_support.h"
#include "support/param_names.h"

using namespace vantor;
using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// Carries the two kinds of link a template can hold: one to an object, which each copy has to
// resolve for itself, and one to another template.
class Part : public Component {
 public:
  // The tests use 2 and 100, never the default, so a value that was not read from the file shows
  // up.
  int hp = 1;
  // Written in the file as a path. A path that starts with the template's own name, such as
  // "Rig/Eye", stays inside the copy; another one, such as "GameMaster/Brain", is looked up in the
  // scene.
  Ref<SceneObject> target;
  TemplateRef spawn;
  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Part::hp)).field(VANTOR_FIELD(Part::target)).field(VANTOR_FIELD(Part::spawn));
  }
};

// One engine serves the whole test, so a second load meets the scene the first one left. That is
// what lets the tests check that a failed load changes nothing.
struct SceneImports : ::testing::Test {
  test::TempDir dir;
  Engine e;
  void SetUp() override { e.registry().add<Part>(); }
  // Writes the text over the same level.json each time and loads it. Imports are written relative
  // to the scenes folder this file lies in, and that folder is also the border they may not cross.
  bool load(const std::string& json) {
    auto f = dir.write("scenes/level.json", json);
    e.setSceneList({{"Level", f, {}}});
    return e.loadSceneNow("Level");
  }
  // Gives an empty string when nothing was logged, so it can be streamed into an assertion about a
  // load that should succeed. After several loads it shows the latest error only.
  std::string lastError() { return e.log().texts(LogLevel::Error).empty() ? "" : e.log().texts(LogLevel::Error).back(); }
};

TEST_F(SceneImports, TemplatesComeFromImportedFilesAndTheirImportsAndADiamondIsReadOnce) {
  // level imports rig and pickups; both import common (a diamond); rig climbs
  // to a sibling folder and back, which stays inside the scenes folder.
  dir.write("scenes/prefabs/common.json", R"({"templates": [{"name": "Marker", "components": [{"type": "Part", "hp": 2}]}]})");
  // The child "Eye" and the spawn field both use Marker, which is defined in the imported file, so
  // names have to resolve across files while the templates are read.
  dir.write("scenes/prefabs/rig.json", R"({"imports": ["common.json"], "templates": [
      {"name": "Rig", "children": [{"name": "Eye", "template": "Marker"}],
       "components": [{"type": "Part", "hp": 100, "target": "Rig/Eye", "spawn": "Marker"}]}]})");
  // The import is relative to the file that holds it: from scenes/other, "../prefabs/common.json"
  // leads to scenes/prefabs/common.json, the file rig.json calls "common.json". Reading it twice
  // would define Marker twice.
  dir.write("scenes/other/pickups.json", R"({"imports": ["../prefabs/common.json"], "templates": [
      {"name": "Kit", "template": "Marker", "tag": "HeathKit"}]})");
  ASSERT_TRUE(load(R"({"imports": ["prefabs/rig.json", "other/pickups.json"],
      "objects": [{"name": "Player", "template": "Rig"}, {"name": "Bot", "template": "Rig"}, {"name": "Spawner", "components": [{"type": "Part", "spawn": "Kit"}]}]})"))
      << lastError();
  SceneObject* player = e.find("Player");
  ASSERT_NE(player, nullptr);
  auto* part = player->getComponent<Part>();
  // The rig's own 100 and, below, the eye's 2 from Marker show that each object kept the values of
  // its own template.
  EXPECT_EQ(part->hp, 100);
  EXPECT_EQ(part->target.get(), e.findByPath("Player/Eye"));
  EXPECT_EQ(e.findByPath("Player/Eye")->getComponent<Part>()->hp, 2);
  // "Rig/Eye" in the template names the eye of each copy, whatever it is called.
  EXPECT_EQ(e.find("Bot")->getComponent<Part>()->target.get(), e.findByPath("Bot/Eye"));
  // The Spawner only refers to Kit and no object in the scene is a copy of it, so the link has to
  // lead to the template itself.
  auto kit = e.find("Spawner")->getComponent<Part>()->spawn;
  ASSERT_TRUE(kit);
  // A template remembers the file that defined it, here the import and not level.json.
  EXPECT_THAT(kit->file, HasSubstr("pickups.json"));
  // Makes a copy after the load is over, from a template that is itself based on one in a third
  // file.
  SceneObject* copy = e.instantiate(kit, {}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->tag(), "HeathKit");
  // Every template the scene sees is there for copies made later.
  EXPECT_NE(e.findTemplate("Marker"), nullptr);
}

// One faulty set of imports. Paths are compared by the file they lead to and not by spelling: in
// "Cycle", b.json asks for "./a.json", which is found to be the prefabs/a.json already being read.
struct BadImport {
  const char* name;
  // Pairs of a path and the file's text. An empty list means the fault lies in the scene's import
  // entry alone.
  std::vector<std::pair<const char*, const char*>> files;  // under scenes/
  // Raw JSON placed after "imports":, so a case can also pass something that is no list of
  // strings, such as [3] or a bare string.
  const char* imports;
  // Pieces that must each occur in the message. They are split where the full path of the
  // temporary folder comes between, as in "prefabs/a.json (imported by " and "level.json): ...".
  // Their order is not checked.
  std::vector<const char*> expected;
};

// SceneImports already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class BadImports : public SceneImports, public ::testing::WithParamInterface<BadImport> {};

TEST_P(BadImports, NameTheImportedAndTheImportingFileAndLoadNothing) {
  // A good scene has to be running first, or the check that "Old" survives would mean nothing.
  ASSERT_TRUE(load(R"({"objects": [{"name": "Old"}]})"));
  for (auto& [name, text] : GetParam().files) dir.write(std::string("scenes/") + name, text);
  // The object "New" is valid in itself, so only the imports can make this load fail.
  EXPECT_FALSE(load(std::string(R"({"imports": )") + GetParam().imports + R"(, "objects": [{"name": "New"}]})"));
  for (const char* part : GetParam().expected) EXPECT_THAT(lastError(), HasSubstr(part));
  EXPECT_NE(e.find("Old"), nullptr);
  // "New" must be absent although its own part of the file was fine: a fault in an import stops
  // the whole scene.
  EXPECT_EQ(e.find("New"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadImports,
    ::testing::Values(
        BadImport{"Missing", {}, R"(["prefabs/nope.json"])",
                  {"level.json: field 'imports[0]': cannot read the imported file", "prefabs/nope.json"}},
        BadImport{"BrokenJson", {{"prefabs/a.json", R"({"templates": [)"}}, R"(["prefabs/a.json"])",
                  {"prefabs/a.json (imported by ", "level.json): JSON syntax error"}},
        BadImport{"BrokenTemplate",
                  {{"prefabs/a.json", R"({"templates": [{"name": "Kit", "components": [{"type": "Part", "hq": 1}]}]})"}},
                  R"(["prefabs/a.json"])",
                  {"prefabs/a.json (imported by ", "level.json): object 'Kit': field 'hq': unknown field of Part"}},
        BadImport{"BrokenDeeper",
                  {{"prefabs/a.json", R"({"imports": ["b.json"]})"}, {"prefabs/b.json", R"({"templates": [{"tag": "x"}]})"}},
                  R"(["prefabs/a.json"])",
                  {"prefabs/b.json (imported by ", "prefabs/a.json): field 'templates': every template needs"}},
        BadImport{"Cycle",
                  {{"prefabs/a.json", R"({"imports": ["b.json"]})"}, {"prefabs/b.json", R"({"imports": ["./a.json"]})"}},
                  R"(["prefabs/a.json"])", {"imports go round in a cycle", "a.json -> ", "b.json -> ", "a.json"}},
        BadImport{"ItselfFromTheScene", {}, R"(["level.json"])", {"imports go round in a cycle"}},
        BadImport{"Absolute", {}, R"(["/etc/passwd"])", {"field 'imports[0]': '/etc/passwd' is absolute"}},
        BadImport{"ClimbsOut", {}, R"(["prefabs/../../outside.json"])", {"climbs out of the scenes folder"}},
        BadImport{"ClimbsOutFromAnImport", {{"prefabs/a.json", R"({"imports": ["../../x.json"]})"}},
                  R"(["prefabs/a.json"])", {"prefabs/a.json (imported by ", "climbs out of the scenes folder"}},
        BadImport{"NotAList", {}, R"("prefabs/a.json")", {"field 'imports': expected an array"}},
        BadImport{"NotAPath", {}, R"([3])", {"field 'imports[0]': expected a file path, got the number 3"}},
        BadImport{"AFolder", {{"prefabs/x/keep", ""}}, R"(["prefabs/x"])", {"prefabs/x", "not a regular file"}},
        BadImport{"ObjectsInAnImport", {{"prefabs/a.json", R"({"objects": []})"}}, R"(["prefabs/a.json"])",
                  {"an imported file holds only \"imports\" and \"templates\", not 'objects'"}},
        BadImport{"OneNameInTwoFiles",
                  {{"prefabs/a.json", R"({"templates": [{"name": "Kit"}]})"}, {"prefabs/b.json", R"({"templates": [{"name": "Kit"}]})"}},
                  R"(["prefabs/a.json", "prefabs/b.json"])", {"template 'Kit' is defined in both", "a.json and ", "b.json"}}),
    [](const auto& p) { return p.param.name; });

TEST_F(SceneImports, SymbolicLinksAreFollowedOnlyWhereTheyStayInsideTheScenesFolder) {
  namespace fs = std::filesystem;
  // A well-formed file of templates, so that its place outside the scenes folder is the only
  // reason to refuse it.
  dir.write("outside/secret.json", R"({"templates": [{"name": "Secret"}]})");
  dir.write("scenes/prefabs/real.json", R"({"templates": [{"name": "Kit"}]})");
  fs::create_directories(dir.path() / "scenes/links");
  fs::create_symlink(dir.path() / "outside/secret.json", dir.path() / "scenes/links/file.json");
  // Here the link is a folder in the middle of the path and the last part is an ordinary file, so
  // checking only the last part for a link would miss it.
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "scenes/links/folder");
  // A relative link target counts from the folder of the link, so this leads to
  // scenes/prefabs/real.json.
  fs::create_symlink("../prefabs/real.json", dir.path() / "scenes/links/inside.json");
  // Neither path contains "..", so nothing in the text shows that it leads outside; that takes
  // following the links.
  for (const char* import : {"links/file.json", "links/folder/secret.json"}) {
    SCOPED_TRACE(import);
    EXPECT_FALSE(load(std::string(R"({"imports": [")") + import + R"("], "objects": []})"));
    EXPECT_THAT(lastError(), HasSubstr(std::string("field 'imports[0]': '") + import +
                                       "' leads out of the scenes folder through a symbolic link"));
    // No template of the refused file may be left in the engine, even though the file could have
    // been read.
    EXPECT_EQ(e.findTemplate("Secret"), nullptr);
  }
  // The counterpart: a link as such is allowed when its target lies inside the folder.
  EXPECT_TRUE(load(R"({"imports": ["links/inside.json"], "objects": [{"name": "K", "template": "Kit"}]})")) << lastError();
}

TEST_F(SceneImports, AChainOfImportsIsCutAtThirtyTwoFilesNamingTheChain) {
  // prefabs/0.json imports 1.json, which imports 2.json, and so on.
  auto chain = [&](int files) {
    // Writes 0.json up to the one before 'files'. The last imports nothing and defines "End", so a
    // load that uses End proves the chain was read to its end.
    for (int i = 0; i < files; ++i)
      dir.write("scenes/prefabs/" + std::to_string(i) + ".json",
                i + 1 < files ? R"({"imports": [")" + std::to_string(i + 1) + R"(.json"]})" : R"({"templates": [{"name": "End"}]})");
  };
  chain(31);  // with the scene file, 32 files
  EXPECT_TRUE(load(R"({"imports": ["prefabs/0.json"], "objects": [{"name": "E", "template": "End"}]})")) << lastError();
  // Rewrites the same files, so 30.json, the end of the chain before, now imports 31.json.
  // Together with level.json that is the 33rd file, one too many.
  chain(3000);  // once enough to overflow the stack
  EXPECT_FALSE(load(R"({"imports": ["prefabs/0.json"], "objects": []})"));
  EXPECT_THAT(lastError(), AllOf(HasSubstr("imports nest deeper than 32 files: "), HasSubstr("level.json -> "),
                                 HasSubstr("prefabs/0.json -> "), HasSubstr("prefabs/30.json -> "),
                                 HasSubstr("prefabs/31.json")));
  // The chain in the message ends with the first file over the limit, so its length depends on the
  // limit and not on the 3000 files there are.
  EXPECT_THAT(lastError(), ::testing::Not(HasSubstr("prefabs/32.json")));
}

// The other side of "Rig/Eye" above: the path does not start with the name of its template, so it
// means an object of the scene.
TEST_F(SceneImports, APathOutOfATemplateIsLookedUpAmongTheObjectsOfTheSceneThatImportsIt) {
  dir.write("scenes/prefabs/hud.json", R"({"templates": [
      {"name": "Hud", "components": [{"type": "Part", "target": "GameMaster/Brain"}]}]})");
  // A scene without that object fails, naming the file of the template.
  EXPECT_FALSE(load(R"({"imports": ["prefabs/hud.json"], "objects": [{"name": "GameMaster"}]})"));
  // No object in this scene is a copy of Hud, yet the load fails: links in templates are checked
  // whether or not the template is used.
  EXPECT_THAT(lastError(), AllOf(HasSubstr("prefabs/hud.json (imported by "),
                                 HasSubstr("object 'Hud': field 'target': unknown object path 'GameMaster/Brain'")));
  // Only the child "Brain" was missing; with it the same import loads, and an object made from Hud
  // gets the link.
  ASSERT_TRUE(load(R"({"imports": ["prefabs/hud.json"],
      "objects": [{"name": "GameMaster", "children": [{"name": "Brain"}]}, {"name": "Hud", "template": "Hud"}]})"))
      << lastError();
  EXPECT_EQ(e.find("Hud")->getComponent<Part>()->target.get(), e.findByPath("GameMaster/Brain"));
}

TEST_F(SceneImports, TemplatesThatUseEachOtherOrBuildTooManyObjectsFailTheLoad) {
  // The list of objects is empty, so the cycle has to be found among the templates themselves and
  // not while building a copy.
  EXPECT_FALSE(load(R"({"templates": [{"name": "A", "children": [{"name": "x", "template": "B"}]},
                                      {"name": "B", "children": [{"name": "y", "template": "A"}]}], "objects": []})"));
  EXPECT_THAT(lastError(), HasSubstr("object 'template A': templates use each other: 'A' -> 'B' -> 'A'"));
  // Templates of ten copies of the one before: a copy of T5 is 111,111 objects.
  std::string templates = R"({"name": "T0"})";
  // T4 comes to 11,111 objects and is within the limit, so the error has to name T5.
  for (int i = 1; i <= 5; ++i) {
    std::string kids;
    for (int k = 0; k < 10; ++k) kids += std::string(k ? ", " : "") + R"({"name": "c", "template": "T)" + std::to_string(i - 1) + "\"}";
    templates += R"(, {"name": "T)" + std::to_string(i) + R"(", "children": [)" + kids + "]}";
  }
  // Again no object asks for a copy; the size is worked out from the templates alone.
  EXPECT_FALSE(load(R"({"templates": [)" + templates + R"(], "objects": []})"));
  EXPECT_THAT(lastError(), HasSubstr("object 'template T5': would build more than 100000 objects"));
}

}  // namespace
