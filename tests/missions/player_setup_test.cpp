// Player set-up and health: start marker, start weapon, health bar and
// label, health kits, the pop-up and the level-complete weapon offers.

#include <limits>

#include "missions_fixture.h"
#include "platform/physics/collider.h"
#include "platform/shooter/shooter.h"
#include "platform/ui/ui.h"
#include "progress/data_centre.h"

namespace vantor::test {
namespace {

// Checks how hit points reach the health bar and label, how kits raise them, which start weapon
// and start marker are applied, and what the weapon offers write to the progress data. The tests
// set public fields, then call a handler directly or run the inherited engine, and read the result
// from the components. Where a component works on its links at activation, its holder is built
// inactive, filled in and only then activated. DataCentre is shared state, so a test sets the
// values it depends on before it activates or calls anything.
class PlayerSetupTest : public MissionsTest {
 protected:
  FPSPlayer& addPlayer(float hitPoints) {
    auto& p = engine.createObject("Player").addComponent<FPSPlayer>();
    p.hitPoints = hitPoints;
    return p;
  }
  // The bar needs an Image and the label a TextLabel, because the tests read the results through
  // HealthImageObj and healthTextObj and not through the two objects linked here.
  HEalthManager& addHealthManager() {
    SceneObject& bar = engine.createObject("Bar");
    bar.addComponent<Image>();
    SceneObject& label = engine.createObject("Label");
    label.addComponent<TextLabel>();
    SceneObject& holder = engine.createObject("Health");
    // Keeps the manager from being activated before healthbar and healthText are set.
    holder.setActive(false);
    auto& h = holder.addComponent<HEalthManager>();
    h.healthbar = &bar;
    h.healthText = &label;
    holder.setActive(true);
    return h;
  }
  // Returns the collider, since that is what onTriggerEnter takes; the tests pass it in by hand,
  // so no physics contact is needed.
  Collider& kit(const std::string& tag) {
    SceneObject& o = engine.createObject("Kit");
    o.setTag(tag);
    auto& c = o.addComponent<BoxCollider>();
    c.isTrigger = true;
    return c;
  }
};

// The hit points are cut to a whole number, not rounded: 99.7 gives "99%" and a fill of 0.99.
// Below zero both outputs stop at 0, but above 100 only the fill is limited, so 130.2 shows "130%"
// on a full bar. NaN counts as 0.
TEST_F(PlayerSetupTest, HealthBarAndLabelFollowTheHitPoints) {
  FPSPlayer& body = addPlayer(100);
  HEalthManager& h = addHealthManager();
  struct Case {
    float hitPoints;
    const char* label;
    float fill;
  };
  // The row with 42 must stay last, because the check after the loop reads the healthValueForBar
  // it leaves behind.
  for (Case c : {Case{99.7f, "99%", 0.99f}, Case{-3.2f, "0%", 0.0f}, Case{0.9f, "0%", 0.0f}, Case{100, "100%", 1.0f},
                 Case{130.2f, "130%", 1.0f}, Case{std::numeric_limits<float>::quiet_NaN(), "0%", 0.0f},
                 Case{42, "42%", 0.42f}}) {
    body.hitPoints = c.hitPoints;
    engine.step();
    EXPECT_EQ(h.healthTextObj->text, c.label) << c.hitPoints;
    EXPECT_FLOAT_EQ(h.HealthImageObj->fillAmount, c.fill) << c.hitPoints;
  }
  EXPECT_FLOAT_EQ(h.healthValueForBar, 0.42f);
  // -3.2 is cut to -3, so the bar value is -3 / 100 = -0.03 while healthTotal ends at 0.
  body.hitPoints = -3.2f;
  engine.step();
  EXPECT_EQ(h.healthTotal, 0);
  EXPECT_FLOAT_EQ(h.healthValueForBar, -0.03f);  // before the clamp
}

TEST_F(PlayerSetupTest, HealthManagerWithoutAPlayerWaitsForOne) {
  HEalthManager& h = addHealthManager();
  h.IncrementHealth();
  engine.step();
  // An empty label, not "0%", shows that the update is skipped while there is no player.
  EXPECT_EQ(h.healthTextObj->text, "");
  addPlayer(55);
  engine.step();
  EXPECT_EQ(h.healthTextObj->text, "55%");
}

// The limit is a fixed 100 and ignores maximumHitPoints, set to 150 here to prove it. 95 + 10 =
// 105 becomes 100, and 120 drops to 100. No frame runs in between: IncrementHealth changes the
// player at once.
TEST_F(PlayerSetupTest, KitsHealTenUpToAnAbsoluteHundred) {
  FPSPlayer& body = addPlayer(0);
  body.maximumHitPoints = 150;
  HEalthManager& h = addHealthManager();
  for (auto [before, after] : {std::pair{95.0f, 100.0f}, {100.0f, 100.0f}, {50.0f, 60.0f}, {120.0f, 100.0f}}) {
    body.hitPoints = before;
    h.IncrementHealth();
    EXPECT_FLOAT_EQ(body.hitPoints, after) << before;
  }
}

TEST_F(PlayerSetupTest, OnlyTheExactKitTagHealsShowsThePopupAndRemovesTheKit) {
  FPSPlayer& body = addPlayer(50);
  addHealthManager();
  auto& hud = engine.createObject("HUD").addComponent<RecordingHud>();
  SceneObject& popup = engine.createObject("Popup");
  // Starts hidden, so that finding it active later can only come from the pick-up.
  popup.setActive(false);
  hud.popup = &popup;
  auto& picker = body.object().addComponent<HealthPickerForPlayer>();
  engine.step();

  // Near misses in case, spelling and a trailing space, plus a general tag: the whole tag has to
  // match exactly.
  for (const char* wrong : {"HealthKit", "heathkit", "HeathKit ", "Untagged"}) {
    Collider& k = kit(wrong);
    picker.onTriggerEnter(k);
    engine.step();
    EXPECT_FLOAT_EQ(body.hitPoints, 50) << wrong;
    EXPECT_FALSE(k.object().isBeingDestroyed()) << wrong;
  }
  EXPECT_FALSE(popup.activeSelf());

  // Healing and the pop-up take effect inside the call, while the kit is looked for only after a
  // frame has passed.
  picker.onTriggerEnter(kit("HeathKit"));
  EXPECT_FLOAT_EQ(body.hitPoints, 60);
  EXPECT_TRUE(popup.activeSelf());
  engine.step();
  EXPECT_TRUE(engine.findAllWithTag("HeathKit").empty());
}

TEST_F(PlayerSetupTest, KitStillDisappearsWithoutHealthManagerOrHud) {
  auto& picker = addPlayer(50).object().addComponent<HealthPickerForPlayer>();
  picker.onTriggerEnter(kit(kHealthKitTag));
  engine.step();
  EXPECT_TRUE(engine.findAllWithTag(kHealthKitTag).empty());
}

// Both calls come before the frame ends, so the kit object still exists at the second one. The
// result must be 60 and not 70.
TEST_F(PlayerSetupTest, AKitTouchedTwiceBeforeItIsGoneHealsOnce) {
  FPSPlayer& body = addPlayer(50);
  addHealthManager();
  auto& picker = body.object().addComponent<HealthPickerForPlayer>();
  Collider& k = kit(kHealthKitTag);
  picker.onTriggerEnter(k);
  picker.onTriggerEnter(k);  // a second collider pair, same frame
  engine.step();
  EXPECT_FLOAT_EQ(body.hitPoints, 60);
  EXPECT_TRUE(engine.findAllWithTag(kHealthKitTag).empty());
}

// Time adds up to 1.9 s, then nothing during the pause, then 0.2 s, which makes 2.1 s of game time
// and passes the limit of two.
TEST_F(PlayerSetupTest, PopupHidesItselfTwoSecondsOfGameTimeLater) {
  SceneObject& popup = engine.createObject("Popup");
  popup.addComponent<HealthPopupScript>();
  engine.runFor(1.9);
  EXPECT_TRUE(popup.activeSelf());
  engine.setTimeScale(0);
  engine.runFor(1.0);
  EXPECT_TRUE(popup.activeSelf());  // paused game time
  engine.setTimeScale(1);
  engine.runFor(0.2);
  EXPECT_FALSE(popup.activeSelf());
}

class StartWeaponTest : public PlayerSetupTest {
 protected:
  /// A weapon inventory with one weapon object per entry, and the set-up on it.
  SetPlayerWeapon& build() {
    SceneObject& holder = engine.createObject("Weapons");
    holder.setActive(false);
    inventory = &holder.addComponent<PlayerWeapons>();
    auto& setup = holder.addComponent<SetPlayerWeapon>();
    // Entry i of weaponOrder and of behaviours is the same weapon, which lets the tests use the
    // weapon number as the index.
    for (int i = 0; i < PlayerWeapons::kEntries; ++i) {
      SceneObject& w = engine.createObject("Weapon" + std::to_string(i), &holder.transform());
      behaviours.push_back(&w.addComponent<WeaponBehavior>());
      inventory->weaponOrder[static_cast<std::size_t>(i)] = &w;
      // Entry 5 exists in the inventory but not in the set-up's list, whose indexes end at 4.
      if (i < 5) setup.weapons.emplace_back(&w);
    }
    holder.setActive(true);
    return setup;
  }
  std::vector<bool> carried() const {
    std::vector<bool> out;
    for (auto* b : behaviours) out.push_back(b->carried);
    return out;
  }
  PlayerWeapons* inventory = nullptr;
  std::vector<WeaponBehavior*> behaviours;
};

// 5 is a valid inventory entry but lies past the set-up's list, so it becomes current and no
// weapon is marked as carried.
TEST_F(StartWeaponTest, NeverChosenWeaponStartsOnEntryFiveWithNothingMarked) {
  DataCentre::equipedGun = 5;
  build();
  engine.step();
  EXPECT_EQ(inventory->currentWeapon, 5);
  EXPECT_EQ(inventory->firstWeapon, 5);
  EXPECT_EQ(carried(), std::vector<bool>(6, false));
}

// No frame is run: activation alone selects and marks the weapon.
TEST_F(StartWeaponTest, EquippedWeaponIsCurrentAndCarried) {
  DataCentre::equipedGun = 2;
  build();
  EXPECT_EQ(inventory->currentWeapon, 2);
  EXPECT_EQ(inventory->firstWeapon, 2);
  EXPECT_EQ(carried(), (std::vector<bool>{false, false, true, false, false, false}));
}

// Activation still sees the unsaved 3. The first frame reloads the progress, so equipedGun and the
// inventory go back to the saved 1.
TEST_F(StartWeaponTest, FirstFrameAppliesTheSavedWeapon) {
  DataCentre::equipedGun = 1;
  DataCentre::Save();
  DataCentre::equipedGun = 3;  // changed and never saved
  build();
  engine.step();
  EXPECT_EQ(DataCentre::equipedGun, 1);
  EXPECT_EQ(inventory->currentWeapon, 1);
  EXPECT_TRUE(behaviours[1]->carried);
  EXPECT_TRUE(behaviours[3]->carried);  // marked by the activation before the reload
}

// CurrentLevel is used directly as the index into PlayerPos. With three markers, level 1 picks the
// second one, while 3 and -1 are out of range and leave the player as it was.
TEST_F(PlayerSetupTest, StartMarkerTurnsAndMovesThePlayer) {
  SceneObject& markers = engine.createObject("Markers");
  markers.transform().setEulerAngles({0, 45, 0});
  markers.transform().setPosition({100, 0, 0});
  std::vector<Ref<SceneObject>> pos;
  for (int i = 0; i < 3; ++i) {
    SceneObject& m = engine.createObject("Start" + std::to_string(i), &markers.transform());
    m.transform().setLocalPosition({0, 0, float(i) * 10});
    m.transform().setLocalEulerAngles({0, float(i) * 30, 0});
    pos.emplace_back(&m);
  }
  for (int level : {1, 3, -1}) {
    SCOPED_TRACE(level);
    DataCentre::CurrentLevel = level;
    // A new player for each level, so the turn made for level 1 cannot carry over into the next
    // pass.
    SceneObject& player = engine.createObject("Player");
    player.transform().setPosition({1, 2, 3});
    SceneObject& holder = engine.createObject("Placement");
    holder.setActive(false);
    auto& ppc = holder.addComponent<PlayerPositionController>();
    ppc.PlayerPos = pos;
    ppc.Player = &player;
    ppc.playerMain = &player;
    holder.setActive(true);
    const bool inside = level == 1;
    // The turn is already there on activation; the position is compared after a frame and, unlike
    // the angle, in world space.
    EXPECT_NEAR(player.transform().eulerAngles().y, inside ? 30 : 0, 1e-3);  // local, not world (75)
    engine.step();
    Vec3 expected = inside ? pos[1]->transform().position() : Vec3{1, 2, 3};
    EXPECT_LT(distance(player.transform().position(), expected), 1e-4f);
  }
}

TEST_F(PlayerSetupTest, OffersBuyWithoutABalanceCheckAndHideTheirPopup) {
  SceneObject& screen = engine.createObject("LevelComplete");
  auto& offers = screen.addComponent<OnLevelCompleteBuyGuns>();
  SceneObject& shotgun = engine.createObject("ShotGunPopUp");
  SceneObject& ak = engine.createObject("Ak47PopUp");
  SceneObject& m4 = engine.createObject("M4PopUp");
  offers.ShotGunPopUp = &shotgun;
  offers.Ak47PopUp = &ak;
  offers.M4PopUp = &m4;

  // Starting from 0 shows each price in the balance: 20000 for the AK47, then 8000 for the shotgun
  // and 43000 for the M4.
  DataCentre::Coins = 0;
  offers.AK47Yes();
  EXPECT_EQ(DataCentre::Coins, -20000);
  EXPECT_TRUE(DataCentre::UnlockWeapon[2]);
  EXPECT_EQ(DataCentre::equipedGun, 2);
  EXPECT_FALSE(ak.activeSelf());
  EXPECT_TRUE(shotgun.activeSelf());
  // The test never calls Save, so the purchase itself has written the new balance and the unlock.
  EXPECT_NE(prefsText().find("Coins : -20000 : System.Int32"), std::string::npos);
  EXPECT_NE(prefsText().find("UnlockWeapon2 : True"), std::string::npos);

  // Refusing hides the offer and leaves the weapon locked, but it is not remembered: M4Yes below
  // still buys it.
  offers.M4No();
  EXPECT_FALSE(m4.activeSelf());
  EXPECT_FALSE(DataCentre::UnlockWeapon[3]);
  offers.ShotGunYes();
  EXPECT_EQ(DataCentre::Coins, -28000);
  EXPECT_EQ(DataCentre::equipedGun, 1);
  offers.M4Yes();
  EXPECT_EQ(DataCentre::Coins, -71000);
  EXPECT_EQ(DataCentre::equipedGun, 3);
}

}  // namespace
}  // namespace vantor::test
