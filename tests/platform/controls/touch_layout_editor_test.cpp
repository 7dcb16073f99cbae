// The touch layout editor: drags and resizes the controls, refuses what
// leaves the screen or covers another control, saves the layout in the
// engine's store (relative to the screen's edges), resets and cancels.
#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/controls.h"
#include "platform/controls/touch_layout_editor.h"
#include "platform/ui/ui_system.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using Place = TouchControls::Place;

// The controls as the game lays them out, in miniature: a stick area on the
// left, the look area on the right, FIRE bottom right and JUMP above it; the
// editor over them.
struct Layout {
  // Owns the engine. The raw pointers below lead to objects inside it, so they are good only as
  // long as it lives.
  std::unique_ptr<Engine> e;
  TouchControls* controls = nullptr;
  TouchLayoutEditor* editor = nullptr;
  TextLabel* message = nullptr;
  SceneObject* settings = nullptr;

  // Builds the scene and runs one frame, by the end of which a layout saved in the same data
  // directory is in effect. A second Layout on the same TempDir therefore acts as the next run of
  // the game.
  Layout(const test::TempDir& dir, Vec2 screen = {1280, 720}) {
    EngineConfig config;
    config.dataDirectory = dir.path();
    e = std::make_unique<Engine>(config);
    Input::of(*e).setScreenSize(screen);
    // A Place is four anchors as fractions of the parent, then four pixel offsets from them: {1,
    // 0, 1, 0, -195, 125, -65, 255} on a 1280 x 720 screen gives the box from 1085, 125 to 1215,
    // 255.
    auto rect = [&](SceneObject& o, Place p) { p.to(o.addComponent<RectArea>()); };
    SceneObject& root = e->createObject("TouchControls");
    rect(root, {0, 0, 1, 1, 0, 0, 0, 0});
    auto child = [&](const char* name, Place p) -> SceneObject& {
      SceneObject& o = e->createObject(name, &root.transform());
      rect(o, p);
      return o;
    };
    child("Stick", {0, 0, 0.45f, 0.8f, 0, 0, 0, 0});
    child("LookArea", {0.45f, 0, 1, 1, 0, 0, 0, 0}).addComponent<TouchLookArea>();
    for (auto [name, place] : {std::pair{"FireRight", Place{1, 0, 1, 0, -195, 125, -65, 255}},
                               std::pair{"Jump", Place{1, 0, 1, 0, -120, 285, -30, 375}}}) {
      SceneObject& b = child(name, place);
      b.addComponent<Image>();
      b.addComponent<TouchButton>().button = name;
    }
    controls = &root.addComponent<TouchControls>();
    settings = &e->createObject("Settings");
    SceneObject& screenObj = e->createObject("Editor");
    rect(screenObj, {0, 0, 1, 1, 0, 0, 0, 0});
    message = &e->createObject("Message").addComponent<TextLabel>();
    // Inactive before the editor component is added, so the editor is not created or enabled until
    // open() activates the object; by then its pointers are set.
    screenObj.setActive(false);
    editor = &screenObj.addComponent<TouchLayoutEditor>();
    editor->controls = controls;
    editor->message = message;
    editor->screen = &screenObj;
    editor->returnTo = settings;
    e->step();
  }
  void open() {
    settings->setActive(false);
    editor->object().setActive(true);
    e->step();
  }
  // The object must be active, or find() does not see it, and must have a RectArea with a box,
  // since the results are dereferenced directly.
  RectArea::Box box(const char* name) const {
    return *UiSystem::of(*e).boxOf(*e->find(name)->getComponent<RectArea>());
  }
  /// A finger that lands at `from` and slides by `by` (screen pixels) over three frames, then lifts.
  void drag(Vec2 from, Vec2 by) {
    Input& in = Input::of(*e);
    in.pointerDown(3, from);
    // A frame between the landing and the first move lets the editor see the press at `from`, on
    // the control to be picked.
    e->step();
    for (int i = 1; i <= 3; ++i) {
      in.pointerMove(3, {from.x + by.x * static_cast<float>(i) / 3, from.y + by.y * static_cast<float>(i) / 3});
      e->step();
    }
    in.pointerUp(3);
    e->step();
  }
};

