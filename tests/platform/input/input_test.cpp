#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "platform/input/input_script.h"
#include "platform/ui/ui.h"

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
    c.field(VANTOR_FIELD(Clicker::level));
    c.op(VANTOR_OP(Clicker::Click));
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
  e.registry().add<Clicker>();
  auto& canvas = e.createObject("Canvas");
  auto& c = canvas.addComponent<Clicker>();
  canvas.addComponent<RectArea>();
  auto& play = canvas.addComponent<Button>();
  auto& script = e.system<InputScript>();
  std::string err;
  ASSERT_TRUE(script.load("0.1 key tap back\n0.2 click Canvas\n0.2 call Canvas Click\n0.2 set Canvas level 4\n"
                          "0.2 set Canvas level \"x\"\n0.3 axis Vertical 1\n0.5 quit\n", "s.txt", err)) << err;
  e.setTimeScale(0);  // scripts follow real time, even with the game frozen
  e.runFor(0.25);
  EXPECT_TRUE(c.sawBackDown);
  EXPECT_EQ(play.clickCount(), 1);  // a tap on its rectangle
  EXPECT_EQ(c.clicks, 1);           // the first operation of that name, called directly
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
           {"1 set A b {", "must be written as in scene files"},
           {"1 finger 1 down 10", "expected 'finger NUMBER down|move X Y'"},
           {"1 finger one down 10 20", "expected 'finger NUMBER"},
           {"1 finger -1 up", "expected 'finger NUMBER"},
           {"1 finger 1 move 10 nan", "expected 'finger NUMBER"},
           {"1 finger 1 press 10 20", "expected 'finger NUMBER"},
           {"1 mouse up 5", "expected 'mouse down|move X Y' or 'mouse up [X Y]'"},
           {"1 mouse down", "expected 'mouse down|move X Y'"}}) {
    EXPECT_FALSE(script.load(text, "s.txt", err));
    EXPECT_NE(err.find(expect), std::string::npos) << err;
  }
}

// Fingers as a phone reports them: each its own pointer, with an id kept
// while it is down, down and up reported in one frame each.
TEST(Input, TwoFingersAtOnceEachWithItsOwnPointer) {
  Engine e;
  Input& in = Input::of(e);
  in.pointerDown(in.freeFingerId(), {100, 100});
  in.pointerDown(in.freeFingerId(), {900, 200});
  e.step();
  ASSERT_EQ(in.pointers().size(), 2u);
  const Pointer a = in.pointers()[0], b = in.pointers()[1];
  EXPECT_EQ(a.id, 1);
  EXPECT_EQ(b.id, 2);
  EXPECT_TRUE(a.down && a.held && !a.up);
  EXPECT_EQ(b.position, (Vec2{900, 200}));

  in.pointerMove(2, {950, 180});
  in.pointerUp(1);
  e.step();
  ASSERT_EQ(in.pointers().size(), 2u);
  EXPECT_TRUE(in.pointer(1)->up);
  EXPECT_FALSE(in.pointer(1)->held);
  EXPECT_FALSE(in.pointer(2)->down);
  EXPECT_EQ(in.pointer(2)->delta, (Vec2{50, -20}));
  EXPECT_EQ(in.pointer(2)->pressPosition, (Vec2{900, 200}));
  ASSERT_EQ(in.pointerEvents().size(), 2u);
  EXPECT_EQ(in.pointerEvents()[0].kind, PointerEvent::Kind::Move);
  EXPECT_EQ(in.pointerEvents()[1].kind, PointerEvent::Kind::Up);

  // The lifted finger is gone; the next to land takes its id, the held one keeps its own.
  EXPECT_EQ(in.freeFingerId(), 1);
  e.step();
  ASSERT_EQ(in.pointers().size(), 1u);
  EXPECT_EQ(in.pointers()[0].id, 2);
  EXPECT_EQ(in.pointers()[0].delta, (Vec2{}));
  EXPECT_TRUE(in.pointerEvents().empty());

  // A tap between two frames is down, held and up in one.
  in.pointerDown(5, {1, 1});
  in.pointerUp(5);
  in.pointerMove(7, {3, 3});  // never went down: ignored
  e.step();
  const Pointer* tap = in.pointer(5);
  ASSERT_TRUE(tap);
  EXPECT_TRUE(tap->down && tap->held && tap->up);
  EXPECT_FALSE(in.pointer(7));
}

