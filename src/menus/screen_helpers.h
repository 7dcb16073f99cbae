#pragma once
// Small steps every screen takes: writing a number into a label, showing or
// hiding a linked object, keeping the screen awake. Each does nothing when
// its target is missing, as the screens' partners may be.

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/ui/ui.h"
#include "progress/data_centre.h"

namespace vantor {

/// The platform's "never sleep" screen time-out.
inline constexpr int kNeverSleep = -1;

inline void setText(const Ref<TextLabel>& label, std::string text) {
  if (TextLabel* l = label.get()) l->text = std::move(text);
}
/// Plain decimal digits.
inline void setNumber(const Ref<TextLabel>& label, long long n) { setText(label, std::to_string(n)); }

inline void setActive(const Ref<SceneObject>& o, bool active) {
  if (SceneObject* p = o.get()) p->setActive(active);
}

/// The balance and score counters of a screen's top bar. A screen writes them
/// when it opens as well as on its physics steps, so that its first frame
/// shows the real numbers rather than the labels' scene text.
inline void showBalance(const Ref<TextLabel>& coins, const Ref<TextLabel>& score) {
  setNumber(coins, DataCentre::Coins);
  setNumber(score, DataCentre::SCORE);
}

inline void setFill(const Ref<Image>& image, float fill) {
  if (Image* i = image.get()) i->fillAmount = fill;
}

}  // namespace vantor
