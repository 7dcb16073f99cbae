// What the bot reads off the screen and how its taps land: labels hidden
// under an image are not read, a button under another rectangle is not
// pressable, a value is the label nearest its caption, a button is told from
// its twins by the label beside it, and canvases stack by sortOrder. A tap
// of the bot's hands clicks the button through the UI step, as a finger does.
#include <gtest/gtest.h>

#include <tuple>

#include "bot/bot_hands.h"
#include "bot/screen_reader.h"
#include "platform/ui/ui_system.h"

using namespace vantor;

namespace {

struct ScreenFixture : ::testing::Test {
  Engine e;
  SceneObject& canvas = e.createObject("Canvas");
  ScreenReader screen{e};

  ScreenFixture() {
    UiSystem::of(e);
    fill(canvas);
  }
  // The whole screen, or a box in reference pixels from the bottom left.
  static void fill(SceneObject& o) {
    RectArea& r = o.addComponent<RectArea>();
    std::tie(r.anchorMinX, r.anchorMinY, r.anchorMaxX, r.anchorMaxY) = std::make_tuple(0.0f, 0.0f, 1.0f, 1.0f);
    std::tie(r.offsetMinX, r.offsetMinY, r.offsetMaxX, r.offsetMaxY) = std::make_tuple(0.0f, 0.0f, 0.0f, 0.0f);
  }
  SceneObject& place(const char* name, RectArea::Box b, SceneObject* parent = nullptr) {
    SceneObject& o = e.createObject(name, &(parent ? *parent : canvas).transform());
    RectArea& r = o.addComponent<RectArea>();
    r.anchorMinX = r.anchorMinY = r.anchorMaxX = r.anchorMaxY = 0;
    std::tie(r.offsetMinX, r.offsetMinY, r.offsetMaxX, r.offsetMaxY) = std::tie(b.x0, b.y0, b.x1, b.y1);
    return o;
  }
  SceneObject& label(const char* name, const char* text, RectArea::Box b, SceneObject* parent = nullptr) {
    SceneObject& o = place(name, b, parent);
    o.addComponent<TextLabel>().text = text;
    return o;
  }
  Button& button(const char* name, const char* text, RectArea::Box b, SceneObject* parent = nullptr) {
    SceneObject& o = label(name, text, b, parent);
    o.addComponent<Image>();
    return o.addComponent<Button>();
  }
};

TEST_F(ScreenFixture, ReadsWhatIsDrawnAndUncovered) {
  SceneObject& coins = place("Coins", {10, 650, 210, 710});
  label("Caption", "COINS", {10, 680, 210, 710}, &coins);
  label("Value", "1300", {10, 650, 210, 680}, &coins);
  label("Far", "9", {150, 650, 210, 655}, &coins);
  label("Hidden", "SECRET", {600, 300, 700, 330});
  place("Cover", {550, 250, 750, 400}).addComponent<Image>();
  // A see-through image hides nothing.
  label("Faint", "FAINT", {100, 100, 200, 130});
  place("Glass", {50, 50, 250, 200}).addComponent<Image>().colour.a = 0.2f;
  // A stat bar: its caption and a track with a fill drawn to 0.65.
  SceneObject& range = place("Range", {300, 500, 600, 540});
  label("Caption", "RANGE", {300, 520, 600, 540}, &range);
  SceneObject& track = place("Track", {300, 500, 600, 515}, &range);
  track.addComponent<Image>();
  place("Fill", {300, 500, 600, 515}, &track).addComponent<Image>().fillAmount = 0.65f;
  // A price panel: its own text is the value, not the small print beside its caption.
  SceneObject& price = label("Price", "8000", {300, 400, 600, 460});
  label("Caption", "PRICE IN COINS", {300, 460, 600, 486}, &price);
  label("Shortfall", "NEED 6700 MORE", {300, 372, 600, 396}, &price);
  screen.scan();

  EXPECT_FLOAT_EQ(screen.barOf("RANGE").value_or(-1), 0.65f);
  EXPECT_FALSE(screen.barOf("COINS").has_value());
  EXPECT_TRUE(screen.shows("coins"));  // case aside
  EXPECT_EQ(screen.valueOf("COINS"), "1300");
  EXPECT_EQ(screen.valueOf("PRICE IN COINS"), "8000");
  EXPECT_FALSE(screen.shows("SECRET"));
  EXPECT_TRUE(screen.shows("FAINT"));
  EXPECT_TRUE(screen.showsPart("AIN"));
  EXPECT_FALSE(screen.valueOf("SCORE").has_value());
}

TEST_F(ScreenFixture, KnowsWhichButtonsATapWouldPress) {
  // Two level buttons; the second lies under its lock, as a locked level does.
  button("Level1", "1", {100, 300, 180, 380});
  SceneObject& two = place("Level2", {200, 300, 280, 380});
  button("Button", "2", {200, 300, 280, 380}, &two);
  label("Lock", "LOCKED", {200, 300, 280, 380}, &two).addComponent<Image>();
  // A button known by its parts' texts.
  SceneObject& dbl = place("Double", {400, 100, 700, 160});
  dbl.addComponent<Image>();
  dbl.addComponent<Button>();
  label("Caption", "WATCH VIDEO: DOUBLE REWARD", {400, 130, 700, 160}, &dbl);
  label("Coins", "2400", {400, 100, 700, 130}, &dbl);
  Button& off = button("Off", "OFF", {800, 100, 900, 160});
  off.interactable = false;
  screen.scan();

  EXPECT_NE(screen.button("1"), nullptr);
  EXPECT_EQ(screen.button("2"), nullptr);
  EXPECT_EQ(screen.button("OFF"), nullptr);
  const ScreenReader::Item* d = screen.buttonContaining("DOUBLE REWARD");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, "WATCH VIDEO: DOUBLE REWARD 2400");
  EXPECT_EQ(screen.buttons().size(), 2u);
}

