#pragma once
// ChoiceSelector: a setting kept as a string in the engine's store, chosen
// with a row of buttons, one per option (the settings screen's difficulty
// and quality). A tap chooses the option and saves the store at once; the
// chosen button shows in `chosenColour`. Other parts of the game read the
// store under `key`.

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_name.h"
#include "platform/ui/ui.h"

namespace vantor {

class ChoiceSelector : public Component {
 public:
  std::string key;                        // the store's key
  std::vector<std::string> options;       // the values the store may hold, in button order
  std::string defaultOption;              // what counts as chosen while the store holds none of them
  std::vector<Ref<SceneObject>> buttons;  // one per option; their images show which is chosen
  Colour colour{0.24f, 0.28f, 0.32f, 1};
  Colour chosenColour{0.22f, 0.6f, 0.28f, 1};

  /// The stored option; the default when the store holds none of the options.
  std::string current() const;
  /// Keeps option `index` (0-based) in the store and writes its file; an index out of range does nothing.
  void Choose(int index);
  /// Shows the stored choice.
  void onEnable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(ChoiceSelector::key))
        .field(VANTOR_FIELD(ChoiceSelector::options))
        .field(VANTOR_FIELD(ChoiceSelector::defaultOption))
        .field(VANTOR_FIELD(ChoiceSelector::buttons))
        .field(VANTOR_FIELD(ChoiceSelector::colour))
        .field(VANTOR_FIELD(ChoiceSelector::chosenColour));
    c.op(VANTOR_OP(ChoiceSelector::Choose));
  }

 private:
  void show();
};

}  // namespace vantor
