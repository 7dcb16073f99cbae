#pragma once
// Player set-up and health: the start marker and start weapon of the level
// being played, the health bar and percentage, health kits, and the weapon
// offers of the level-complete screen.

#include <cstdint>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class Collider;
class FPSPlayer;
class Image;
class TextLabel;

/// Turns and moves the player to the start marker of CurrentLevel.
class PlayerPositionController : public Component {
 public:
  std::vector<Ref<SceneObject>> PlayerPos;  // one start marker per level index
  Ref<SceneObject> Player;                  // moved to the marker
  Ref<SceneObject> playerMain;              // turned like the marker

  void onCreate() override;
  void onStart() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(PlayerPositionController::PlayerPos))
        .field(VANTOR_FIELD(PlayerPositionController::Player))
        .field(VANTOR_FIELD(PlayerPositionController::playerMain));
  }

 private:
  SceneObject* marker() const;
};

/// On the weapon inventory's object: starts the player on the equipped weapon.
class SetPlayerWeapon : public Component {
 public:
  std::vector<Ref<SceneObject>> weapons;  // the player's weapons in shop order, 0 to 4

  /// Marks weapons[equipedGun] as carried when equipedGun is 0 to 4.
  void WeaponSettings();

  void onEnable() override;
  void onStart() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(SetPlayerWeapon::weapons)).op(VANTOR_OP(SetPlayerWeapon::WeaponSettings));
  }

 private:
  void apply();
};

/// The health bar and percentage label, following the player body.
class HEalthManager : public Component {
 public:
  std::int32_t healthTotal = 0;   // last shown health
  Ref<SceneObject> healthbar;     // carries the bar image
  Ref<SceneObject> healthText;    // carries the label
  float healthValueForBar = 0;    // last fill amount before clamping
  Ref<TextLabel> healthTextObj;   // the label on healthText (looked up)
  Ref<Image> HealthImageObj;      // the image on healthbar (looked up)
  Ref<FPSPlayer> fpsPlayer;       // looked up when empty

  /// Hit points += 10, capped at 100 (not at the body's maximum).
  void IncrementHealth();

  void onEnable() override;
  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(HEalthManager::healthTotal))
        .field(VANTOR_FIELD(HEalthManager::healthbar))
        .field(VANTOR_FIELD(HEalthManager::healthText))
        .field(VANTOR_FIELD(HEalthManager::healthValueForBar))
        .field(VANTOR_FIELD(HEalthManager::fpsPlayer))
        .op(VANTOR_OP(HEalthManager::IncrementHealth));
  }

 private:
  FPSPlayer* player();
};

/// Tag of the health kits that killed NPCs drop (spelled as the scenes have it).
inline constexpr const char* kHealthKitTag = "HeathKit";

/// On the player: a health kit that enters its trigger heals and disappears,
/// with `pickupFx` at the sound level (on the player's first audio source).
class HealthPickerForPlayer : public Component {
 public:
  ClipRef pickupFx;  // scene-configured

  void onTriggerEnter(Collider& other) override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(HealthPickerForPlayer::pickupFx)); }
};

/// On the health pop-up: hides itself 2 s of game time after it shows.
class HealthPopupScript : public Component {
 public:
  void DisableThis();

  void onEnable() override;

  static void describe(auto& c) { c.op(VANTOR_OP(HealthPopupScript::DisableThis)); }
};

/// The level-complete screen's three weapon offers. Buying does not check
/// the balance, so the coins can fall below 0 (the main menu resets them).
class OnLevelCompleteBuyGuns : public Component {
 public:
  Ref<SceneObject> ShotGunPopUp;
  Ref<SceneObject> Ak47PopUp;
  Ref<SceneObject> M4PopUp;

  void ShotGunYes();
  void ShotGunNo();
  void AK47Yes();
  void AK47No();
  void M4Yes();
  void M4No();

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(OnLevelCompleteBuyGuns::ShotGunPopUp))
        .field(VANTOR_FIELD(OnLevelCompleteBuyGuns::Ak47PopUp))
        .field(VANTOR_FIELD(OnLevelCompleteBuyGuns::M4PopUp));
    c.op(VANTOR_OP(OnLevelCompleteBuyGuns::ShotGunYes))
        .op(VANTOR_OP(OnLevelCompleteBuyGuns::ShotGunNo))
        .op(VANTOR_OP(OnLevelCompleteBuyGuns::AK47Yes))
        .op(VANTOR_OP(OnLevelCompleteBuyGuns::AK47No))
        .op(VANTOR_OP(OnLevelCompleteBuyGuns::M4Yes))
        .op(VANTOR_OP(OnLevelCompleteBuyGuns::M4No));
  }
};

/// Buys weapon `index` without a balance check: owned, paid, equipped, saved.
void buyWeapon(int index);

}  // namespace vantor