TEST_F(ScreenFixture, TellsTwinButtonsApartByTheLabelBesideThem) {
  for (int base = 1; base <= 3; ++base) {
    const float x = 100.0f + 350.0f * static_cast<float>(base - 1);
    SceneObject& panel = place(("Base" + std::to_string(base)).c_str(), {x, 200, x + 300, 500});
    label("Number", ("BASE " + std::to_string(base)).c_str(), {x, 450, x + 300, 500}, &panel);
    button("Deploy", "SELECT", {x + 50, 220, x + 250, 280}, &panel);
  }
  screen.scan();
  const ScreenReader::Item* two = screen.buttonNear("SELECT", "BASE 2");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->object->transform().parent()->object().name(), "Base2");
  EXPECT_EQ(screen.buttonNear("SELECT", "BASE 4"), nullptr);
}

TEST_F(ScreenFixture, CanvasesStackBySortOrder) {
  button("Play", "PLAY", {500, 300, 780, 400});
  canvas.getComponent<RectArea>()->sortOrder = 20;
  // A full-screen canvas later in the hierarchy: under the menu while its sortOrder is lower.
  SceneObject& loading = e.createObject("Loading");
  fill(loading);
  loading.addComponent<Image>();
  loading.getComponent<RectArea>()->sortOrder = 10;
  screen.scan();
  EXPECT_NE(screen.button("PLAY"), nullptr);
  EXPECT_TRUE(screen.shows("PLAY"));

  loading.getComponent<RectArea>()->sortOrder = 30;
  screen.scan();
  EXPECT_EQ(screen.button("PLAY"), nullptr);
  EXPECT_FALSE(screen.shows("PLAY"));
}

TEST_F(ScreenFixture, TheBotsTapClicksThroughTheUiStep) {
  Button& play = button("Play", "PLAY", {500, 300, 780, 400});
  int clicks = 0;
  play.listeners.push_back([&] { ++clicks; });
  BotHands hands(Input::of(e));
  screen.scan();
  hands.tapScreen(screen.button("PLAY")->centre());
  e.step();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
