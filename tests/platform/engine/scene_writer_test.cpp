// Writing a loaded scene back as a scene file.

#include <deque>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_writer.h"
#include "support/scene_compare.h"

using namespace vantor;
using ::testing::HasSubstr;

namespace {

// The scene file gives the value as a number: "mode": 1 is Alert.
enum class Mode : std::uint8_t { Calm, Alert };

// A plain struct used as an element of a list field. It describes its own fields, so defaults and
// links have to work one level down too: the step "x" in the test leaves out both wait and at.
struct Step {
  std::string label;
  float wait = 1;
  Ref<SceneObject> at;
  static void describe(auto& b) { b.field(VANTOR_FIELD(Step::label)).field(VANTOR_FIELD(Step::wait)).field(VANTOR_FIELD(Step::at)); }
};

// Gathers many kinds of field in one component: numbers, text, an enum, vectors, links, lists and
// calls. Several defaults are not zero, so a field left out of the file has to come back as the
// default of the class and not as 0.
class Gadget : public Component {
 public:
  int count = 3;
  float speed = 1.5f;
  double weight = 0.25;
  bool on = false;
  std::string text = "hi";
  Mode mode = Mode::Calm;
  Vec3 offset{};
  Quat turn{};
  Ref<SceneObject> target;
  // Links to components, though the file names only the object's path. Such a path stands for the
  // first Gadget on the object, which is why a later one cannot be written.
  std::vector<Ref<Gadget>> peers;
  std::vector<Step> steps;
  std::array<int, 3> slots{};
  TemplateRef kit;
  OpCall onClick;
  ValueCall onSlide;

  void Add(int) {}
  void Move(float) {}
  // Takes an object, so the argument in the file is a path such as "Root/Child" and has to be
  // written back as one.
  void Pick(SceneObject*) {}

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(Gadget::count)).field(VANTOR_FIELD(Gadget::speed)).field(VANTOR_FIELD(Gadget::weight));
    c.field(VANTOR_FIELD(Gadget::on)).field(VANTOR_FIELD(Gadget::text)).field(VANTOR_FIELD(Gadget::mode));
    c.field(VANTOR_FIELD(Gadget::offset)).field(VANTOR_FIELD(Gadget::turn)).field(VANTOR_FIELD(Gadget::target));
    c.field(VANTOR_FIELD(Gadget::peers)).field(VANTOR_FIELD(Gadget::steps)).field(VANTOR_FIELD(Gadget::slots));
    c.field(VANTOR_FIELD(Gadget::kit)).field(VANTOR_FIELD(Gadget::onClick)).field(VANTOR_FIELD(Gadget::onSlide));
    c.op(VANTOR_OP(Gadget::Add)).op(VANTOR_OP(Gadget::Move)).op(VANTOR_OP(Gadget::Pick));
  }
};

// Belongs to no object: it is registered as settings under "weather" and appears in the file's
// "settings" part under that key.
struct Weather {
  float wind = 0;
  static void describe(auto& b) { b.field(VANTOR_FIELD(Weather::wind)); }
};

struct SceneWriting : ::testing::Test {
  Engine e;
  // A deque keeps references to its elements valid when more are added at the end. load() hands
  // out such references, and a vector could move the results away from under them.
  std::deque<SceneLoader::Result> loads;  // staged objects, which the engine frees
  void SetUp() override {
    e.registry().add<Gadget>();
    e.registry().addSettings<Weather>("weather");
  }
  const SceneLoader::Result& load(const std::string& json) {
    loads.push_back(SceneLoader::loadText(e, json, "level.json"));
    EXPECT_EQ(loads.back().error, "");
    return loads.back();
  }
  // Writes one load result to text. A failure is reported along with the writer's message, and the
  // text is returned either way.
  std::string write(const SceneLoader::Result& r) {
    std::string json, error;
    EXPECT_TRUE(SceneWriter::write(e, SceneWriter::of(r, "level.json"), json, error)) << error;
    return json;
  }
};