void expectBox(const RectArea::Box& got, const RectArea::Box& want, const char* what) {
  EXPECT_NEAR(got.x0, want.x0, 1e-3f) << what;
  EXPECT_NEAR(got.y0, want.y0, 1e-3f) << what;
  EXPECT_NEAR(got.x1, want.x1, 1e-3f) << what;
  EXPECT_NEAR(got.y1, want.y1, 1e-3f) << what;
}

TEST(TouchLayoutEditor, ADraggedControlIsSavedAndFoundAgainInTheNextRun) {
  test::TempDir dir;
  {
    // The first engine is gone before the second opens the same directory, so what the second run
    // shows has come through the saved store.
    Layout l(dir);
    l.open();
    EXPECT_TRUE(l.controls->editing);
    l.drag({1150, 190}, {-400, 200});  // FIRE to the middle of the right half
    EXPECT_EQ(l.editor->picked(), "FireRight");
    // The finger lands on FIRE's centre and the box follows the whole slide: 1085 - 400 = 685 and
    // 125 + 200 = 325.
    expectBox(l.box("FireRight"), {685, 325, 815, 455}, "dragged");
    l.editor->Bigger();
    // The 130 pixels grow to 143 about a fixed centre, so each edge moves out by 6.5.
    expectBox(l.box("FireRight"), {678.5f, 318.5f, 821.5f, 461.5f}, "a tenth bigger");
    l.editor->Save();
    EXPECT_FALSE(l.editor->object().activeSelf());  // back to the settings
    EXPECT_TRUE(l.settings->activeSelf());
    EXPECT_FALSE(l.controls->editing);
  }
  Layout next(dir);
  expectBox(next.box("FireRight"), {678.5f, 318.5f, 821.5f, 461.5f}, "the next run");
  expectBox(next.box("Jump"), {1160, 285, 1250, 375}, "untouched");
}

TEST(TouchLayoutEditor, OffTheScreenOrOverAnotherIsPutBackWithAMessage) {
  test::TempDir dir;
  Layout l(dir);
  l.open();
  const RectArea::Box fire = l.box("FireRight");
  // Off the edge, FIRE's right side would reach 1215 + 200 = 1415 of 1280. Under the banner its
  // top would reach only 675 of 720, so a strip at the top counts as off the screen too. Onto
  // JUMP, its box 1125, 245 to 1255, 375 meets JUMP's. The stick area would reach 776, past the
  // look area's left edge at 576. FIRE itself lies on the look area, which is allowed.
  struct Case {
    const char* what;
    Vec2 from, by;
    const char* says;
  } cases[] = {
      {"off the right edge", {1150, 190}, {200, 0}, "Keep FIRE RIGHT on the screen."},
      {"under the banner", {1150, 190}, {0, 420}, "Keep FIRE RIGHT on the screen."},
      {"onto JUMP", {1150, 190}, {40, 120}, "FIRE RIGHT may not cover JUMP."},
      {"an area onto the other", {300, 300}, {200, 0}, "STICK AREA may not cover LOOK AREA."},
  };
  // The cases share one open editor: a refused drag leaves the control in its place, so the next
  // one finds it under the same point.
  for (const Case& c : cases) {
    l.drag(c.from, c.by);
    EXPECT_EQ(l.message->text, c.says) << c.what;
    expectBox(l.box("FireRight"), fire, c.what);
    expectBox(l.box("Stick"), {0, 0, 576, 576}, c.what);
  }
  // Resizing into JUMP is refused too, and the size has its limits.
  l.drag({1150, 190}, {0, 25});  // close under JUMP
  // FIRE's top is now at 280 and JUMP begins at 285; growing by 6.5 would take it to 286.5.
  l.editor->Bigger();
  EXPECT_EQ(l.message->text, "FIRE RIGHT may not cover JUMP.");
  // More calls than the range has steps, so the last one meets the lower limit, which is measured
  // against the default width of 130.
  for (int i = 0; i < 8; ++i) l.editor->Smaller();
  EXPECT_EQ(l.message->text, "FIRE RIGHT is as small as it gets.");
  EXPECT_GE(l.box("FireRight").x1 - l.box("FireRight").x0, 130 * TouchLayoutEditor::kMinScale - 1e-3f);
}

