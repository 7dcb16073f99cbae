// The weapon shop: stepping with wrap-around, the price text, buying,
// equipping, and the saves that follow every change.

#include <gtest/gtest.h>

#include <functional>

#include "menus/menus_fixture.h"
#include "support/game_state.h"
#include "progress/data_centre.h"
#include "progress/prefs_store.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A shop of five weapons together with the objects it drives. The engine owns those objects; the
// pointers here let a test read the outcome from the scene itself.
struct Shop : MenusTest {
  WeaponSelectionController* shop = nullptr;
  SceneObject *equipped = nullptr, *play = nullptr, *lock = nullptr, *price = nullptr, *popup = nullptr;
  std::vector<SceneObject*> cards, buys, props, models;
  Image *range = nullptr, *magazine = nullptr, *damage = nullptr, *stability = nullptr;
  TextLabel* coins = nullptr;

  SceneObject& part(const std::string& name) { return engine.createObject(name); }
  // Opening reloads the stored progress, so tests set and save their values first. A second call
  // builds another shop and points the single members at it, while the vectors grow, so their
  // first five entries remain those of the first shop.
  void open() {
    shop = &makeHidden<WeaponSelectionController>("Shop", [&](WeaponSelectionController& s) {
      for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i);
        cards.push_back(&part("Card" + n));
        buys.push_back(&part("Buy" + n));
        props.push_back(&part("Props" + n));
        models.push_back(&part("Model" + n));
        s.weapons.push_back(cards.back());
        s.buyButtons.push_back(buys.back());
        s.gunproperties.push_back(props.back());
        s.guns3D.push_back(models.back());
      }
      s.equiped = equipped = &part("Equipped");
      s.playButton = play = &part("Play");
      s._lock = lock = &part("Lock");
      price = &part("Price");
      price->addComponent<TextLabel>();
      s.priceLabel = price;
      s.popup = popup = &part("Popup");
      coins = &label("Coins");
      s.totalCoins = coins;
      range = &part("Range").addComponent<Image>();
      magazine = &part("Magazine").addComponent<Image>();
      damage = &part("Damage").addComponent<Image>();
      stability = &part("Stability").addComponent<Image>();
      s.image_Range = range;
      s.image_Magzine = magazine;
      s.image_Demage = damage;
      s.image_Stability = stability;
      // One fill amount per weapon, by index: weapon 3 gets range 0.4, magazine 0.8, damage 0.8
      // and stability 0.6.
      s.gunRange = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
      s.gunMagzine = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
      s.gunDemage = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
      s.gunStability = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f};
    });
    shop->Activate();
  }
  std::string priceText() const { return price->getComponent<TextLabel>()->text; }
  /// Which weapon's card shows (-1 for none, -2 for more than one).
  int shownCard() const {
    // The first active card sets the index and a further one turns it into -2, where it stays.
    // Cards 1 and 3 both active give 1, then -2.
    int shown = -1;
    for (int i = 0; i < 5; ++i)
      if (cards[static_cast<std::size_t>(i)]->activeSelf()) shown = shown == -1 ? i : -2;
    return shown;
  }
};

TEST_F(Shop, SteppingWrapsAroundBothWaysAndSavesEveryStep) {
  // Selections outside 0 to 4 go to the nearest end of the wrap, not to a remainder: previous from
  // -3 gives 4, and next from 9 gives 0.
  const struct {
    int from;
    bool next;
    int to;
  } cases[] = {{4, true, 0}, {0, false, 4}, {2, true, 3}, {2, false, 1}, {9, true, 0}, {-3, false, 4}};
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
    // Set while the shop is open, because opening it again would reload the stored selection.
    DataCentre::SelectedWeaponMenu = c.from;
    // With the old file gone, the text found below can only come from the save made by this step.
    std::filesystem::remove(prefsFile());
    if (c.next) shop->Next();
    else shop->Previous();
    EXPECT_EQ(DataCentre::SelectedWeaponMenu, c.to);
    EXPECT_EQ(shop->selectedWeapon, c.to);
    EXPECT_EQ(shownCard(), c.to);
    EXPECT_TRUE(models[static_cast<std::size_t>(c.to)]->activeSelf());
    EXPECT_NE(prefsText().find("SelectedWeaponMenu : " + std::to_string(c.to) + " : System.Int32"), std::string::npos);
  }
}

TEST_F(Shop, TheStatBarsAndThePriceFollowTheShownWeapon) {
  // Nothing has been saved yet, so the reload on opening leaves this value in place.
  DataCentre::SelectedWeaponMenu = 3;
  open();
  EXPECT_FLOAT_EQ(range->fillAmount, 0.4f);
  EXPECT_FLOAT_EQ(magazine->fillAmount, 0.8f);
  EXPECT_FLOAT_EQ(damage->fillAmount, 0.8f);
  EXPECT_FLOAT_EQ(stability->fillAmount, 0.6f);
  EXPECT_EQ(priceText(), "43000");
  // Weapon 3 is not owned, so the lock and its buy button show and the play button is hidden.
  EXPECT_TRUE(lock->activeSelf());
  EXPECT_TRUE(buys[3]->activeSelf());
  EXPECT_FALSE(play->activeSelf());
  shop->Next();
  EXPECT_EQ(priceText(), "75000");
  shop->Next();  // weapon 0: free and owned
  EXPECT_EQ(priceText(), "");
  EXPECT_FALSE(lock->activeSelf());
  EXPECT_FALSE(price->activeSelf());
  EXPECT_FALSE(buys[0]->activeSelf());
  EXPECT_TRUE(play->activeSelf());
}

