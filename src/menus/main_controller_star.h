#pragma once
// MainController_Star: the main menu. It is the root of the menu screens
// (the back key does nothing here), shows the coin balance and the score,
// puts a negative balance back to 0, and carries the buttons that lead out
// of the game: the free-coins video, rating, the maker's other games and
// the privacy policy. The links are scene settings.

#include <string>

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class TextLabel;

class MainController_Star : public IMenuController {
 public:
  Ref<TextLabel> totalcoins;     // Coins
  Ref<TextLabel> shootingscore;  // SCORE
  std::string storeLink;          // the game's store page (RateUs)
  std::string developerLink;      // the maker's page of games (More)
  std::string privacyPolicyLink;  // the privacy policy (PrivacyPolicy)

  /// 500 free coins for a finished rewarded video (reward type 6, ad sequence 1).
  void RewardClicked();
  /// Ad sequence 0, unless NOADS.
  void PlayButton();
  void RateUs();
  void More();
  void PrivacyPolicy();
  void FreeCoins() {}
  void ShowLeaderboard() {}
  void ShowAhievements() {}
  void CrossPromotion() {}

  void onCreate() override;
  void onEnable() override;
  void onPhysicsStep() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    c.field(VANTOR_FIELD(MainController_Star::totalcoins))
        .field(VANTOR_FIELD(MainController_Star::shootingscore))
        .field(VANTOR_FIELD(MainController_Star::storeLink))
        .field(VANTOR_FIELD(MainController_Star::developerLink))
        .field(VANTOR_FIELD(MainController_Star::privacyPolicyLink));
    c.op(VANTOR_OP(MainController_Star::RewardClicked))
        .op(VANTOR_OP(MainController_Star::PlayButton))
        .op(VANTOR_OP(MainController_Star::RateUs))
        .op(VANTOR_OP(MainController_Star::More))
        .op(VANTOR_OP(MainController_Star::PrivacyPolicy))
        .op(VANTOR_OP(MainController_Star::FreeCoins))
        .op(VANTOR_OP(MainController_Star::ShowLeaderboard))
        .op(VANTOR_OP(MainController_Star::ShowAhievements))
        .op(VANTOR_OP(MainController_Star::CrossPromotion));
  }

 private:
  void openLink(const std::string& link);
};

}  // namespace vantor