TEST_F(SceneWriting, WhatIsWrittenLoadsAsTheSameObjectsFieldsAndLinks) {
  const auto& first = load(R"({
    "settings": {"weather": {"wind": 2.5}},
    "templates": [{"name": "Kit", "tag": "HeathKit", "components": [{"type": "Gadget", "count": 9}]}],
    "objects": [
      {"name": "Root", "tag": "GameMaster", "layer": 8, "position": [1, 2.5, -3], "rotation": [10, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Gadget", "count": -7, "speed": 0.1, "weight": 1e-5, "on": true, "text": "a\"b\n", "mode": 1,
                       "offset": [0, 4, 0], "turn": [0, 45, 30], "target": "Root/Child", "peers": ["Root/Child", "Other"],
                       "steps": [{"label": "x"}, {"label": "y", "wait": 0.3, "at": "Other"}], "slots": [1, 2],
                       "kit": "Kit", "onClick": {"object": "Other", "op": "Add", "arg": 4},
                       "onSlide": {"object": "Other", "component": "Gadget", "op": "Move"}},
                      {"type": "Gadget", "enabled": false}],
       "children": [{"name": "Child", "active": false, "components": [{"type": "Gadget",
                       "onClick": {"object": "Root", "op": "Pick", "arg": "Root/Child"}}]}]},
      {"name": "Other", "template": "Kit"}]})");
  std::string written = write(first);
  // Calls the loader directly instead of load(), so that a failure can print the text that did not
  // load. The result is also stored in loads, like the others.
  const auto& second = SceneLoader::loadText(e, written, "level.json");
  loads.push_back(second);
  ASSERT_EQ(second.error, "") << written;
  // Writing the second load has to give the same text. That alone would not notice a field the
  // writer forgets both times, so the objects themselves are compared next.
  EXPECT_EQ(write(second), written);
  EXPECT_EQ(test::sceneDifference(e, first.roots, second.roots), "");

  // Readable: fields at their defaults are left out, links are paths, the
  // objects made from a template are written out in full.
  EXPECT_THAT(written, HasSubstr(R"("settings": {
    "weather": {
      "wind": 2.5
    }
  })"));
  EXPECT_THAT(written, HasSubstr(R"("position": [1, 2.5, -3])"));
  // The field is a float, and 0.1f widened to a double is about 0.100000001; the writer has to
  // give the short form that reads back as the same float.
  EXPECT_THAT(written, HasSubstr(R"("speed": 0.1,)"));
  EXPECT_THAT(written, HasSubstr(R"("target": "Root/Child")"));
  EXPECT_THAT(written, HasSubstr(R"("text": "a\"b\n")"));
  EXPECT_THAT(written, HasSubstr(R"("onClick": {
            "object": "Other",
            "op": "Add",
            "arg": 4
          })"));
  // The second Gadget has every field at its default, so only its type and the switched-off state
  // remain.
  EXPECT_THAT(written, HasSubstr(R"({
          "type": "Gadget",
          "enabled": false
        })"));
  // Other was loaded as a copy of Kit. Its tag, which came from the template, follows the name
  // directly, with no "template" entry between them.
  EXPECT_THAT(written, HasSubstr(R"("name": "Other",
      "tag": "HeathKit",)"));
}

TEST_F(SceneWriting, ALinkNoPathCanSayIsAnErrorNamingTheObjectAndField) {
  const auto& r = load(R"({"objects": [
      {"name": "A", "components": [{"type": "Gadget"}, {"type": "Gadget"}], "children": [{"name": "Twin"}, {"name": "Twin"}]}]})");
  // Both links are set in memory below, because no scene file could express them.
  auto& gadgets = r.roots[0]->components();
  auto* g = static_cast<Gadget*>(gadgets[0].get());
  std::string json, error;
  // Points at the second Twin. Its path "A/Twin" would lead to the first when read back, so
  // writing it would change the link without a word.
  g->target = &r.roots[0]->transform().child(1).object();
  EXPECT_FALSE(SceneWriter::write(e, SceneWriter::of(r, "level.json"), json, error));
  EXPECT_EQ(error, "cannot write object 'A': field 'target': no path leads to 'A/Twin': an object before it has the same path");
  // Cleared first, or the error about target would come up again in place of the one about peers.
  g->target.reset();
  // The second Gadget on A: the path "A" is unique, but it stands for the first Gadget there.
  g->peers = {static_cast<Gadget*>(gadgets[1].get())};
  EXPECT_FALSE(SceneWriter::write(e, SceneWriter::of(r, "level.json"), json, error));
  EXPECT_EQ(error, "cannot write object 'A': field 'peers[0]': names a Gadget on 'A' that is not the first there, "
                   "which a scene file cannot say");
}

}  // namespace
