// The UI step: presses hit the topmost rectangle in draw order, buttons click
// when the pointer lifts over them, sliders follow the pointer, and handlers
// own their fingers, headless and through scripts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_loader.h"
#include "platform/input/input_script.h"
#include "platform/ui/ui_system.h"
#include "support/test_support.h"

using namespace vantor;
using ::testing::ElementsAre;

namespace {

// A screen-sized canvas to place widgets on.
struct UiFixture {
  Engine e;
  Input& in = Input::of(e);
  UiSystem& ui = UiSystem::of(e);
  SceneObject& canvas = e.createObject("Canvas");

  UiFixture() {
    auto& r = canvas.addComponent<RectArea>();
    r.anchorMinX = r.anchorMinY = 0;
    r.anchorMaxX = r.anchorMaxY = 1;
    r.offsetMinX = r.offsetMinY = r.offsetMaxX = r.offsetMaxY = 0;
  }
  /// An object with a rectangle at fixed reference pixels (from the bottom left).
  SceneObject& place(const char* name, RectArea::Box b, SceneObject* parent = nullptr) {
    auto& o = e.createObject(name, &(parent ? *parent : canvas).transform());
    auto& r = o.addComponent<RectArea>();
    r.anchorMinX = r.anchorMinY = r.anchorMaxX = r.anchorMaxY = 0;
    r.offsetMinX = b.x0, r.offsetMinY = b.y0, r.offsetMaxX = b.x1, r.offsetMaxY = b.y1;
    return o;
  }
  /// A finger that lands and lifts at `p` before the next frame, which is run.
  void tap(Vec2 p) {
    int id = in.freeFingerId();
    in.pointerDown(id, p);
    in.pointerUp(id, p);
    e.step();
  }
};

struct UiStep : ::testing::Test, UiFixture {};

// What lies over a button decides whether a tap on it clicks.
TEST_F(UiStep, OnlyAnUncoveredActiveInteractableButtonClicks) {
  struct Case {
    const char* what;
    std::function<void(UiFixture&, Button&)> arrange;
    int clicks;
  } cases[] = {
      {"nothing", [](UiFixture&, Button&) {}, 1},
      {"a panel drawn over it",
       [](UiFixture& t, Button&) { t.place("Panel", {0, 0, 1280, 720}).addComponent<Image>(); }, 0},
      {"a bare rectangle that blocks pointers",
       [](UiFixture& t, Button&) { t.place("Blocker", {600, 340, 700, 400}).getComponent<RectArea>()->blocksPointer = true; },
       0},
      {"an image that lets pointers through",
       [](UiFixture& t, Button&) { t.place("Flash", {0, 0, 1280, 720}).addComponent<Image>().blocksPointer = false; }, 1},
      {"a text label", [](UiFixture& t, Button&) { t.place("Label", {0, 0, 1280, 720}).addComponent<TextLabel>(); }, 1},
      {"its own icon", [](UiFixture& t, Button& b) { t.place("Icon", {630, 350, 650, 370}, &b.object()).addComponent<Image>(); },
       1},
      {"a panel drawn before it (under it)",
       [](UiFixture& t, Button& b) {
         auto& under = t.place("Under", {0, 0, 1280, 720});
         under.addComponent<Image>();
         b.object().transform().setParent(&under.transform(), false);
       },
       1},
      {"its object inactive", [](UiFixture&, Button& b) { b.object().setActive(false); }, 0},
      {"its component disabled", [](UiFixture&, Button& b) { b.setEnabled(false); }, 0},
      {"not interactable", [](UiFixture&, Button& b) { b.interactable = false; }, 0},
      {"its rectangle disabled", [](UiFixture&, Button& b) { b.object().getComponent<RectArea>()->setEnabled(false); }, 0},
  };
  for (auto& c : cases) {
    UiFixture t;
    auto& button = t.place("Play", {590, 330, 690, 390}).addComponent<Button>();
    c.arrange(t, button);
    t.tap({640, 360});
    EXPECT_EQ(button.clickCount(), c.clicks) << "a button under " << c.what;
  }
}

// A canvas with a higher sort order covers those that come after it: the
// loading screen, kept from the last scene under a manager object that is
// not itself UI, stays on top of the new scene's screens.
TEST_F(UiStep, ACanvasSortOrderDecidesWhatIsOnTop) {
  auto& manager = e.createObject("MenuManager");
  canvas.transform().setParent(&manager.transform());
  canvas.addComponent<Image>();
  canvas.setActive(false);
  auto& scene = e.createObject("SceneCanvas");
  auto& full = scene.addComponent<RectArea>();
  full.anchorMinX = full.anchorMinY = 0;
  full.anchorMaxX = full.anchorMaxY = 1;
  full.offsetMinX = full.offsetMinY = full.offsetMaxX = full.offsetMaxY = 0;
  auto& play = place("Play", {590, 330, 690, 390}, &scene).addComponent<Button>();
  canvas.setActive(true);
  tap({640, 360});
  EXPECT_EQ(play.clickCount(), 1) << "the later canvas is on top by default";
  canvas.getComponent<RectArea>()->sortOrder = 10;
  tap({640, 360});
  EXPECT_EQ(play.clickCount(), 1) << "the loading screen now covers the button";
  std::vector<std::string> order;
  forEachUiObject(e, [&](SceneObject& o) {
    Transform* up = o.transform().parent();
    if (!up || !up->object().getComponent<RectArea>()) order.push_back(o.name());
    return true;
  });
  EXPECT_THAT(order, ElementsAre("SceneCanvas", "Canvas"));
}

// A non-interactable button on top still covers the one under it.
TEST_F(UiStep, AGreyedOutButtonCoversWhatIsUnderIt) {
  auto& under = place("Under", {0, 0, 1280, 720}).addComponent<Button>();
  auto& over = place("Over", {590, 330, 690, 390}).addComponent<Button>();
  over.interactable = false;
  tap({640, 360});
  tap({100, 100});
  EXPECT_EQ(over.clickCount(), 0);
  EXPECT_EQ(under.clickCount(), 1);
  EXPECT_EQ(ui.hitAt({640, 360}).taker, &over);
  EXPECT_EQ(ui.hitAt({640, 360}).rect, over.object().getComponent<RectArea>());
  EXPECT_EQ(ui.hitAt({2000, 100}).rect, nullptr);
}

TEST_F(UiStep, AButtonClicksWhenThePointerLiftsOverItAgain) {
  auto& a = place("A", {100, 100, 300, 200}).addComponent<Button>();
  auto& b = place("B", {400, 100, 600, 200}).addComponent<Button>();
  in.pointerDown(1, {200, 150});
  e.step();
  EXPECT_EQ(a.clickCount(), 0);  // not on the press
  EXPECT_EQ(ui.ownerOf(1), &a);
  in.pointerMove(1, {500, 150});  // slides off onto B...
  e.step();
  in.pointerMove(1, {250, 150});  // ...and back
  in.pointerUp(1);
  e.step();
  EXPECT_EQ(a.clickCount(), 1);
  EXPECT_EQ(b.clickCount(), 0);
  // Lifted over another button, or over nothing: no click anywhere.
  for (Vec2 end : {Vec2{500, 150}, Vec2{800, 600}}) {
    in.pointerDown(1, {200, 150});
    in.pointerUp(1, end);
    e.step();
  }
  EXPECT_EQ(a.clickCount(), 1);
  EXPECT_EQ(b.clickCount(), 0);
}

TEST_F(UiStep, ASliderTakesThePressedValueAndFollowsTheDragUntilLifted) {
  auto& volume = place("Volume", {400, 0, 600, 20}).addComponent<Slider>();
  volume.minValue = 10;
  volume.maxValue = 20;
  std::vector<float> heard;
  volume.listeners.push_back([&](float v) { heard.push_back(v); });
  in.pointerDown(1, {450, 10});
  e.step();
  EXPECT_FLOAT_EQ(volume.value, 12.5f);
  in.pointerMove(1, {550, 300});  // off the slider, still dragging it
  e.step();
  in.pointerMove(1, {900, 300});
  in.pointerUp(1);
  e.step();
  in.pointerMove(1, {400, 10});  // lifted: no longer
  e.step();
  EXPECT_THAT(heard, ElementsAre(12.5f, 17.5f, 20.0f));
  volume.interactable = false;
  tap({450, 10});
  EXPECT_FLOAT_EQ(volume.value, 20);
}

// A component that owns the fingers it accepts, recording what it is told.
class DragProbe : public Component, public PointerHandler {
 public:
  std::vector<std::string> seen;
  bool accept = true;
  bool onPointerDown(const PointerEvent& e) override {
    seen.push_back("down " + std::to_string(e.pointer));
    return accept;
  }
  void onPointerMove(const PointerEvent& e) override {
    seen.push_back("move " + std::to_string(e.pointer) + " " + std::to_string(static_cast<int>(e.delta.x)));
  }
  void onPointerUp(const PointerEvent& e) override { seen.push_back("up " + std::to_string(e.pointer)); }
};

// Two fingers at once: one owned by a handler wherever it slides, the other
// clicking a button meanwhile.
TEST_F(UiStep, AHandlerOwnsItsFingerUntilItLiftsWhileAnotherFingerClicks) {
  auto& look = place("Look", {640, 0, 1280, 720}).addComponent<DragProbe>();
  auto& fire = place("Fire", {1100, 100, 1200, 200}).addComponent<Button>();
  in.pointerDown(1, {800, 400});
  e.step();
  EXPECT_EQ(ui.ownerOf(1), &look);
  EXPECT_TRUE(ui.isOnUi(1));
  in.pointerMove(1, {1150, 150});  // over the button
  in.pointerDown(2, {1150, 150});  // a second finger lands on it
  e.step();
  EXPECT_EQ(ui.ownerOf(2), &fire);
  EXPECT_EQ(ui.over(1).taker, &fire);
  EXPECT_THAT(ui.pointersOf(look), ElementsAre(1));
  in.pointerUp(1);  // lifts over the button: it was the look area's
  in.pointerMove(1, {0, 0});
  e.step();
  EXPECT_EQ(fire.clickCount(), 0);
  EXPECT_EQ(ui.ownerOf(1), &look);  // still readable in the frame it lifted
  in.pointerUp(2);
  e.step();
  EXPECT_EQ(fire.clickCount(), 1);
  EXPECT_EQ(ui.ownerOf(1), nullptr);
  EXPECT_THAT(look.seen, ElementsAre("down 1", "move 1 350", "up 1"));
}

TEST_F(UiStep, AHandlerThatDeclinesLetsThePressThroughAndOneThatGoesQuietIsToldNothing) {
  auto& button = place("Button", {0, 0, 400, 400}).addComponent<Button>();
  auto& stick = place("Stick", {0, 0, 640, 720}).addComponent<DragProbe>();
  stick.accept = false;
  tap({100, 100});
  EXPECT_EQ(button.clickCount(), 1);
  tap({500, 500});  // declined, nothing under it: not on the UI
  EXPECT_FALSE(ui.isOnUi(1));
  EXPECT_EQ(ui.ownerOf(1), nullptr);

  stick.accept = true;
  in.pointerDown(1, {500, 500});
  e.step();
  stick.object().setActive(false);  // a pause screen hides the controls mid-drag
  in.pointerMove(1, {520, 500});
  in.pointerUp(1);
  e.step();
  stick.object().setActive(true);
  EXPECT_THAT(stick.seen, ElementsAre("down 1", "down 1", "down 1"));
  EXPECT_EQ(button.clickCount(), 1);
}

// A full-screen ad holds the game: the presses under it end, and new ones are not seen.
class AdCover : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 100, "ad cover"};
  explicit AdCover(Engine&) {}
  bool up = false;
  bool holdsGame() const override { return up; }
};

