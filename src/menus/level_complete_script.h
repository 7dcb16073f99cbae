#pragma once
// LevelCompleteScript: the level-complete screen. Opening it freezes the
// game, pays the level's coin reward R = (CurrentLevel x 200 + 200) x m
// with m drawn from 4 to 7, saves, offers the double reward (2R coins,
// R/2 score) on the outcome controller, and shows the next-level or
// next-base button by base. The double-reward button goes once the reward
// is paid. The back key does nothing here.

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"

namespace vantor {

class TextLabel;

class LevelCompleteScript : public IMenuController {
 public:
  static constexpr int kLastLevel = 9;  // level index of a base's tenth level
  static constexpr const char* kLastBaseCleared = "Dust Map Cleared! Wait for Next Update";

  Ref<IMenuController> mainMenu;  // passed to SwitchNextMenu by Menu
  Ref<SceneObject> nextButton;
  Ref<SceneObject> nextBaseButton;
  Ref<TextLabel> lastLevelClearDes;  // shown after a base's last level
  Ref<TextLabel> totalCash;                // R
  Ref<TextLabel> text_TotalCoinsRewarded;  // 2R
  Ref<TextLabel> text_TotalScoreRewarded;  // R/2
  Ref<TextLabel> text_HeadShot;            // head shots x 50
  Ref<TextLabel> text_EnemyKilled;
  Ref<TextLabel> text_Reward;              // R/4
  Ref<SceneObject> doubleRewardButton;     // hidden once the double reward is paid

  void Next();
  void Restart();
  void Menu();
  void NextBase();
  /// The double reward for a finished rewarded video (reward type 7, ad sequence 1).
  void Button_DoubleCoins();
  void More() {}
  void Rate() {}
  void Facebook() {}

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    using L = LevelCompleteScript;
    c.field(VANTOR_FIELD(L::mainMenu))
        .field(VANTOR_FIELD(L::nextButton))
        .field(VANTOR_FIELD(L::nextBaseButton))
        .field(VANTOR_FIELD(L::lastLevelClearDes))
        .field(VANTOR_FIELD(L::totalCash))
        .field(VANTOR_FIELD(L::text_TotalCoinsRewarded))
        .field(VANTOR_FIELD(L::text_TotalScoreRewarded))
        .field(VANTOR_FIELD(L::text_HeadShot))
        .field(VANTOR_FIELD(L::text_EnemyKilled))
        .field(VANTOR_FIELD(L::text_Reward))
        .field(VANTOR_FIELD(L::doubleRewardButton));
    c.op(VANTOR_OP(L::Next))
        .op(VANTOR_OP(L::Restart))
        .op(VANTOR_OP(L::Menu))
        .op(VANTOR_OP(L::NextBase))
        .op(VANTOR_OP(L::Button_DoubleCoins))
        .op(VANTOR_OP(L::More))
        .op(VANTOR_OP(L::Rate))
        .op(VANTOR_OP(L::Facebook));
  }

 private:
  void showButtonsByBase();
  bool doubleRewardPaid() const;
  void showDoubleRewardButton();
};

/// The coin reward of a won level: (level index x 200 + 200) x m.
int levelReward(int currentLevel, int m);

}  // namespace vantor
