/*
 * Flattens the UI tree into one list in draw order, then answers questions about it by scanning
 * that list. scan() has to run first, because every query reads what the last scan left and none
 * refreshes it. A rectangle's subtree is the unbroken run of indexes from its own up to its end,
 * so groups, captions and covering are all worked out by comparing indexes. Text lookups accept an
 * item only if it passes visible(), button lookups only if it passes pressable(). Returned Item
 * pointers point into the list, so the next scan makes them stale.
 */
#include "bot/screen_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/ui_system.h"

namespace vantor {

namespace {
// The result is a view into the caller's characters, so it lives no longer than they do. The casts
// matter because isspace and tolower are undefined for negative char values.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
}  // namespace

bool sameText(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool containsText(std::string_view text, std::string_view part) {
  part = trimmed(part);
  // An empty or all-blank part matches every text, even an empty one.
  if (part.empty()) return true;
  // Adding on the left avoids subtracting unsigned sizes, which would wrap around when part is
  // longer than text.
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < part.size() && lower(text[at + i]) == lower(part[i])) ++i;
    if (i == part.size()) return true;
  }
  return false;
}

void ScreenReader::scan() {
  items_.clear();
  hits_.clear();
  const Canvas canvas = UiSystem::of(engine_).canvas();
  // The UI's own walk, in the order it draws; `open` holds the rectangles the
  // walk is inside of, outermost first, so each one learns its parent and
  // where its subtree ends.
  std::vector<int> open;
  // Runs before the object being visited is added, so the list's size is exactly one past the last
  // rectangle inside the one being closed.
  auto closeOne = [&] {
    items_[static_cast<std::size_t>(open.back())].end = static_cast<int>(items_.size());
    open.pop_back();
  };
  forEachUiObject(engine_, [&](SceneObject& o) {
    while (!open.empty() && !o.transform().isChildOf(items_[static_cast<std::size_t>(open.back())].object->transform()))
      closeOne();
    const RectArea* rect = o.getComponent<RectArea>();
    // An object skipped here is never opened, so rectangles below it take the nearest listed one
    // above as their parent.
    if (!rect || !rect->enabled()) return true;
    Item item;
    item.object = &o;
    item.box = canvas.box(*rect);
    item.parent = open.empty() ? -1 : open.back();
    Hit hit;
    hit.takesPointers = UiSystem::takesPointers(*rect);
    hit.widget = hit.takesPointers ? UiSystem::widgetFor(*rect) : nullptr;
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      // The first enabled label with text wins; later ones are ignored.
      if (auto* l = dynamic_cast<const TextLabel*>(c.get()); l && item.text.empty()) item.text = l->text;
      if (auto* img = dynamic_cast<const Image*>(c.get())) {
        // One image of at least half alpha is enough to make the item opaque, while fill is
        // overwritten by each later image. The finite test is needed because clamp would let a NaN
        // through.
        item.opaque = item.opaque || img->colour.a >= 0.5f;
        item.fill = std::isfinite(img->fillAmount) ? std::clamp(img->fillAmount, 0.0f, 1.0f) : 0.0f;
      }
      if (auto* b = dynamic_cast<const Button*>(c.get()); b && b->interactable) item.isButton = true;
    }
    // The index is taken before the push, so it is the new item's own. Items and hits are pushed
    // together to keep one index valid for both.
    open.push_back(static_cast<int>(items_.size()));
    items_.push_back(std::move(item));
    hits_.push_back(hit);
    return true;
  });
  while (!open.empty()) closeOne();
  // A button's text: its own label's, else its parts' labels in draw order.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& b = items_[i];
    if (!b.isButton) continue;
    b.caption = b.text;
    if (!b.caption.empty()) continue;
    // Part texts "DOUBLE" and "REWARD" give the caption "DOUBLE REWARD".
    for (int k = static_cast<int>(i) + 1; k < b.end; ++k) {
      const std::string& part = items_[static_cast<std::size_t>(k)].text;
      if (!part.empty()) b.caption += (b.caption.empty() ? "" : " ") + part;
    }
  }
}

// Later items are drawn over earlier ones, so the search runs backwards and the first match is on
// top.
int ScreenReader::topmostAt(Vec2 p) const {
  for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i)
    if (hits_[static_cast<std::size_t>(i)].takesPointers && items_[static_cast<std::size_t>(i)].box.contains(p)) return i;
  return -1;
}

bool ScreenReader::pressable(int index) const {
  const Item& item = items_[static_cast<std::size_t>(index)];
  if (!item.isButton) return false;
  const int top = topmostAt(item.centre());
  if (top < 0) return false;
  // The press goes to the widget of what lies on top: this button, or one of its own parts.
  const Component* widget = hits_[static_cast<std::size_t>(top)].widget;
  return widget && &widget->object() == item.object;
}