TEST(TouchLayoutEditor, ResetBringsBackTheDefaultAndCancelTheSavedLayout) {
  test::TempDir dir;
  Layout l(dir);
  l.open();
  l.drag({1150, 190}, {-300, 0});
  l.editor->Save();
  const RectArea::Box saved = l.box("FireRight");
  l.open();
  // FIRE's saved centre is at 1150 - 300 = 850, so the finger has to land there this time.
  l.drag({850, 190}, {-100, 100});
  l.editor->Cancel();
  expectBox(l.box("FireRight"), saved, "cancelled");
  l.open();
  l.editor->Reset();
  expectBox(l.box("FireRight"), {1085, 125, 1215, 255}, "reset");
  // Reset shows the default in the open editor; this Save puts it in the store in place of the
  // layout saved earlier.
  l.editor->Save();
  Layout next(dir);
  expectBox(next.box("FireRight"), {1085, 125, 1215, 255}, "the default saved");
}

TEST(TouchLayoutEditor, TheLayoutKeepsToTheNearestEdgesOnAnotherScreen) {
  test::TempDir dir;
  {
    Layout l(dir);
    l.open();
    l.drag({1150, 190}, {-900, 0});  // FIRE to the left half: it keeps to the left edge from now on
    l.editor->Save();
  }
  Layout wide(dir, {1560, 720});
  // FIRE stays 185 pixels from the left edge although the screen is 280 wider; held to the right
  // edge it would begin at 465.
  expectBox(wide.box("FireRight"), {185, 125, 315, 255}, "kept to the left edge");
  expectBox(wide.box("Jump"), {1440, 285, 1530, 375}, "kept to the right edge");
}

TEST(TouchLayout, ADamagedOrMisfitSavedEntryKeepsTheControlsDefaultPlace) {
  test::TempDir dir;
  {
    Layout l(dir);
    // Entries are a control's name, a colon, four anchors and four offsets, parted by semicolons.
    // They go into the store after this Layout has set up its controls, so it is the next one that
    // reads them.
    l.e->store().setString(TouchControls::kLayoutKey,
                           "FireRight:1 0 1 0 -195 125;Jump:1 0 1 0 100 285 190 375;Nobody:0 0 0 0 1 1 2 2;Stick:0 0 0.45 0.8 "
                           "0 0 0 nan;LookArea:0.45 0 1 1 -10 0 -10 0");
    ASSERT_TRUE(l.e->store().save());
  }
  Layout l(dir);
  expectBox(l.box("FireRight"), {1085, 125, 1215, 255}, "too few numbers");
  expectBox(l.box("Jump"), {1160, 285, 1250, 375}, "off the screen");
  expectBox(l.box("Stick"), {0, 0, 576, 576}, "not a number");
  // 0.45 * 1280 - 10 = 566 and 1280 - 10 = 1270. The bad entries before this one do not stop it
  // from being read.
  expectBox(l.box("LookArea"), {566, 0, 1270, 720}, "a good entry is taken");
  // One warning each for FireRight, Jump, Stick and Nobody, which names no control.
  EXPECT_EQ(l.e->log().texts(LogLevel::Warning).size(), 4u);
}

}  // namespace
}  // namespace vantor