TEST(Input, TakesTenFingersAsAPhoneDoesAndWarnsOnceOfTheRest) {
  Engine e;
  Input& in = Input::of(e);
  for (int id = 1; id <= 100000; ++id) in.pointerDown(id, {float(id % 1280), 100});
  in.pointerDown(Pointer::kMouse, {5, 5});  // the mouse is no finger
  e.step();
  EXPECT_EQ(in.pointers().size(), Input::kMaxFingers + 1);
  EXPECT_EQ(in.pointerEvents().size(), Input::kMaxFingers + 1);
  EXPECT_FALSE(in.isPointerDown(11));
  EXPECT_EQ(e.log().count("input: more than 10 fingers at once; the others are ignored"), 1u);
  // Once one lifts, another lands; the warning is not repeated.
  in.pointerUp(3);
  e.step();
  in.pointerDown(11, {0, 0});
  in.pointerDown(12, {0, 0});
  e.step();
  EXPECT_TRUE(in.isPointerDown(11));
  EXPECT_FALSE(in.isPointerDown(12));
  EXPECT_EQ(e.log().count("input: more than 10 fingers at once; the others are ignored"), 1u);
}

TEST(InputScript, FingerAndMouseLinesDriveThePointers) {
  Engine e;
  Input& in = Input::of(e);
  auto& script = e.system<InputScript>();
  std::string err;
  ASSERT_TRUE(script.load("0.0 finger 7 down 200 300\n"
                          "0.0 finger 3 down 1000 300\n"
                          "0.1 finger 7 move 260 300\n"
                          "0.1 mouse down 640 360\n"
                          "0.2 finger 7 up\n"
                          "0.2 finger 3 up 1010 320\n"
                          "0.2 mouse up\n"
                          "0.3 finger 3 move 1 1\n",
                          "s.txt", err))
      << err;
  // At 60 frames a second the lines at 0.1 s play in frame 6, those at 0.2 s in frame 12.
  e.step();
  ASSERT_EQ(in.pointers().size(), 2u);
  EXPECT_EQ(in.pointer(1)->position, (Vec2{200, 300}));  // finger 7, the first to land
  EXPECT_EQ(in.pointer(2)->position, (Vec2{1000, 300}));
  e.runFrames(5);
  EXPECT_EQ(in.pointer(1)->delta, (Vec2{60, 0}));
  ASSERT_TRUE(in.pointer(Pointer::kMouse));
  EXPECT_TRUE(in.pointer(Pointer::kMouse)->down);
  EXPECT_TRUE(in.getMouseButtonDown(0));  // the mouse presses its button too
  EXPECT_EQ(in.mousePosition(), (Vec2{640, 360}));
  e.runFrames(6);
  EXPECT_TRUE(in.pointer(1)->up);
  EXPECT_EQ(in.pointer(1)->position, (Vec2{260, 300}));
  EXPECT_EQ(in.pointer(2)->position, (Vec2{1010, 320}));
  EXPECT_TRUE(in.pointer(Pointer::kMouse)->up);
  EXPECT_TRUE(in.getMouseButtonUp(0));
  e.runFrames(6);
  EXPECT_TRUE(in.pointers().empty());
  EXPECT_TRUE(e.log().contains("script line 8: finger 3 is not down"));
}

// The examples in input_script.h are what a script writer copies: each is a
// line the script reads, and the finger lines, played in order as the
// gestures they show, act without a complaint.
TEST(InputScript, TheHeadersExamplesAreLinesItReads) {
  std::ifstream header(std::string(VANTOR_SOURCE_DIR) + "/src/platform/input/input_script.h");
  ASSERT_TRUE(header);
  const std::regex example(R"(^//\s{2,}([0-9][0-9.]*\s+.*)$)");
  std::vector<std::string> lines;
  std::string fingers;
  for (std::string line; std::getline(header, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, example)) continue;
    lines.push_back(m[1]);
    if (m[1].str().find(" finger ") != std::string::npos) fingers += m[1].str() + "\n";
  }
  EXPECT_GE(lines.size(), 30u);
  for (const std::string& line : lines) {
    Engine e;
    std::string err;
    EXPECT_TRUE(e.system<InputScript>().load(line, "example", err)) << line << ": " << err;
  }
  Engine e;
  std::string err;
  ASSERT_TRUE(e.system<InputScript>().load(fingers, "gestures", err)) << err;
  e.runFor(9.0);
  EXPECT_TRUE(e.system<InputScript>().finished());
  EXPECT_TRUE(e.log().texts(LogLevel::Warning).empty()) << e.log().texts(LogLevel::Warning).front();
  EXPECT_TRUE(Input::of(e).pointers().empty());  // every finger lifted
}

}  // namespace