TEST_F(UiStep, WhileTheGameIsHeldNoPressReachesTheUi) {
  auto& button = place("Button", {0, 0, 400, 400}).addComponent<Button>();
  auto& stick = place("Stick", {600, 0, 1280, 720}).addComponent<DragProbe>();
  auto& ad = e.system<AdCover>();
  in.pointerDown(1, {100, 100});
  in.pointerDown(2, {700, 100});
  e.step();
  ad.up = true;
  in.pointerMove(2, {750, 100});
  e.step();
  EXPECT_EQ(ui.ownerOf(1), &button);  // ended, still readable in this frame
  tap({100, 100});                    // on the ad
  in.pointerUp(1);
  in.pointerUp(2);
  ad.up = false;
  e.step();
  tap({100, 100});
  EXPECT_EQ(button.clickCount(), 1);  // only the tap after the ad
  EXPECT_THAT(stick.seen, ElementsAre("down 2", "up 2"));
}

// Layouts are made for 1280 x 720; what is anchored to an edge stays on it.
TEST_F(UiStep, AnchoredLayoutsFollowTheScreensEdges) {
  auto& corner = place("Pause", {0, 0, 0, 0});
  auto* r = corner.getComponent<RectArea>();
  r->anchorMinX = r->anchorMaxX = r->anchorMinY = r->anchorMaxY = 1;  // the top right corner
  r->offsetMinX = -100, r->offsetMinY = -100;
  auto& pause = corner.addComponent<Button>();
  struct Case {
    Vec2 screen;
    Canvas canvas;
    Vec2 tapAt;
  } cases[] = {
      {{1280, 720}, {1280, 720, 1}, {1230, 670}},
      {{1560, 720}, {1560, 720, 1}, {1510, 670}},       // a phone of 19.5:9
      {{1920, 1080}, {1280, 720, 1.5f}, {1845, 1005}},  // the same layout, larger
      {{960, 720}, {1280, 960, 0.75f}, {922, 682}},     // 4:3: taller
  };
  int clicks = 0;
  for (auto& c : cases) {
    in.setScreenSize(c.screen);
    Canvas got = ui.canvas();
    EXPECT_FLOAT_EQ(got.width, c.canvas.width);
    EXPECT_FLOAT_EQ(got.height, c.canvas.height);
    EXPECT_FLOAT_EQ(got.scale, c.canvas.scale);
    tap(c.tapAt);
    EXPECT_EQ(pause.clickCount(), ++clicks) << c.screen.x << "x" << c.screen.y;
    tap({c.tapAt.x - 110 * got.scale, c.tapAt.y});  // just left of it
    EXPECT_EQ(pause.clickCount(), clicks);
  }
}

