#pragma once
// What the bot reads off the screen, as a player does: the text labels that
// are drawn and not covered, and the buttons that a tap would press, with
// their rectangles in screen pixels. It never looks at what a screen is
// called or which operation a button calls: a button is known by the text
// on it (or on its parts), a value by the caption beside it.
//
//   ScreenReader screen(engine);
//   screen.scan();
//   if (const auto* play = screen.button("PLAY")) hands.tapScreen(play->centre());
//   auto health = screen.valueOf("HEALTH");   // "75%"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/ui.h"

namespace vantor {

class ScreenReader {
 public:
  /// One rectangle on the screen, in draw order.
  struct Item {
    const SceneObject* object = nullptr;
    RectArea::Box box{};  // screen pixels
    std::string text;     // its own label's text ("" without one)
    std::string caption;  // a button's text: its own, else its parts' texts joined by spaces
    bool isButton = false;  // an enabled, interactable button
    bool opaque = false;    // draws an image that hides what lies under it
    float fill = -1;        // how much of its image is drawn (0 to 1); -1 without an image
    int parent = -1;        // index of the nearest rectangle above it, -1 for none
    int end = 0;            // one past the last rectangle below it (its subtree)
    Vec2 centre() const { return box.centre(); }
  };

  explicit ScreenReader(Engine& engine) : engine_(engine) {}

  /// Reads the screen as it stands now.
  void scan();

  const std::vector<Item>& items() const { return items_; }

  /// Whether a label with exactly this text (case aside) is drawn and not covered.
  bool shows(std::string_view text) const { return label(text) != nullptr; }
  /// Whether a drawn, uncovered label contains `part`.
  bool showsPart(std::string_view part) const;
  /// The first such label.
  const Item* label(std::string_view text) const;
  /// The value shown beside a caption: the text of the rectangle the caption
  /// sits on ("PRICE IN COINS" on a price of "8000", even with a "NEED 3700
  /// MORE" under it), else the nearest other label of the caption's group
  /// ("HEALTH" and "75%"). nullopt when the caption is not shown.
  std::optional<std::string> valueOf(std::string_view caption) const;

  /// How full the bar beside a caption is drawn ("RANGE" on a stat bar): the
  /// fill of the last image of the caption's group; nullopt when none shows.
  std::optional<float> barOf(std::string_view caption) const;

  /// A button with this text that a tap on its centre would press now.
  const Item* button(std::string_view text) const;
  /// A pressable button whose text contains `part` ("DOUBLE REWARD").
  const Item* buttonContaining(std::string_view part) const;
  /// Of the pressable buttons with this text, the one that sits nearest to
  /// a shown label containing `context` ("SELECT" beside "BASE 2").
  const Item* buttonNear(std::string_view text, std::string_view context) const;
  /// Every pressable button, in draw order.
  std::vector<const Item*> buttons() const;

  /// Whether the label at `index` is drawn and not hidden under a later image.
  bool visible(int index) const;

 private:
  bool pressable(int index) const;
  /// The topmost rectangle at a point that takes presses, -1 for none.
  int topmostAt(Vec2 p) const;

  Engine& engine_;
  std::vector<Item> items_;
  struct Hit {
    bool takesPointers = false;
    const Component* widget = nullptr;  // what a press on it goes to
  };
  std::vector<Hit> hits_;  // beside items_
};

/// Case-insensitive comparison of two texts, spaces at either end aside.
bool sameText(std::string_view a, std::string_view b);
/// Whether `text` contains `part`, case aside.
bool containsText(std::string_view text, std::string_view part);

}  // namespace vantor
