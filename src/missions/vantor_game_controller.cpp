#include "missions/vantor_game_controller.h"

#include <algorithm>

#include "missions/effects.h"
#include "platform/engine/engine.h"
#include "platform/engine/process_state.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_registry.h"
#include "platform/shooter/readouts.h"
#include "progress/data_centre.h"
#include "progress/progress.h"

namespace vantor {

namespace {

void hide(const Ref<SceneObject>& o) {
  if (SceneObject* p = o.get()) p->setActive(false);
}

// Listed NPCs that fight the player: every faction but 1, and a friendly
// one the player has turned on.
std::size_t hostileCount(const NPCRegistry& registry) {
  return static_cast<std::size_t>(std::count_if(registry.Npcs.begin(), registry.Npcs.end(), [](const Ref<NPCAgent>& r) {
    const NPCAgent* a = r.get();
    return a && (a->factionNum != 1 || a->playerAttacked);
  }));
}

}  // namespace

VantorGameController::~VantorGameController() {
  if (instance_ == this) instance_ = nullptr;
}

void VantorGameController::onStart() {
  // A controller that goes at the end of this frame no longer counts as registered.
  if (!instance_ || instance_->isBeingDestroyed()) {
    ProcessState::atReset(&ResetInstanceForTests);
    instance_ = this;
  }
  enemiesKilled = 0;
  npcRegistry = engine().findFirst<NPCRegistry>();
  healthText = engine().findFirst<HealthText>();
  abComplete = 0;
  abFail = 0;
  totalEnemies = static_cast<std::int32_t>(engine().findAll<NPCAgent>().size());
  if (MissionHud* hud = hudMenu.get())
    if (SceneObject* panel = hud->loadingPanel()) panel->setActive(false);
  playEffect(SoundType::OnStart);
}

void VantorGameController::onFrame() {
  NPCRegistry* registry = npcRegistry.get();
  HealthText* health = healthText.get();
  if (!registry || !health) return;
  // Allies at the player's side are in the registry too: only the NPCs that
  // fight the player decide, or a mission with allies could be won only by
  // killing them.
  const std::size_t left = hostileCount(*registry);
  const float shown = health->shownHealth;
  if (left == 0 && shown > 0 && abComplete == 0) win();
  // Below 2, not at 0: a player on a sliver of health has lost already.
  if (left > 0 && shown < 2 && abFail == 0) fail();
}

void VantorGameController::win() {
  hudMenu = HudLink::findIn(engine());
  abComplete = 1;
  unlockByBase(DataCentre::BaseID, DataCentre::CurrentLevel);
  DataCentre::Save();
  if (MissionHud* hud = hudMenu.get()) hud->OnLevelComplete();
  DataCentre::Save();
  hide(minimap);
}

void VantorGameController::fail() {
  abFail = 1;
  // On a sliver of health he has lost as surely as at 0: he falls with his cry.
  if (FPSPlayer* player = engine().findFirst<FPSPlayer>(); player && !player->dead) player->Die();
  hudMenu = HudLink::findIn(engine());
  if (MissionHud* hud = hudMenu.get()) hud->OnLevelFailed();
  hide(minimap);
}

void VantorGameController::OfferDoubleReward(std::int32_t cash, std::int32_t score) {
  RewardCash = cash;
  RewardScore = score;
}

void VantorGameController::LevelComplteDoubleReward() {
  if (doubleRewardPaid_) return;
  doubleRewardPaid_ = true;
  Progress::addCoins(RewardCash);
  Progress::addScore(RewardScore);
  DataCentre::Save();
}

void unlockByBase(int baseId, int currentLevel) {
  constexpr int kLastLevel = 9;
  // Past the last level there is nothing to unlock (and no slot to write).
  if (currentLevel > kLastLevel) return;
  const int next = std::max(currentLevel + 1, 0);
  const bool last = currentLevel == kLastLevel;
  if (baseId < 1 || baseId > 3) return;
  if (!last) Progress::unlockLevel(baseId, next);
  else if (baseId < 3) Progress::unlockBase(baseId);  // the next base; there is no fourth
}

void accountKill(CharacterDamage& npc, const DamageHit& /*hit*/) {
  Engine& engine = npc.engine();
  SceneObject* master = engine.findWithTag(kGameMasterTag);
  VantorGameController* controller = master ? master->getComponent<VantorGameController>() : nullptr;
  if (!controller) return;
  controller->enemiesKilled += 1;
  playEffect(SoundType::EnemyDied);
  Progress::addScore(1);
  DataCentre::Save();
  SceneObject& body = npc.object();
  if (controller->healthKit)
    engine.instantiate(controller->healthKit, body.transform().position() + Vec3{0, 3, 0}, body.transform().rotation());
  engine.destroy(body, 2.0f);
}

void accountHeadShot(HitZone& /*zone*/, const DamageHit& /*hit*/) {
  VantorGameController* controller = VantorGameController::Instance();
  if (!controller) return;
  controller->headShoot += 1;
  playEffect(SoundType::HeadShoot);
}

}  // namespace vantor
