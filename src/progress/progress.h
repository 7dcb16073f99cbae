#pragma once
// Progress: the one way game code changes the saved progress, each change by
// name. Coins go in and out saturating at the 32-bit limits (a huge saved
// balance stops there instead of wrapping to the other sign), the score
// likewise, and unlocks and the equipped weapon are set by index. The
// changes are to DataCentre's fields; the caller saves (DataCentre::Save)
// where the change must last, as it always has.

namespace vantor {

class Progress {
 public:
  /// Coins += amount, saturating.
  static void addCoins(int amount);
  /// Takes `price` if the balance covers it; false (and nothing taken) if not.
  static bool spendCoins(int price);
  /// Takes `price` even past zero: an offer bought on credit leaves a debt
  /// that the main menu clears.
  static void chargeCoins(int price);
  /// A negative balance back to 0; true when there was one.
  static bool clearDebt();
  /// SCORE += points, saturating.
  static void addScore(int points);

  /// Level `levelIndex` (0 to 9) of base 1, 2 or 3; out of range is ignored.
  static void unlockLevel(int base, int levelIndex);
  /// Base `baseIndex` (0 to 2, so 1 is the second base); out of range is ignored.
  static void unlockBase(int baseIndex);
  /// Weapon 0 to 4 of the shop, owned from now on; out of range is ignored.
  static void unlockWeapon(int weapon);
  /// The weapon the player carries into a mission (its inventory index).
  static void equip(int weapon);
};

}  // namespace vantor
