/*
 * Ties the missions code to the engine: one function registers its component classes, the other
 * fills the shooter framework's hooks. The hooks read DataCentre or the engine store when they are
 * called, not when they are installed, so later changes to those values reach them.
 */
#include "missions/missions.h"

#include "missions/difficulty.h"
#include "missions/effects.h"
#include "platform/engine/engine.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/shooter_hooks.h"
#include "progress/data_centre.h"

namespace vantor {

void registerMissionsClasses(ClassRegistry& r) {
  r.add<GameController>();
  r.add<GameManager>();
  r.add<Level>();
  r.add<StoryLevel>();
  r.add<LevelController>();
  r.add<LevelStoryController>();
  r.add<Level1Story>();
  r.add<Level2Story>();
  r.add<TaskCompleteBroadCaster>();
  r.add<LevelStartBroadCaster>();
  r.add<VantorGameController>();
  r.add<PlayerPositionController>();
  r.add<SetPlayerWeapon>();
  r.add<HEalthManager>();
  r.add<HealthPickerForPlayer>();
  r.add<HealthPopupScript>();
  r.add<OnLevelCompleteBuyGuns>();
  r.add<AnimationsController>();
  r.add<AnimationPlayer>();
  r.add<Culler>();
}

void installMissionsHooks(Engine& engine) {
  ShooterHooks& hooks = ShooterSystem::of(engine).hooks;
  hooks.npcKilled = accountKill;
  hooks.headShot = accountHeadShot;
  hooks.startWeapon = [] { return DataCentre::equipedGun; };
  hooks.soundVolume = [] { return DataCentre::SOUND; };
  hooks.reloadStarted = [](WeaponBehavior&) { playEffect(SoundType::Reloading); };
  // Holds the engine by reference, so the engine must outlive the hook. The setting is read anew
  // for each NPC; changing it does not rescale those already entered.
  hooks.npcEntered = [&engine](NPCAgent& agent) { applyDifficulty(agent, scaleOf(difficultyOf(engine))); };
}

}  // namespace vantor
