/*
 * Loads a small JSON scene into a real engine and drives its widgets, to check that the wiring
 * written in the scene reaches a component. SetUp registers the UI classes and Volume before it
 * loads the scene that names them. A click or a slider change then goes through the named
 * operation on Canvas to Volume, whose fields record what arrived.
 */
#include <gtest/gtest.h>

#include "platform/engine/scene_loader.h"
#include "platform/ui/ui.h"
#include "support/test_support.h"

using namespace vantor;

namespace {

class Volume : public Component {
 public:
  // Starts below the slider's clamped range, so -1 still there means that no call came.
  float level = -1;
  int opened = 0;
  void SetLevel(float v) { level = v; }
  void Open() { ++opened; }
  static void describe(auto& c) { c.op(VANTOR_OP(Volume::SetLevel)).op(VANTOR_OP(Volume::Open)); }
};

struct Ui : ::testing::Test {
  test::TempDir dir;
  Engine e;
  void SetUp() override {
    registerUiClasses(e.registry());
    e.registry().add<Volume>();
    auto f = dir.write("ui.json", R"({"objects": [
      {"name": "Canvas", "components": [{"type": "RectArea", "anchorMinX": 0, "anchorMinY": 0, "anchorMaxX": 1, "anchorMaxY": 1,
                                        "offsetMinX": 0, "offsetMinY": 0, "offsetMaxX": 0, "offsetMaxY": 0},
                                       {"type": "Volume"}],
       "children": [
         {"name": "Play", "components": [{"type": "RectArea"}, {"type": "Button",
            "onClick": [{"object": "Canvas", "op": "Open"}, {"object": "Canvas", "op": "Open"}]}]},
         {"name": "Music", "components": [{"type": "Slider", "value": 0.5,
            "onValueChanged": [{"object": "Canvas", "op": "SetLevel"}]}]}]}]})");
    e.setSceneList({{"Ui", f, {}}});
    ASSERT_TRUE(e.loadSceneNow("Ui")) << e.log().texts().back();
  }
};

TEST_F(Ui, ButtonCallsItsWiringOnlyWhenUsable) {
  auto* b = e.find("Canvas/Play")->getComponent<Button>();
  auto* v = e.find("Canvas")->getComponent<Volume>();
  b->Click();
  // Open is wired twice, so one click counts 2.
  EXPECT_EQ(v->opened, 2);
  b->interactable = false;
  b->Click();
  // Made usable again, so that only the inactive object can stop the next click.
  b->interactable = true;
  b->object().setActive(false);
  b->Click();
  EXPECT_EQ(v->opened, 2);
}

TEST_F(Ui, SliderPassesItsClampedValueOnChangeOnly) {
  auto* s = e.find("Canvas/Music")->getComponent<Slider>();
  auto* v = e.find("Canvas")->getComponent<Volume>();
  s->SetValue(0.5f);
  EXPECT_FLOAT_EQ(v->level, -1);  // no change, no call
  s->SetValue(3.0f);
  EXPECT_FLOAT_EQ(v->level, 1.0f);
  s->setValueWithoutNotify(0.2f);
  EXPECT_FLOAT_EQ(v->level, 1.0f);
}

TEST_F(Ui, RectanglesFollowAnchorsThroughParents) {
  auto* r = e.find("Canvas/Play")->getComponent<RectArea>();
  auto box = r->screenBox();
  // The scene sets no fields on Play's RectArea, so these numbers rest on the class defaults: 590
  // is 640 - 50 and 375 is 360 + 15.
  EXPECT_FLOAT_EQ(box.x0, 590);
  EXPECT_FLOAT_EQ(box.y1, 375);
  EXPECT_TRUE(box.contains(640, 360));
}

}  // namespace
