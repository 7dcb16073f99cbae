/*
 * Checks how a JSON scene file becomes live objects, and that a file with an error changes
 * nothing. The fixture writes each JSON text to a temporary directory, makes it the engine's only
 * scene and loads it at once; the tests then look objects up by name or path and compare their
 * fields, or read the last error in the log. Widget offers many kinds of field and a few
 * operations, and its describe() ties them to the keys a file may use. The error tests first load
 * a scene holding "Old", which must survive the failed load. The final test covers the names that
 * registration derives from identifiers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_loader.h"
#include "support/test_support.h"
#include "support/param_names.h"

using namespace vantor;
using ::testing::HasSubstr;

namespace {

using vantor::test::PrintTo;  // cases print as their names

// An element of a list field. A key the file leaves out keeps the default, so {"label": "x"} gives
// a count of 1.
struct Entry {
  std::string label;
  int count = 1;
  static void describe(auto& c) { c.field(VANTOR_FIELD(Entry::label)).field(VANTOR_FIELD(Entry::count)); }
};

// The defaults differ from the values in the test scene, so a field that was never read shows up
// as a failure.
class Widget : public Component {
 public:
  int number = 3;
  float speed = 1.5f;
  bool on = false;
  std::string text = "hi";
  Vec3 offset{};
  Ref<SceneObject> target;
  std::vector<Entry> entries;
  // The file gives object paths here too, but each must lead to an object that has a Widget, and
  // the reference is to that component.
  std::vector<Ref<Widget>> peers;
  TemplateRef kit;
  // Written in a file as an object path, an operation name and an optional argument; calling it
  // runs that operation on the target.
  OpCall onClick;
  // The results of operation calls are kept here and in the two members below. They are left out
  // of describe(), being the test's own records and not scene data.
  int got = 0;
  std::string gotText;
  SceneObject* gotObject = nullptr;
  std::vector<std::string>* created = nullptr;

  void Add(int n) { got += n; }
  void Say(std::string s) { gotText = std::move(s); }
  void Pick(SceneObject* o) { gotObject = o; }
  void Poke() { ++got; }
  void onCreate() override { ++creates; }
  // Counts onCreate() calls, which tells an object that has been active from one that was only
  // built.
  int creates = 0;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Widget::number)).field(VANTOR_FIELD(Widget::speed)).field(VANTOR_FIELD(Widget::on));
    c.field(VANTOR_FIELD(Widget::text)).field(VANTOR_FIELD(Widget::offset)).field(VANTOR_FIELD(Widget::target));
    c.field(VANTOR_FIELD(Widget::entries)).field(VANTOR_FIELD(Widget::peers)).field(VANTOR_FIELD(Widget::kit));
    c.field(VANTOR_FIELD(Widget::onClick));
    c.op(VANTOR_OP(Widget::Add)).op(VANTOR_OP(Widget::Say)).op(VANTOR_OP(Widget::Pick)).op(VANTOR_OP(Widget::Poke));
  }
};

// A settings section, not a component: it is registered under a section name, and the default of
// 0.5 is what a reader gets when the scene has no such section.
struct NavLike {
  double agentRadius = 0.5;
  static void describe(auto& b) { b.field(VANTOR_FIELD(NavLike::agentRadius)); }
};

struct SceneFiles : ::testing::Test {
  test::TempDir dir;
  Engine e;
  void SetUp() override {
    e.registry().add<Widget>();
    e.registry().addSettings<NavLike>("navigation");
  }
  // Each call overwrites the same file and replaces the scene list, so a second load in a test
  // reads the new text while the first scene is still running.
  bool load(const std::string& json) {
    auto f = dir.write("level.json", json);
    e.setSceneList({{"Level", f, {}}});
    return e.loadSceneNow("Level");
  }
};

TEST_F(SceneFiles, BuildsObjectsFieldsLinksAndWiring) {
  // Root refers to its own child, and to Other further down the file, before either has been
  // described, so links can be resolved only once the objects are known. The log text after the
  // macro is evaluated only on failure, so an empty log does no harm on success.
  ASSERT_TRUE(load(R"({
    "settings": {"navigation": {"agentRadius": 0.4}},
    "templates": [ {"name": "Kit", "tag": "HeathKit", "components": [{"type": "Widget", "number": 9}]} ],
    "objects": [
      {"name": "Root", "tag": "GameMaster", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Widget", "number": 7, "speed": 2, "on": true, "text": "a:b", "offset": {"y": 4},
                       "target": "Root/Child", "entries": [{"label": "x"}, {"label": "y", "count": 5}],
                       "peers": ["Root/Child", "Other"], "kit": "Kit",
                       "onClick": {"object": "Other", "op": "Add", "arg": 4}}],
       "children": [ {"name": "Child", "active": false, "components": [{"type": "Widget", "enabled": false}]} ]},
      {"name": "Other", "components": [{"type": "Widget",
          "onClick": {"object": "Root", "component": "Widget", "op": "Pick", "arg": "Root/Child"}}]}
    ]})")) << e.log().texts().back();
  SceneObject* root = e.find("Root");
  ASSERT_NE(root, nullptr);
  auto* w = root->getComponent<Widget>();
  EXPECT_EQ(root->tag(), "GameMaster");
  EXPECT_EQ(root->layer(), 8);
  EXPECT_EQ(root->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_NEAR(root->transform().eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(w->number, 7);
  EXPECT_FLOAT_EQ(w->speed, 2);
  EXPECT_TRUE(w->on);
  EXPECT_EQ(w->text, "a:b");
  // Only y is in the file; x and z keep their defaults.
  EXPECT_EQ(w->offset, (Vec3{0, 4, 0}));
  SceneObject* child = e.findByPath("Root/Child");
  EXPECT_EQ(w->target.get(), child);
  ASSERT_EQ(w->entries.size(), 2u);
  EXPECT_EQ(w->entries[1].label, "y");
  EXPECT_EQ(w->entries[1].count, 5);
  EXPECT_EQ(w->entries[0].count, 1);
  EXPECT_EQ(w->peers[0].get(), child->getComponent<Widget>());
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FALSE(child->getComponent<Widget>()->enabled());
  EXPECT_EQ(child->getComponent<Widget>()->creates, 0);  // never active yet
  ASSERT_TRUE(w->kit);
  auto* other = e.find("Other")->getComponent<Widget>();
  // Root's wiring names no component, so the operation is looked up on Other's components; the
  // wiring on Other names Widget outright.
  w->onClick();
  EXPECT_EQ(other->got, 4);
  other->onClick();
  // The argument "Root/Child" arrives as the object itself, although that object is inactive.
  EXPECT_EQ(w->gotObject, child);
  ASSERT_NE(e.sceneSetting("navigation"), nullptr);
  EXPECT_EQ(e.sceneSetting("navigation")->find("agentRadius")->asNumber(), 0.4);

  // The template becomes an object only here. Its copy is active, so onCreate() has run once,
  // unlike on the inactive child.
  SceneObject* kit = e.instantiate(w->kit, {0, 3, 0}, Quat::identity());
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->tag(), "HeathKit");
  EXPECT_EQ(kit->getComponent<Widget>()->number, 9);
  EXPECT_EQ(kit->getComponent<Widget>()->creates, 1);
  EXPECT_EQ(kit->transform().position(), (Vec3{0, 3, 0}));
}

struct BadCase {
  const char* name;
  const char* objects;
  // A part of the error message, so a case can leave out the words it does not care about.
  const char* expected;
};

// SceneFiles is already a gtest fixture, so the parameter comes in through the interface class;
// TestWithParam would bring in a second Test base.
class BadSceneFiles : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFiles, NameFileObjectAndFieldAndLoadNothing) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Old"}]})"));
  // Puts a valid object with a Widget in front of the broken one. A loader that created objects as
  // it read them would leave "Keep" behind, which the last checks would catch.
  std::string json = std::string(R"({"objects": [{"name": "Keep", "components": [{"type": "Widget"}]}, )") +
                     GetParam().objects + "]}";
  EXPECT_FALSE(load(json));
  std::string msg = e.log().texts(LogLevel::Error).back();
  EXPECT_THAT(msg, HasSubstr("level.json"));
  EXPECT_THAT(msg, HasSubstr(GetParam().expected));
  EXPECT_NE(e.find("Old"), nullptr);  // the running scene stays
  EXPECT_EQ(e.find("Keep"), nullptr);
  EXPECT_EQ(e.findFirst<Widget>(), nullptr);
}

// The messages give the object's full path, as in 'A/B', and count list elements from zero, as in
// 'entries[1].count'. In PathWithoutComponent, "Old" stands only in the scene loaded before, so
// that case expects the path to be found there and to fail for want of a Widget.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadSceneFiles,
    ::testing::Values(
        BadCase{"UnknownClass", R"({"name": "A", "components": [{"type": "Gizmo"}]})",
                "object 'A': field 'components': unknown component class 'Gizmo'"},
        BadCase{"UnknownField", R"({"name": "A", "components": [{"type": "Widget", "nmber": 1}]})",
                "object 'A': field 'nmber': unknown field of Widget"},
        BadCase{"WrongType", R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Widget", "speed": "fast"}]}]})",
                "object 'A/B': field 'speed': expected a number, got the string \"fast\""},
        BadCase{"NotAnInteger", R"({"name": "A", "components": [{"type": "Widget", "number": 1.5}]})",
                "field 'number': expected an integer"},
        BadCase{"UnknownPath", R"({"name": "A", "components": [{"type": "Widget", "target": "Nope/X"}]})",
                "object 'A': field 'target': unknown object path 'Nope/X'"},
        BadCase{"NestedField", R"({"name": "A", "components": [{"type": "Widget", "entries": [{}, {"count": "x"}]}]})",
                "field 'entries[1].count': expected an integer"},
        BadCase{"PathWithoutComponent", R"({"name": "A", "components": [{"type": "Widget", "peers": ["A", "Old"]}]})",
                "field 'peers[1]': object 'Old' has no Widget"},
        BadCase{"UnknownTemplate", R"({"name": "A", "components": [{"type": "Widget", "kit": "Nope"}]})",
                "field 'kit': unknown template 'Nope'"},
        BadCase{"BadOperation", R"({"name": "A", "components": [{"type": "Widget", "onClick": {"object": "A", "op": "Fly"}}]})",
                "field 'onClick': no component on 'A' has an operation 'Fly'"},
        BadCase{"WrongArgument", R"({"name": "A", "components": [{"type": "Widget", "onClick": {"object": "A", "op": "Add", "arg": "x"}}]})",
                "operation 'Add' takes an integer"},
        BadCase{"UnknownObjectKey", R"({"name": "A", "colour": 3})", "object 'A': field 'colour': unknown key"},
        BadCase{"BadLayer", R"({"name": "A", "layer": 40})", "field 'layer': expected a layer number 0 to 31"},
        BadCase{"MissingName", R"({"tag": "x"})", "every object needs a \"name\" string"}),
    [](const auto& p) { return p.param.name; });

TEST_F(SceneFiles, SettingsSectionsAreReadLikeFields) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Old"}]})"));
  const std::pair<const char*, const char*> cases[] = {
      {R"({"audio": {}})", "level.json: settings 'audio': unknown settings section"},
      {R"({"navigation": {"agentRadius": "wide"}})",
       "level.json: settings 'navigation': field 'agentRadius': expected a number, got the string \"wide\""},
      {R"({"navigation": {"radius": 1}})", "level.json: settings 'navigation': field 'radius': unknown field"},
      {R"({"navigation": 4})", "level.json: settings 'navigation': expected an object of fields, got the number 4"},
  };
  // The objects part is valid each time, so the settings alone must be enough to refuse the file
  // and keep the running scene.
  for (auto& [settings, error] : cases) {
    EXPECT_FALSE(load(std::string(R"({"settings": )") + settings + R"(, "objects": [{"name": "New"}]})"));
    EXPECT_THAT(e.log().texts(LogLevel::Error).back(), HasSubstr(error));
    EXPECT_NE(e.find("Old"), nullptr);
  }
  ASSERT_TRUE(load(R"({"settings": {"navigation": {"agentRadius": 2}}, "objects": []})"));
  EXPECT_EQ(SceneLoader::settings<NavLike>(e, "navigation").agentRadius, 2);
  // The scene has no section of this name, so the struct's default comes back instead of the 2
  // above.
  EXPECT_EQ(SceneLoader::settings<NavLike>(e, "other").agentRadius, 0.5);
}

TEST_F(SceneFiles, SyntaxErrorsAndMissingFiles) {
  EXPECT_FALSE(load("{\"objects\": [ }"));
  EXPECT_THAT(e.log().texts(LogLevel::Error).back(), HasSubstr("level.json: JSON syntax error"));
  // Nothing was ever written at this path. Listing it is accepted; the error comes when the scene
  // is loaded.
  e.setSceneList({{"Gone", dir.path() / "gone.json", {}}});
  EXPECT_FALSE(e.loadSceneNow("Gone"));
  EXPECT_THAT(e.log().texts(LogLevel::Error).back(), HasSubstr("gone.json: cannot open"));
}

TEST_F(SceneFiles, AsyncLoadOfABrokenSceneReportsFailureAndKeepsTheOldOne) {
  ASSERT_TRUE(load(R"({"objects": [{"name": "Old"}]})"));
  auto f = dir.write("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  // The new list must name both scenes, as it replaces the one that load() set.
  e.setSceneList({{"Level", dir.path() / "level.json", {}}, {"Bad", f, {}}});
  auto op = e.loadSceneAsync("Bad");
  e.runFrames(2);
  // Done means only that the attempt is over, for a failure as well; succeeded() tells the two
  // apart.
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  EXPECT_NE(e.find("Old"), nullptr);
}

}  // namespace

namespace outer::inner {
// Sits two namespaces deep to show that the whole qualification is dropped, while Global has none
// to drop.
struct Nested {};
}  // namespace outer::inner
struct Global {};

// Registrations name classes, operations and routines by their identifiers.
TEST(RegistrationNames, ComeFromTheIdentifiers) {
  // Checked while compiling, so a wrong class name stops the build before any test runs.
  static_assert(typeName<outer::inner::Nested>() == "Nested");
  static_assert(typeName<Global>() == "Global");
  // Only the part after the last "::" stays, which is why scene files and invoke() can say "Add"
  // or "Count" without the class.
  EXPECT_EQ(memberKey("vantor::Door::Open"), "Open");
  EXPECT_EQ(routineKey("Patrol()"), "Patrol");
  // The arguments go with the parenthesis, comma and all, so a routine started with different
  // arguments keeps one name to be stopped by.
  EXPECT_EQ(routineKey("ActivateMenuWithDelay(next, 0.5f)"), "ActivateMenuWithDelay");
}
