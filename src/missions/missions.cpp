/*
 * Connects the mission components to the engine and the shooter framework. One function enters the
 * component classes in a registry by name; the other fills an engine's shooter hooks, so that
 * framework events and queries reach the game's accounting, saved settings and sounds.
 */
#include "missions/missions.h"

#include "missions/effects.h"
#include "platform/engine/engine.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/shooter_hooks.h"
#include "progress/data_centre.h"

namespace vantor {

void registerMissionsClasses(ClassRegistry& r) {
  r.add<GameController>("GameController");
  r.add<GameManager>("GameManager");
  r.add<Level>("Level");
  r.add<StoryLevel>("StoryLevel");
  r.add<LevelController>("LevelController");
  r.add<LevelStoryController>("LevelStoryController");
  r.add<Level1Story>("Level1Story");
  r.add<Level2Story>("Level2Story");
  r.add<TaskCompleteBroadCaster>("TaskCompleteBroadCaster");
  r.add<LevelStartBroadCaster>("LevelStartBroadCaster");
  r.add<VantorGameController>("VantorGameController");
  r.add<PlayerPositionController>("PlayerPositionController");
  r.add<SetPlayerWeapon>("SetPlayerWeapon");
  r.add<HEalthManager>("HEalthManager");
  r.add<HealthPickerForPlayer>("HealthPickerForPlayer");
  r.add<HealthPopupScript>("HealthPopupScript");
  r.add<OnLevelCompleteBuyGuns>("OnLevelCompleteBuyGuns");
  r.add<AnimationsController>("AnimationsController");
  r.add<AnimationPlayer>("AnimationPlayer");
  r.add<Culler>("Culler");
}

void installMissionsHooks(Engine& engine) {
  // Must be a reference: assignments to a copy would leave the engine's own hooks unchanged.
  ShooterHooks& hooks = ShooterSystem::of(engine).hooks;
  hooks.npcKilled = accountKill;
  hooks.headShot = accountHeadShot;
  // Reads DataCentre when the hook is called, so a weapon equipped after installation still
  // counts.
  hooks.startWeapon = [] { return DataCentre::equipedGun; };
  hooks.soundVolume = [] { return DataCentre::SOUND; };
  // The weapon argument is ignored, so every weapon reloads with the same effect.
  hooks.reloadStarted = [](WeaponBehavior&) { playEffect(SoundType::Reloading); };
}

}  // namespace vantor
