/*
 * Runs the weapon shop straight on the progress store: DataCentre::SelectedWeaponMenu is the
 * cursor the helpers read, so it must be in range before they run. Opening and stepping take the
 * same path: hide every weapon's objects, settle the index, show one weapon, then refresh price,
 * lock, buttons and equipped marker. A purchase goes through Progress and then updates single
 * widgets directly. Between these events the physics step keeps the balance and the price colour
 * current.
 */
#include "menus/weapon_selection_controller.h"

#include <algorithm>

#include "menus/screen_helpers.h"
#include "missions/effects.h"
#include "progress/data_centre.h"
#include "progress/progress.h"

namespace vantor {

namespace {

bool inShop(int s) { return s >= 0 && s < WeaponSelectionController::kWeaponCount; }

// Scene lists may be shorter than the shop. A missing slot yields T{}, an empty link or 0.0f, so
// with three entries in gunRange weapon 4 gets a fill of 0.
template <class T>
T entry(const std::vector<T>& list, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : T{};
}

void show(const std::vector<Ref<SceneObject>>& list, int i, bool active) { setActive(entry(list, i), active); }

}  // namespace

void WeaponSelectionController::onEnable() {
  DataCentre::Load();
  setActive(popup, false);
  DisableAll();
  // A stored selection outside the shop (a damaged file) would index past
  // the weapons; the shop opens on the first weapon instead.
  if (!inShop(DataCentre::SelectedWeaponMenu)) DataCentre::SelectedWeaponMenu = 0;
  const int s = DataCentre::SelectedWeaponMenu;
  selectedWeapon = s;
  showWeapon(s);
  show(buyButtons, s, true);
  setActive(_lock, !DataCentre::UnlockWeapon[static_cast<std::size_t>(s)]);
  setPriceText(true);
  ManageBuyButton();
  setNumber(totalCoins, DataCentre::Coins);
  showBalance(totalcoins, shootingscore);
  setActive(equiped, s == DataCentre::equipedGun);
  engine().setSleepTimeout(kNeverSleep);
}

void WeaponSelectionController::onPhysicsStep() {
  showBalance(totalcoins, shootingscore);
  showAffordability();  // free coins may arrive while the shop is open
}

// Leaves the lock, price, play button and equipped marker alone, since the weapons share them;
// ManageBuyButton and the callers set those.
void WeaponSelectionController::DisableAll() {
  for (int i = 0; i < kWeaponCount; ++i) {
    show(weapons, i, false);
    show(gunproperties, i, false);
    show(buyButtons, i, false);
    show(guns3D, i, false);
  }
}

void WeaponSelectionController::SetGunProperty() {
  const int s = DataCentre::SelectedWeaponMenu;
  setFill(image_Range, entry(gunRange, s));
  setFill(image_Magzine, entry(gunMagzine, s));
  setFill(image_Demage, entry(gunDemage, s));
  setFill(image_Stability, entry(gunStability, s));
}

// Only switches things on, so DisableAll must run first. The stat bars follow SelectedWeaponMenu,
// not `s`, so the cursor must already equal `s`.
void WeaponSelectionController::showWeapon(int s) {
  show(weapons, s, true);
  show(guns3D, s, true);
  SetGunProperty();
  show(gunproperties, s, true);
}

void WeaponSelectionController::ManageBuyButton() {
  const int s = DataCentre::SelectedWeaponMenu;
  if (!inShop(s)) return;
  const bool owned = DataCentre::UnlockWeapon[static_cast<std::size_t>(s)];
  show(buyButtons, s, !owned);
  setActive(_lock, !owned);
  setActive(priceLabel, !owned);
  setActive(playButton, owned);
}

TextLabel* WeaponSelectionController::priceText() const {
  SceneObject* o = priceLabel.get();
  return o ? o->getComponent<TextLabel>() : nullptr;
}

void WeaponSelectionController::setPriceText(bool blankWhenFree) {
  TextLabel* label = priceText();
  const int s = DataCentre::SelectedWeaponMenu;
  if (!label || !inShop(s)) return;
  label->text = std::to_string(DataCentre::WeaponPrice[static_cast<std::size_t>(s)]);
  if (blankWhenFree && label->text == "0") label->text.clear();  // a free weapon shows no price
  showAffordability();
}

void WeaponSelectionController::showAffordability() {
  const int s = DataCentre::SelectedWeaponMenu;
  if (!inShop(s)) return;
  const int price = DataCentre::WeaponPrice[static_cast<std::size_t>(s)];
  const bool covered = DataCentre::Coins >= price;
  if (TextLabel* label = priceText()) label->colour = covered ? affordableColour : unaffordableColour;
  // Widened before subtracting because the balance can be negative: price 2000000000 with
  // -500000000 coins is 2500000000 short, too big for a 32-bit int. Price 500 with 320 coins reads
  // "NEED 180 MORE".
  setText(shortfallText, covered ? std::string() : "NEED " + std::to_string(static_cast<long long>(price) - DataCentre::Coins) + " MORE");
}

void WeaponSelectionController::step(int by) {
  DisableAll();
  // A reference, so each change below lands in the store at once, where showWeapon and
  // ManageBuyButton read it.
  int& s = DataCentre::SelectedWeaponMenu;
  if (by > 0) {
    // The bound is one past the last weapon so that the wrap can be seen: from 4, s becomes 5 and
    // then 0. A bound of 4 would stick on the last weapon.
    s = std::clamp(s + 1, 0, kWeaponCount);
    if (s > kWeaponCount - 1) s = 0;
  } else {
    // The mirror case: from 0, s becomes -1 and then 4.
    s = std::clamp(s - 1, -1, kWeaponCount - 1);
    if (s < 0) s = kWeaponCount - 1;
  }
  showWeapon(s);
  setPriceText(false);
  ManageBuyButton();
  selectedWeapon = s;
  setActive(equiped, s == DataCentre::equipedGun);
  setPriceText(true);
  DataCentre::Save();
  playEffect(SoundType::ButtonClick);
}

void WeaponSelectionController::Next() { step(+1); }
void WeaponSelectionController::Previous() { step(-1); }

void WeaponSelectionController::BuyWeapon(int weaponID) {
  if (inShop(weaponID)) {
    const auto id = static_cast<std::size_t>(weaponID);
    const int price = DataCentre::WeaponPrice[id];
    // Test and payment in one call: the unlock waits for its success, and a refusal saves nothing.
    if (!Progress::spendCoins(price)) {
      setActive(popup, true);
    } else {
      Progress::unlockWeapon(weaponID);
      setNumber(totalCoins, DataCentre::Coins);
      showAffordability();
      show(buyButtons, weaponID, false);
      // Slot 0 belongs to the free weapon, whose buy button never shows;
      // the scene puts the "purchased" badge there.
      show(buyButtons, 0, true);
      setActive(_lock, false);
      // Shown for the bought weapon although it is not equipped yet; the
      // next step or opening shows the real equipped weapon again.
      setActive(equiped, true);
      DataCentre::Save();
    }
  }
  playEffect(SoundType::ButtonClick);
}

void WeaponSelectionController::OkayFromPopup() {
  playEffect(SoundType::ButtonClick);
  setActive(popup, false);
}

// Equips by the cursor; ManageBuyButton keeps the play button hidden while that weapon is not
// owned.
void WeaponSelectionController::PlayFromWeapon() {
  Progress::equip(DataCentre::SelectedWeaponMenu);
  DataCentre::Save();
}

}  // namespace vantor
