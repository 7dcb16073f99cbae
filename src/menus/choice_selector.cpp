/*
 * Keeps no copy of the choice: the store is read afresh each time, and the buttons are repainted
 * from it on enabling and after an accepted choice.
 */
#include "menus/choice_selector.h"

#include <algorithm>

namespace vantor {

std::string ChoiceSelector::current() const {
  std::string stored = engine().store().getString(key);
  // A stored value that is not among the options reads as the default, and the store itself stays
  // as it was.
  return std::find(options.begin(), options.end(), stored) != options.end() ? stored : defaultOption;
}

void ChoiceSelector::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(options.size())) return;
  KeyValueStore& store = engine().store();
  store.setString(key, options[static_cast<std::size_t>(index)]);
  (void)store.save();  // a failure is logged by the store; the choice holds for this run
  show();
}

void ChoiceSelector::onEnable() { show(); }

void ChoiceSelector::show() {
  const std::string chosen = current();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    SceneObject* b = buttons[i].get();
    if (Image* image = b ? b->getComponent<Image>() : nullptr)
      image->colour = i < options.size() && options[i] == chosen ? chosenColour : colour;
  }
}

}  // namespace vantor
