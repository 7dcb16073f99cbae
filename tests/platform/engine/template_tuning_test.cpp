// A scene object made from a template tunes the template's components: an
// entry of a class the copy has already sets fields on it instead of adding
// a second component.
#include <gtest/gtest.h>

#include "platform/engine/scene_loader.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

class Dial : public Component {
 public:
  int level = 1;
  float gain = 0.5f;
  static void describe(auto& c) { c.field(VANTOR_FIELD(Dial::level)).field(VANTOR_FIELD(Dial::gain)); }
};

class Lamp : public Component {
 public:
  bool lit = false;
  static void describe(auto& c) { c.field(VANTOR_FIELD(Lamp::lit)); }
};

TEST(TemplateTuning, ACopyTunesItsTemplatesComponentsAndAddsNewOnes) {
  test::TempDir dir;
  Engine e;
  e.registry().add<Dial>();
  e.registry().add<Lamp>();
  auto file = dir.write("level.json", R"({
    "templates": [
      { "name": "Base", "components": [ { "type": "Dial", "level": 2 } ] },
      { "name": "Loud", "template": "Base", "components": [ { "type": "Dial", "gain": 0.9 } ] }
    ],
    "objects": [
      { "name": "Plain", "template": "Base" },
      { "name": "Tuned", "template": "Loud", "components": [ { "type": "Dial", "level": 7 }, { "type": "Lamp", "lit": true } ] },
      { "name": "Own", "components": [ { "type": "Dial" }, { "type": "Dial", "level": 3 } ] }
    ] })");
  e.setSceneList({{"Level", file, {}}});
  ASSERT_TRUE(e.loadSceneNow("Level"));
  auto dials = [&](const char* name) { return e.find(name)->getComponents<Dial>(); };
  ASSERT_EQ(dials("Plain").size(), 1u);
  EXPECT_EQ(dials("Plain")[0]->level, 2);
  ASSERT_EQ(dials("Tuned").size(), 1u);
  EXPECT_EQ(dials("Tuned")[0]->level, 7);
  EXPECT_FLOAT_EQ(dials("Tuned")[0]->gain, 0.9f);
  EXPECT_TRUE(e.find("Tuned")->getComponent<Lamp>()->lit);
  // Without a template, two entries are two components.
  EXPECT_EQ(dials("Own").size(), 2u);
}

}  // namespace