TEST_F(Shop, ABalanceEqualToThePriceBuysAndOneCoinLessOpensThePopup) {
  const struct {
    int coins;
    bool bought;
  } cases[] = {{7999, false}, {8000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coins);
    resetGameState();
    std::filesystem::remove(prefsFile());  // each case starts from nothing saved
    PrefsStore::configure(dir.path(), &engine.log());
    DataCentre::Coins = c.coins;
    DataCentre::SelectedWeaponMenu = 1;
    DataCentre::Save();
    open();
    shop->BuyWeapon(1);
    EXPECT_EQ(popup->activeSelf(), !c.bought);
    EXPECT_EQ(DataCentre::UnlockWeapon[1], c.bought);
    // Weapon 1 costs 8000, so the exact balance drops to 0, while a refused purchase leaves the
    // 7999 untouched.
    EXPECT_EQ(DataCentre::Coins, c.bought ? 0 : c.coins);
    EXPECT_EQ(coins->text, std::to_string(DataCentre::Coins));
    EXPECT_NE(prefsText().find("UnlockWeapon1 : " + std::string(c.bought ? "True" : "False")), std::string::npos);
    if (!c.bought) {
      shop->OkayFromPopup();
      EXPECT_FALSE(popup->activeSelf());
    }
  }
}

TEST_F(Shop, ThePriceShowsWhetherTheBalanceCoversItAndWhatIsMissing) {
  TextLabel& shortfall = label("Shortfall");
  DataCentre::Coins = 20000;
  DataCentre::SelectedWeaponMenu = 1;
  DataCentre::Save();
  open();
  // Attached after opening, so the label is first written by a later refresh.
  shop->shortfallText = &shortfall;
  // The rows build on each other: the first moves to weapon 2 at 20000 and the third to weapon 3
  // at 43000, where the shop stays. There 43000 - 19999 gives 23001. The debt is the lowest 32-bit
  // value, so 43000 + 2147483648 = 2147526648 no longer fits an int and the shortfall needs a
  // wider type.
  const struct {
    const char* step;
    std::function<void()> act;
    int coins;
    bool covered;
    const char* missing;
  } cases[] = {
      {"the first step: 20000 of 20000", [&] { shop->Next(); }, 20000, true, ""},
      {"a coin short", [&] { DataCentre::Coins = 19999; }, 19999, false, "NEED 1 MORE"},
      {"the next weapon, 43000", [&] { shop->Next(); }, 19999, false, "NEED 23001 MORE"},
      {"a debt", [&] { DataCentre::Coins = -2147483647 - 1; }, -2147483647 - 1, false, "NEED 2147526648 MORE"},
      {"free coins while the shop is open", [&] { DataCentre::Coins = 50000; }, 50000, true, ""},
  };
  const TextLabel* shown = price->getComponent<TextLabel>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    c.act();
    DataCentre::Coins = c.coins;
    engine.runFor(0.05);  // physics steps: the balance may change under an open shop
    const Colour want = c.covered ? shop->affordableColour : shop->unaffordableColour;
    EXPECT_FLOAT_EQ(shown->colour.r, want.r);
    EXPECT_FLOAT_EQ(shown->colour.g, want.g);
    EXPECT_EQ(shortfall.text, c.missing);
  }
  // Told apart at a glance: red against green.
  EXPECT_GT(shop->unaffordableColour.r - shop->unaffordableColour.g, 0.4f);
  EXPECT_GT(shop->affordableColour.g - shop->affordableColour.r, 0.3f);
}

TEST_F(Shop, TheEquippedMarkerShowsAfterAPurchaseAndThenOnlyOnTheEquippedWeapon) {
  DataCentre::Coins = 30000;
  DataCentre::SelectedWeaponMenu = 0;
  DataCentre::Save();
  open();
  EXPECT_FALSE(equipped->activeSelf());  // equipedGun is 5 until the play button is used
  shop->Next();
  shop->BuyWeapon(1);
  EXPECT_TRUE(equipped->activeSelf());
  // The purchase shows the marker without equipping the weapon; the stored value changes when the
  // play button is used.
  EXPECT_EQ(DataCentre::equipedGun, 5);
  EXPECT_TRUE(buys[0]->activeSelf());  // the free weapon's slot: the "purchased" badge
  EXPECT_FALSE(buys[1]->activeSelf());
  EXPECT_FALSE(lock->activeSelf());
  // Stepping away and back redraws weapon 1, and now the marker follows `equipedGun`, which is
  // still 5, so it disappears.
  shop->Next();
  shop->Previous();
  EXPECT_FALSE(equipped->activeSelf());
  EXPECT_TRUE(play->activeSelf());
  shop->PlayFromWeapon();
  EXPECT_EQ(DataCentre::equipedGun, 1);
  EXPECT_NE(prefsText().find("equipedGun : 1 : System.Int32"), std::string::npos);
  // Reopening draws the shop again with `equipedGun` at 1, equal to the shown weapon, so the
  // marker returns.
  shop->Deactivate();
  shop->Activate();
  EXPECT_TRUE(equipped->activeSelf());
}

TEST_F(Shop, OpeningReloadsTheStoreAndAStoredSelectionOutsideTheShopShowsTheFirstWeapon) {
  DataCentre::SelectedWeaponMenu = 2;
  DataCentre::Save();
  // The reload on opening replaces this 4 with the stored 2.
  DataCentre::SelectedWeaponMenu = 4;  // not saved
  open();
  EXPECT_EQ(shownCard(), 2);
  shop->Deactivate();
  // 11 lies beyond the five weapons, so although it was saved, the shop falls back to weapon 0.
  DataCentre::SelectedWeaponMenu = 11;
  DataCentre::Save();
  shop->Activate();
  EXPECT_EQ(shownCard(), 0);
  EXPECT_FALSE(popup->activeSelf());
}

}  // namespace
