/*
 * Applies the stored level and weapon to the player, mirrors his hit points on the HUD, and
 * handles health kits and the level-complete weapon offers. CurrentLevel picks the start marker,
 * whose rotation is used in onCreate and whose position in onStart; equipedGun picks the weapon. A
 * kit's heal goes from the trigger through HEalthManager to the player body, and onFrame then
 * shows the new value. Scene links are tested before use, and an empty one skips its step.
 */
#include "missions/player_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "missions/mission_hud.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/weapons.h"
#include "platform/ui/ui.h"
#include "progress/data_centre.h"
#include "progress/progress.h"

namespace vantor {

namespace {

void hide(const Ref<SceneObject>& o) {
  if (SceneObject* p = o.get()) p->setActive(false);
}

// Returns nullptr for an index outside the list as well as for an empty link. With three markers,
// level 3 finds none and the player stays where the scene put him.
template <class T>
SceneObject* at(const std::vector<Ref<SceneObject>>& list, T index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

// ---- PlayerPositionController ---------------------------------------------

SceneObject* PlayerPositionController::marker() const { return at(PlayerPos, DataCentre::CurrentLevel); }

void PlayerPositionController::onCreate() {
  SceneObject* m = marker();
  SceneObject* turned = playerMain.get();
  // The marker's rotation relative to its parent becomes the world rotation.
  if (m && turned) turned->transform().setRotation(m->transform().localRotation());
}

void PlayerPositionController::onStart() {
  SceneObject* m = marker();
  SceneObject* moved = Player.get();
  if (m && moved) moved->transform().setPosition(m->transform().position());
}

// ---- SetPlayerWeapon --------------------------------------------------------

void SetPlayerWeapon::WeaponSettings() {
  const int gun = DataCentre::equipedGun;
  // The range is written out here, so a change in the number of shop weapons has to be made here
  // too.
  if (gun < 0 || gun > 4) return;
  if (SceneObject* w = at(weapons, gun))
    if (auto* behaviour = w->getComponent<WeaponBehavior>()) behaviour->carried = true;
}

void SetPlayerWeapon::apply() {
  if (auto* inventory = object().getComponent<PlayerWeapons>()) inventory->currentWeapon = DataCentre::equipedGun;
  WeaponSettings();
}

// Runs before onStart has loaded the progress, so it works with what DataCentre holds by then;
// onStart applies again after loading. Repeating is fine because apply only assigns values.
void SetPlayerWeapon::onEnable() { apply(); }

void SetPlayerWeapon::onStart() {
  DataCentre::Load();
  apply();
}

// ---- HEalthManager ----------------------------------------------------------

FPSPlayer* HEalthManager::player() {
  // While no body is found, each call searches again, so a player that appears after onStart is
  // still picked up by onFrame.
  if (!fpsPlayer) fpsPlayer = engine().findFirst<FPSPlayer>();
  return fpsPlayer.get();
}

// The components are looked up at enabling and kept; onFrame uses these links and does not search
// again.
void HEalthManager::onEnable() {
  HealthImageObj = healthbar ? healthbar->getComponent<Image>() : nullptr;
  healthTextObj = healthText ? healthText->getComponent<TextLabel>() : nullptr;
}

void HEalthManager::onStart() { (void)player(); }

void HEalthManager::onFrame() {
  FPSPlayer* body = player();
  if (!body) return;
  // Toward zero, kept inside the int range so a wild value cannot overflow;
  // a NaN reads as 0 rather than an undefined conversion.
  constexpr float kLimit = 2.0e9f;
  const float hitPoints = std::isnan(body->hitPoints) ? 0.0f : body->hitPoints;
  healthTotal = static_cast<std::int32_t>(std::clamp(hitPoints, -kLimit, kLimit));
  // Taken before negatives are zeroed: 87.9 hit points give 87, a fill of 0.87 and "87%"; -5 gives
  // -0.05 here, but an empty bar and "0%". At 150 the bar is full while the label reads "150%".
  healthValueForBar = static_cast<float>(healthTotal) / 100.0f;
  if (Image* bar = HealthImageObj.get()) bar->fillAmount = std::clamp(healthValueForBar, 0.0f, 1.0f);
  if (healthTotal < 0) healthTotal = 0;
  if (TextLabel* label = healthTextObj.get()) label->text = std::to_string(healthTotal) + "%";
}

void HEalthManager::IncrementHealth() {
  FPSPlayer* body = player();
  if (!body) return;
  body->hitPoints = std::min(body->hitPoints + 10.0f, 100.0f);
}

// ---- HealthPickerForPlayer --------------------------------------------------

void HealthPickerForPlayer::onTriggerEnter(Collider& other) {
  SceneObject& kit = other.object();
  // A kit already picked up (a second collider pair in the same frame) heals no
  // more; a kit that only has its own removal scheduled for later is still there.
  if (kit.tag() != kHealthKitTag || kit.isBeingDestroyed()) return;
  // Heal, sound and pop-up are independent: each is skipped when its component or object is
  // absent, and the kit is removed regardless.
  if (auto* health = engine().findFirst<HEalthManager>()) health->IncrementHealth();
  if (AudioSource* source = object().getComponent<AudioSource>(); source && pickupFx) {
    source->volume = DataCentre::SOUND;  // as the player body sets it for its own sounds
    source->playOneShot(pickupFx);
  }
  if (MissionHud* hud = HudLink::findIn(engine()))
    if (SceneObject* popup = hud->healthIncrementPopup()) popup->setActive(true);
  engine().destroy(kit);
}

// ---- HealthPopupScript ------------------------------------------------------

void HealthPopupScript::DisableThis() { object().setActive(false); }

// Scheduled at each enabling, because DisableThis deactivates the object and the next kit
// activates it again.
void HealthPopupScript::onEnable() { invoke([this] { DisableThis(); }, 2.0f, "DisableThis"); }

// ---- OnLevelCompleteBuyGuns -------------------------------------------------

void buyWeapon(int index) {
  // The index is not checked, so it must be a valid slot of WeaponPrice; the callers in this class
  // pass 1, 2 and 3.
  const auto i = static_cast<std::size_t>(index);
  Progress::unlockWeapon(index);
  // Unlike the shop's spendCoins, no result is tested here: the weapon is already unlocked when
  // the price is charged.
  Progress::chargeCoins(DataCentre::WeaponPrice[i]);
  Progress::equip(index);
  // One save after all three changes, so unlock, payment and equip are stored together.
  DataCentre::Save();
}

void OnLevelCompleteBuyGuns::ShotGunYes() {
  buyWeapon(1);
  hide(ShotGunPopUp);
}
void OnLevelCompleteBuyGuns::ShotGunNo() { hide(ShotGunPopUp); }
void OnLevelCompleteBuyGuns::AK47Yes() {
  buyWeapon(2);
  hide(Ak47PopUp);
}
void OnLevelCompleteBuyGuns::AK47No() { hide(Ak47PopUp); }
// Each accepted offer also equips its weapon, so after several the last one accepted stays
// equipped.
void OnLevelCompleteBuyGuns::M4Yes() {
  buyWeapon(3);
  hide(M4PopUp);
}
void OnLevelCompleteBuyGuns::M4No() { hide(M4PopUp); }

}  // namespace vantor