// The UI step runs right after the input snapshot, whichever system was made
// first: a component sees the click in the same frame as the tap that made it.
class Watcher : public Component {
 public:
  Button* button = nullptr;
  std::vector<std::string> frames;
  void onFrame() override {
    const Pointer* p = Input::of(engine()).pointers().empty() ? nullptr : &Input::of(engine()).pointers()[0];
    frames.push_back(std::to_string(engine().frameCount()) + (p && p->up ? " up" : "") + " clicks " +
                     std::to_string(button->clickCount()));
  }
};

TEST(UiStepOrder, AClickComesInTheFrameOfTheTapThatMadeIt) {
  Engine e;
  auto& watcher = e.createObject("Watcher").addComponent<Watcher>();
  auto& play = e.createObject("Play");
  play.addComponent<RectArea>();
  watcher.button = &play.addComponent<Button>();
  e.system<UiSystem>();  // made before the script and the input snapshot they follow
  auto& script = e.system<InputScript>();
  std::string err;
  ASSERT_TRUE(script.load("0.03 click Play\n", "s.txt", err)) << err;
  e.runFrames(3);
  EXPECT_THAT(watcher.frames, ElementsAre("1 clicks 0", "2 up clicks 1", "3 clicks 1"));
}

// Screens as the menus make them: a sub-menu opens over the screen beneath,
// which stays active under its panel.
class Screen : public Component {
 public:
  int plays = 0;
  void Hide() { object().setActive(false); }
  void Show() { object().setActive(true); }
  void Play() { ++plays; }
  static void describe(auto& c) { c.op(VANTOR_OP(Screen::Hide)).op(VANTOR_OP(Screen::Show)).op(VANTOR_OP(Screen::Play)); }
};

