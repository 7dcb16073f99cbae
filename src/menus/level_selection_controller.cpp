#include "menus/level_selection_controller.h"

#include "ads/reward_manager.h"
#include "screens/menu_manager.h"
#include "menus/scene_names.h"
#include "menus/screen_ads.h"
#include "menus/screen_helpers.h"
#include "missions/effects.h"
#include "progress/data_centre.h"

namespace vantor {

void LevelSelectionController::onEnable() {
  engine().log().info(std::string("Base ID ") + (DataCentre::UnlockLevel1[1] ? "True" : "False"));
  DataCentre::Load();
  // Keep the base the player chose on the base selection; only a base that
  // was never chosen falls back to the first. (Putting it back to 1 every
  // time would leave bases 2 and 3 unplayable.)
  if (DataCentre::BaseID < 1 || DataCentre::BaseID > 3) DataCentre::BaseID = 1;
  const Ref<SceneObject> panels[] = {Base01Panel, Base02Panel, Base03Panel};
  setActive(panels[DataCentre::BaseID - 1], true);
  // Every base is walked, whichever panel shows, so CurrentLevel ends on the
  // highest unlocked level of base 3 until LoadLevel sets it.
  const auto walk = [](const std::array<bool, 10>& unlocked, const std::vector<Ref<SceneObject>>& locks) {
    for (std::size_t j = 0; j < unlocked.size(); ++j) {
      if (!unlocked[j]) continue;
      DataCentre::CurrentLevel = static_cast<int>(j);
      if (j < locks.size()) setActive(locks[j], false);
    }
  };
  walk(DataCentre::UnlockLevel1, LocksBase01);
  walk(DataCentre::UnlockLevel2, LocksBase02);
  walk(DataCentre::UnlockLevel3, LocksBase03);
  showBalance(totalcoins, shootingscore);
  engine().setSleepTimeout(kNeverSleep);
}

void LevelSelectionController::onPhysicsStep() {
  showBalance(totalcoins, shootingscore);
}

void LevelSelectionController::onDisable() {
  setActive(Base01Panel, false);
  setActive(Base02Panel, false);
  setActive(Base03Panel, false);
}

void LevelSelectionController::LoadLevel(int levelNumber) {
  DataCentre::CurrentLevel = levelNumber - 1;
  const int base = DataCentre::BaseID;
  if (base >= 1 && base <= 3)
    if (MenuManager* m = MenuManager::Instance()) m->LoadScene(std::string(kBaseScenes[static_cast<std::size_t>(base - 1)]));
  playEffect(SoundType::ButtonClick);
  showRectangleBanner(engine());
  // Whatever the scene configured as sequence 1; a video it shows earns
  // nothing, whatever a screen chose for an earlier one.
  showRewardedSequence(engine(), RewardManager::kNoReward);
}

}  // namespace vantor
