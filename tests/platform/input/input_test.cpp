#include <gtest/gtest.h>

#include "platform/input/input_script.h"

using namespace vantor;

namespace {

class Clicker : public Component {
 public:
  int clicks = 0;
  int level = 0;
  bool sawBackDown = false;
  void Click() { ++clicks; }
  void onFrame() override { sawBackDown |= Input::of(engine()).getKeyDown(Key::Escape); }
  static void describe(auto& c) {
    c.field("level", &Clicker::level);
    c.op("Click", &Clicker::Click);
  }
};

TEST(Input, DownHeldUpFollowFrames) {
  Engine e;
  Input& in = Input::of(e);
  in.pressKey('w');
  e.step();
  EXPECT_TRUE(in.getKeyDown('w'));
  EXPECT_TRUE(in.getKey('w'));
  e.step();
  EXPECT_FALSE(in.getKeyDown('w'));
  EXPECT_TRUE(in.getKey('w'));
  in.releaseKey('w');
  e.step();
  EXPECT_TRUE(in.getKeyUp('w'));
  EXPECT_FALSE(in.getKey('w'));
  // A tap between two frames is still seen as down and up.
  in.pressKey(Key::Mouse0);
  in.releaseKey(Key::Mouse0);
  e.step();
  EXPECT_TRUE(in.getMouseButtonDown(0));
  EXPECT_TRUE(in.getMouseButtonUp(0));
}

TEST(Input, HeldAxesAndPerFrameDeltas) {
  Engine e;
  Input& in = Input::of(e);
  in.setAxis("Horizontal", -1);
  in.addAxisDelta("Mouse X", 2);
  in.addAxisDelta("Mouse X", 3);
  e.step();
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 5);
  e.step();
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -1);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 0);
  EXPECT_FLOAT_EQ(in.getAxis("Nope"), 0);
}

TEST(InputScript, PlaysTimedLinesOnRealTime) {
  Engine e;
  e.registry().add<Clicker>("Clicker");
  auto& c = e.createObject("Canvas").addComponent<Clicker>();
  auto& script = e.system<InputScript>();
  std::string err;
  ASSERT_TRUE(script.load("0.1 key tap back\n0.2 click Canvas\n0.2 set Canvas level 4\n0.2 set Canvas level \"x\"\n"
                          "0.3 axis Vertical 1\n0.5 quit\n", "s.txt", err)) << err;
  e.setTimeScale(0);  // scripts follow real time, even with the game frozen
  e.runFor(0.25);
  EXPECT_TRUE(c.sawBackDown);
  EXPECT_EQ(c.clicks, 1);
  EXPECT_EQ(c.level, 4);  // the bad second value is logged and changes nothing
  EXPECT_TRUE(e.log().contains("Clicker.level: expected an integer"));
  EXPECT_FALSE(Input::of(e).getKey(Key::Escape));
  e.runFor(0.1);
  EXPECT_FLOAT_EQ(Input::of(e).getAxis("Vertical"), 1);
  e.runFor(0.2);
  EXPECT_TRUE(e.quitRequested());
  EXPECT_TRUE(script.finished());
}

TEST(InputScript, BadLinesNameTheFileAndLine) {
  Engine e;
  auto& script = e.system<InputScript>();
  std::string err;
  for (auto [text, expect] : std::vector<std::pair<const char*, const char*>>{
           {"x key tap a", "s.txt:1: expected a time"},
           {"# fine\n1 jump", "s.txt:2: unknown action 'jump'"},
           {"1 key tap nokey", "unknown key 'nokey'"},
           {"1 axis Horizontal", "expected 'axis NAME VALUE'"},
           {"1 set A b {", "must be written as in scene files"}}) {
    EXPECT_FALSE(script.load(text, "s.txt", err));
    EXPECT_NE(err.find(expect), std::string::npos) << err;
  }
}

}  // namespace