bool ScreenReader::visible(int index) const {
  const Item& item = items_[static_cast<std::size_t>(index)];
  const Vec2 c = item.centre();
  // Starting at the item's end leaves out itself, its own parts and everything drawn before it: an
  // item at 4 with end 7 is tested against 7 onwards. Only its centre counts, so a partly covered
  // label can still be visible.
  for (int j = item.end; j < static_cast<int>(items_.size()); ++j)
    if (items_[static_cast<std::size_t>(j)].opaque && items_[static_cast<std::size_t>(j)].box.contains(c)) return false;
  return true;
}

const ScreenReader::Item* ScreenReader::label(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].text.empty() && sameText(items_[i].text, text) && visible(static_cast<int>(i))) return &items_[i];
  return nullptr;
}

bool ScreenReader::showsPart(std::string_view part) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].text.empty() && containsText(items_[i].text, part) && visible(static_cast<int>(i))) return true;
  return false;
}

// The first visible match decides. An empty string means the caption is shown but no value was
// found with it, unlike nullopt.
std::optional<std::string> ScreenReader::valueOf(std::string_view caption) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& c = items_[i];
    if (c.text.empty() || !sameText(c.text, caption) || !visible(static_cast<int>(i))) continue;
    if (c.parent < 0) return std::string();
    // A caption on a rectangle with text of its own titles that text (a
    // price under "PRICE IN COINS", whatever small print sits beside it).
    const Item& group = items_[static_cast<std::size_t>(c.parent)];
    if (!group.text.empty()) return group.text;
    // Else, of the other labels beside it, the nearest: a value sits next to its caption.
    const Item* nearest = nullptr;
    float best = 0;
    for (int j = c.parent + 1; j < group.end; ++j) {
      const Item& other = items_[static_cast<std::size_t>(j)];
      // The range covers the group's whole subtree; the parent test narrows it to direct siblings
      // of the caption.
      if (other.parent != c.parent || j == static_cast<int>(i) || other.text.empty() || !visible(j)) continue;
      const Vec2 a = other.centre(), b = c.centre();
      // Squared distance ranks the same as distance. With the caption at (100, 50), a label at
      // (100, 80) scores 900 and beats one at (180, 50) with 6400; on a tie the earlier drawn
      // stays.
      const float d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
      if (!nearest || d < best) nearest = &other, best = d;
    }
    return nearest ? nearest->text : std::string();
  }
  return std::nullopt;
}

std::optional<float> ScreenReader::barOf(std::string_view caption) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const Item& c = items_[i];
    if (c.text.empty() || !sameText(c.text, caption) || !visible(static_cast<int>(i)) || c.parent < 0) continue;
    const Item& group = items_[static_cast<std::size_t>(c.parent)];
    // Going backwards finds the image drawn last, at any depth in the group: a backing with fill 1
    // followed by a bar at 0.6 gives 0.6. The group's own image is left out. If no image is found,
    // the search goes on to the next matching caption.
    for (int j = group.end - 1; j > c.parent; --j)
      if (j != static_cast<int>(i) && items_[static_cast<std::size_t>(j)].fill >= 0) return items_[static_cast<std::size_t>(j)].fill;
  }
  return std::nullopt;
}

const ScreenReader::Item* ScreenReader::button(std::string_view text) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].isButton && sameText(items_[i].caption, text) && pressable(static_cast<int>(i))) return &items_[i];
  return nullptr;
}

const ScreenReader::Item* ScreenReader::buttonContaining(std::string_view part) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].isButton && containsText(items_[i].caption, part) && pressable(static_cast<int>(i))) return &items_[i];
  return nullptr;
}

// Each candidate climbs its ancestors until one's subtree shows the context, and the deepest such
// ancestor wins. A button finding it in its parent at depth 3 beats one that finds it only at the
// outermost rectangle, depth 1. Equal depths keep the earlier button, and nullptr means no
// candidate had the context under any ancestor.
const ScreenReader::Item* ScreenReader::buttonNear(std::string_view text, std::string_view context) const {
  const Item* best = nullptr;
  int bestDepth = -1;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!items_[i].isButton || !sameText(items_[i].caption, text) || !pressable(static_cast<int>(i))) continue;
    // The nearest rectangle above the button that shows the context: the deeper it lies, the nearer.
    int depth = 0;
    for (int a = items_[i].parent; a >= 0; a = items_[static_cast<std::size_t>(a)].parent) ++depth;
    for (int a = items_[i].parent; a >= 0; a = items_[static_cast<std::size_t>(a)].parent, --depth) {
      bool shown = false;
      for (int j = a; j < items_[static_cast<std::size_t>(a)].end && !shown; ++j)
        shown = containsText(items_[static_cast<std::size_t>(j)].text, context) && visible(j);
      if (!shown) continue;
      if (depth > bestDepth) best = &items_[i], bestDepth = depth;
      // Climbing further could only reach shallower ancestors, so the first one that shows the
      // context settles this button.
      break;
    }
  }
  return best;
}

std::vector<const ScreenReader::Item*> ScreenReader::buttons() const {
  std::vector<const Item*> out;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i].isButton && pressable(static_cast<int>(i))) out.push_back(&items_[i]);
  return out;
}

}  // namespace vantor
