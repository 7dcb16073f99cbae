#pragma once
// WeaponSelectionController: the weapon shop. It shows the five weapons one
// at a time (card, 3D model, four stat bars, price), steps through them
// with wrap-around, buys the shown weapon with coins and equips it. Its
// state is the progress store itself: the shown weapon (SelectedWeaponMenu)
// and every purchase or equip are saved at once. The price of a weapon not
// owned shows whether the balance covers it: in `affordableColour`, or in
// `unaffordableColour` with the coins still missing beside it.

#include <vector>

#include "screens/menu_controller.h"
#include "platform/engine/field_name.h"
#include "platform/ui/ui.h"

namespace vantor {

class Image;
class TextLabel;

class WeaponSelectionController : public IMenuController {
 public:
  static constexpr int kWeaponCount = 5;

  std::vector<Ref<SceneObject>> weapons;        // each weapon's card
  int WeaponPurchased = 0;                      // not read
  std::vector<Ref<SceneObject>> buyButtons;     // each weapon's buy button (BuyWeapon with its number)
  std::vector<Ref<SceneObject>> gunproperties;  // each weapon's property panel
  Ref<SceneObject> equiped;                     // the equipped marker
  Ref<SceneObject> playButton;                  // equips the shown weapon
  Ref<SceneObject> _lock;                       // the lock overlay
  Ref<SceneObject> priceLabel;                  // carries the price label
  Ref<TextLabel> totalCoins;                    // Coins, when the screen opens and after a purchase
  int selectedWeapon = 0;                       // the shown weapon; nothing reads it
  Ref<SceneObject> popup;                       // the not-enough-coins pop-up
  std::vector<Ref<SceneObject>> guns3D;         // each weapon's 3D model
  Ref<Image> image_Range, image_Magzine, image_Demage, image_Stability;  // the stat bars
  std::vector<float> gunRange, gunMagzine, gunDemage, gunStability;     // per weapon, 0 to 1
  Ref<TextLabel> totalcoins;     // Coins, every physics step
  Ref<TextLabel> shootingscore;  // SCORE, every physics step
  Colour affordableColour{0.45f, 0.9f, 0.4f, 1};     // a price the balance covers
  Colour unaffordableColour{0.95f, 0.33f, 0.27f, 1};  // a price it does not
  Ref<TextLabel> shortfallText;                     // "NEED n MORE" under a price it does not cover

  void Next();
  void Previous();
  /// Buys weapon `weaponID`; a balance equal to the price is enough. Too few
  /// coins opens the pop-up and changes nothing.
  void BuyWeapon(int weaponID);
  void OkayFromPopup();
  /// Equips the shown weapon.
  void PlayFromWeapon();
  /// Buy, lock, price and play visibility for the shown weapon.
  void ManageBuyButton();

  void onEnable() override;
  void onPhysicsStep() override;

  static void describe(auto& c) {
    IMenuController::describe(c);
    using W = WeaponSelectionController;
    c.field(VANTOR_FIELD(W::weapons))
        .field(VANTOR_FIELD(W::WeaponPurchased))
        .field(VANTOR_FIELD(W::buyButtons))
        .field(VANTOR_FIELD(W::gunproperties))
        .field(VANTOR_FIELD(W::equiped))
        .field(VANTOR_FIELD(W::playButton))
        .field(VANTOR_FIELD(W::_lock))
        .field(VANTOR_FIELD(W::priceLabel))
        .field(VANTOR_FIELD(W::totalCoins))
        .field(VANTOR_FIELD(W::popup))
        .field(VANTOR_FIELD(W::guns3D))
        .field(VANTOR_FIELD(W::image_Range))
        .field(VANTOR_FIELD(W::image_Magzine))
        .field(VANTOR_FIELD(W::image_Demage))
        .field(VANTOR_FIELD(W::image_Stability))
        .field(VANTOR_FIELD(W::gunRange))
        .field(VANTOR_FIELD(W::gunMagzine))
        .field(VANTOR_FIELD(W::gunDemage))
        .field(VANTOR_FIELD(W::gunStability))
        .field(VANTOR_FIELD(W::totalcoins))
        .field(VANTOR_FIELD(W::shootingscore))
        .field(VANTOR_FIELD(W::affordableColour))
        .field(VANTOR_FIELD(W::unaffordableColour))
        .field(VANTOR_FIELD(W::shortfallText));
    c.op(VANTOR_OP(W::Next))
        .op(VANTOR_OP(W::Previous))
        .op(VANTOR_OP(W::BuyWeapon))
        .op(VANTOR_OP(W::OkayFromPopup))
        .op(VANTOR_OP(W::PlayFromWeapon))
        .op(VANTOR_OP(W::ManageBuyButton));
  }

 private:
  void DisableAll();
  void SetGunProperty();
  void showWeapon(int s);
  void step(int by);
  void setPriceText(bool blankWhenFree);
  /// The price's colour and the shortfall line, for the balance now.
  void showAffordability();
  TextLabel* priceText() const;
};

}  // namespace vantor
