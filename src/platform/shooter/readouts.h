#pragma once
// The health read-out and the ammo display of the HUD. They hold the values
// the game's HUD labels show; drawing is the UI's business.

#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class FPSPlayer;
class PlayerWeapons;

/// The shown health: follows the player body's hit points. The player body
/// pushes each change at once, and the read-out also catches up once per
/// frame (hit points written directly, a player found late).
class HealthText : public Component {
 public:
  float shownHealth = 100;       // the shown health
  Ref<FPSPlayer> playerBody;   // looked up in the scene when empty

  /// Copies the player body's hit points; nothing without a player body.
  void refresh();

  void onStart() override;
  void onFrame() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(HealthText::playerBody)); }
};

/// The ammo display: the current weapon's bullets in the magazine and its
/// bullets per magazine, refreshed once per frame. A melee weapon has no
/// ammunition to show: `melee` says so and both counts read 0.
class AmmoText : public Component {
 public:
  int bulletsInMagazine = 0;
  int bulletsPerMagazine = 0;
  bool melee = false;
  Ref<PlayerWeapons> weapons;  // looked up in the scene when empty

  /// Copies the counts of the current weapon; zeros without one.
  void refresh();

  void onFrame() override;

  static void describe(auto& c) { c.field(VANTOR_FIELD(AmmoText::weapons)); }
};

}  // namespace vantor
