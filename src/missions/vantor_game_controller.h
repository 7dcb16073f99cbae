#pragma once
// The mission outcome controller: on the scene object tagged "GameMaster"
// of every mission scene. It decides once when the mission is won (no NPC
// that fights the player left while the shown health is above 0) or lost
// (such NPCs left while the shown health is below 2; allies who have not been
// turned on by the player do not count), writes and saves the unlocks of a win, and hands the
// end to the HUD. It also carries the mission's counters, the health kit
// that killed NPCs drop, and the level's double reward: the level-complete
// screen offers it (OfferDoubleReward), a finished rewarded video pays it
// through the reward manager (LevelComplteDoubleReward), once.

#include <cstdint>

#include "missions/mission_hud.h"
#include "platform/engine/field_codec.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class CharacterDamage;
class HealthText;
class HitZone;
class NPCRegistry;
struct DamageHit;

/// Tag of the object that carries the outcome controller.
inline constexpr const char* kGameMasterTag = "GameMaster";

class VantorGameController : public Component {
 public:
  /// The registered controller (the running mission's), or nullptr.
  static VantorGameController* Instance() { return instance_; }
  /// Forgets the registered controller (ProcessState::resetForTests calls it).
  static void ResetInstanceForTests() { instance_ = nullptr; }

  Ref<NPCRegistry> npcRegistry;     // found at start
  Ref<HealthText> healthText;       // found at start
  HudLink hudMenu;                  // scene, then the scene's HUD at the end
  Ref<SceneObject> completeController;  // configured, not read
  Ref<SceneObject> failController;      // configured, not read
  std::int32_t abComplete = 0;      // the win was handled
  std::int32_t abFail = 0;          // the fail was handled
  Ref<SceneObject> minimap;         // hidden at the end
  std::int32_t enemiesKilled = 0;
  std::int32_t headShoot = 0;       // kills by a head shot
  std::int32_t totalEnemies = 0;    // NPC agents present at start
  TemplateRef healthKit;            // copied above each killed NPC

  /// What the level's double reward pays: `cash` coins and `score` points.
  void OfferDoubleReward(std::int32_t cash, std::int32_t score);
  /// The double reward, paid once per level: coins and score added, saved.
  /// Nothing after the first time.
  void LevelComplteDoubleReward();
  struct DoubleReward {
    std::int32_t cash, score;
    bool paid;
  };
  DoubleReward doubleReward() const { return {RewardCash, RewardScore, doubleRewardPaid_}; }

  void onStart() override;
  void onFrame() override;
  ~VantorGameController() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(VantorGameController::hudMenu))
        .field(VANTOR_FIELD(VantorGameController::completeController))
        .field(VANTOR_FIELD(VantorGameController::failController))
        .field(VANTOR_FIELD(VantorGameController::minimap))
        .field(VANTOR_FIELD(VantorGameController::healthKit))
        .field(VANTOR_FIELD(VantorGameController::RewardCash))
        .field(VANTOR_FIELD(VantorGameController::RewardScore));
    c.op(VANTOR_OP(VantorGameController::LevelComplteDoubleReward));
  }

 private:
  std::int32_t RewardCash = 0;   // coins of the double reward (scene-configured until offered)
  std::int32_t RewardScore = 0;  // score of the double reward
  bool doubleRewardPaid_ = false;

  void win();
  void fail();
  static inline VantorGameController* instance_ = nullptr;
};

/// The unlock a win earns, by base and level index (written into the
/// progress store; nothing is ever locked again).
void unlockByBase(int baseId, int currentLevel);

/// Kill accounting, at the hit that first takes an NPC's hit points to 0:
/// counts the kill, plays the death sound, adds score and saves, drops a
/// health kit 3 units above the NPC and removes it 2 s later. Nothing without
/// an outcome controller on the "GameMaster" object.
void accountKill(CharacterDamage& npc, const DamageHit& hit);
/// Head-shot accounting: counts the head shot on the registered controller
/// and plays the head-shot sound.
void accountHeadShot(HitZone& zone, const DamageHit& hit);

}  // namespace vantor