TEST(UiStepScenes, AButtonUnderASubMenusPanelDoesNothingUntilTheSubMenuCloses) {
  test::TempDir dir;
  Engine e;
  registerUiClasses(e.registry());
  e.registry().add<Screen>();
  auto file = dir.write("menu.json", R"({"objects": [
    {"name": "Canvas", "components": [{"type": "RectArea", "anchorMinX": 0, "anchorMinY": 0, "anchorMaxX": 1,
        "anchorMaxY": 1, "offsetMinX": 0, "offsetMinY": 0, "offsetMaxX": 0, "offsetMaxY": 0}],
     "children": [
      {"name": "Main", "components": [{"type": "Screen"}], "children": [
        {"name": "Play", "components": [{"type": "RectArea", "anchorMinX": 0.25, "anchorMaxX": 0.25},
            {"type": "Button", "onClick": [{"object": "Canvas/Main", "op": "Play"}]}]},
        {"name": "Settings", "components": [{"type": "RectArea", "anchorMinX": 0.75, "anchorMaxX": 0.75},
            {"type": "Button", "onClick": [{"object": "Canvas/Sub", "op": "Show"}]}]}]},
      {"name": "Sub", "active": false, "components": [{"type": "Screen"}], "children": [
        {"name": "Panel", "components": [{"type": "RectArea", "anchorMinX": 0, "anchorMinY": 0, "anchorMaxX": 0.5,
            "anchorMaxY": 1, "offsetMinX": 0, "offsetMinY": 0, "offsetMaxX": 0, "offsetMaxY": 0},
            {"type": "Image", "colour": {"r": 0, "g": 0, "b": 0, "a": 0.8}}],
         "children": [
          {"name": "Close", "components": [{"type": "RectArea", "anchorMinY": 0.2, "anchorMaxY": 0.2},
              {"type": "Button", "onClick": [{"object": "Canvas/Sub", "op": "Hide"}]}]}]}]}]}]})");
  e.setSceneList({{"Menu", file, {}}});
  ASSERT_TRUE(e.loadSceneNow("Menu")) << e.log().texts().back();
  auto& script = e.system<InputScript>();
  std::string err;
  ASSERT_TRUE(script.load("0.1 click Canvas/Main/Settings\n"  // opens the sub-menu
                          "0.2 click Canvas/Main/Play\n"      // under its panel
                          "0.3 click Canvas/Sub/Panel/Close\n"
                          "0.4 click Canvas/Main/Play\n"
                          "0.5 click Canvas/Main\n",  // no rectangle
                          "menu.txt", err))
      << err;
  auto* main = e.find("Canvas/Main")->getComponent<Screen>();
  e.runFor(0.25);
  ASSERT_TRUE(e.find("Canvas/Sub"));
  EXPECT_EQ(main->plays, 0);
  EXPECT_TRUE(e.log().contains("script line 2: the click on 'Canvas/Main/Play' lands on 'Canvas/Sub/Panel'"));
  e.runFor(0.3);
  EXPECT_FALSE(e.find("Canvas/Sub"));
  EXPECT_EQ(main->plays, 1);
  EXPECT_TRUE(e.log().contains("script line 5: 'Canvas/Main' has no rectangle to click"));
}

}  // namespace
