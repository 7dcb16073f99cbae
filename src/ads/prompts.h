#pragma once
// The approval prompts and the marketing icons.
//
// LikeAndRateGameScript counts how often its object becomes active and, on a
// fixed rhythm, shows a "like" popup that leads to a "rate" popup and from
// there to the store page. MarketingIconScript shows its icons only once the
// release date configured in the ad manager has been reached.

#include <string>
#include <vector>

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class LikeAndRateGameScript : public Component {
 public:
  Ref<SceneObject> likePopup;
  Ref<SceneObject> ratePopup;
  std::string storeLink;  // the store page the rate popup opens

  /// Each activation counts, may show the like popup, and every fifth one
  /// clears both answers.
  void onEnable() override;

  void LikeYesButton();
  void LikeNoButton();
  void RateYesButton();
  void RateNoButton();

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(LikeAndRateGameScript::likePopup))
        .field(VANTOR_FIELD(LikeAndRateGameScript::ratePopup))
        .field(VANTOR_FIELD(LikeAndRateGameScript::storeLink));
    c.op(VANTOR_OP(LikeAndRateGameScript::LikeYesButton))
        .op(VANTOR_OP(LikeAndRateGameScript::LikeNoButton))
        .op(VANTOR_OP(LikeAndRateGameScript::RateYesButton))
        .op(VANTOR_OP(LikeAndRateGameScript::RateNoButton));
  }
};

class MarketingIconScript : public Component {
 public:
  std::vector<Ref<SceneObject>> marketingICONS;

  /// Hides every icon, then shows them all if the release date has come.
  void onStart() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(MarketingIconScript::marketingICONS)); }
};

}  // namespace vantor
