// The touch controls' default layout in a real mission, as a phone player
// meets it at 1280 x 720: big enough for a finger, the fight controls round
// the right thumb, nothing over the weapon in view, a half turn in one swipe
// of the look area, and the player's size and opacity settings applied.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "platform/controls/controls.h"
#include "platform/shooter/shooter.h"
#include "platform/ui/ui_system.h"
#include "support/game_state.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

constexpr const char* kControls = "InLevelScreens/HUD/TouchControls";
// Where the first-person weapons are drawn at 1280 x 720 (reference pixels,
// origin bottom left), from screenshots of each weapon in view.
constexpr RectArea::Box kWeaponInView{640, 0, 1060, 260};

bool overlap(const RectArea::Box& a, const RectArea::Box& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

class TouchLayout : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<Engine> e;

  void SetUp() override {
    resetGameState();
    Options o;
    o.scenesDir = std::string(VANTOR_SOURCE_DIR) + "/scenes";
    o.dataDir = dir.path() / "data";
    e = makeGameEngine(o);
    ASSERT_TRUE(e->loadSceneNow("Jungle_Scene"));
    e->runFor(1.0);
  }
  void TearDown() override { resetGameState(); }

  RectArea::Box box(const std::string& name) const {
    SceneObject* o = e->findByPath(std::string(kControls) + "/" + name);
    EXPECT_NE(o, nullptr) << name;
    return o ? *UiSystem::of(*e).boxOf(*o->getComponent<RectArea>()) : RectArea::Box{};
  }
  std::vector<std::string> buttons() const {
    std::vector<std::string> names;
    for (Transform* c : e->findByPath(kControls)->transform().children())
      if (c->object().getComponent<TouchButton>()) names.push_back(c->object().name());
    return names;
  }
};

TEST_F(TouchLayout, ButtonsAreFingerSizedOffTheWeaponApartAndTheFightIsInReachOfTheThumb) {
  const std::vector<std::string> names = buttons();
  ASSERT_EQ(names.size(), 12u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    RectArea::Box b = box(names[i]);
    EXPECT_GE(b.y1 - b.y0, 64) << names[i];
    EXPECT_GE(b.x1 - b.x0, 64) << names[i];
    EXPECT_FALSE(overlap(b, kWeaponInView)) << names[i] << " covers the weapon";
    EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= 1280 && b.y1 <= 670) << names[i] << " under the banner or off screen";
    for (std::size_t j = i + 1; j < names.size(); ++j)
      EXPECT_FALSE(overlap(b, box(names[j]))) << names[i] << " and " << names[j];
  }
  // The right thumb rests on FIRE; what a fight needs lies within 260 pixels (some 3 cm on a 6-inch phone).
  const Vec2 thumb = box("FireRight").centre();
  for (const char* name : {"Zoom", "Jump", "Crouch", "Reload"}) {
    Vec2 c = box(name).centre();
    EXPECT_LE(std::hypot(c.x - thumb.x, c.y - thumb.y), 260) << name;
  }
}

// Grown or shrunk, on a 16:9 or a wider screen, the default and a player's
// own layout keep every button on screen, under the banner, apart, and off
// the HUD's panels along the top.
TEST_F(TouchLayout, EverySizeOnEveryScreenKeepsTheButtonsOnScreenAndApart) {
  TouchControls& controls = *e->findByPath(kControls)->getComponent<TouchControls>();
  struct Layout {
    const char* name;
    bool ownUse;  // USE moved up beside VIEW, in the top right corner
  };
  for (const Layout layout : {Layout{"default", false}, Layout{"own", true}}) {
    controls.resetLayout();
    if (layout.ownUse) controls.setRest("Use", {1, 1, 1, 1, -190, -172, -118, -100});
    for (const float width : {1280.0f, 1560.0f}) {
      std::vector<RectArea::Box> placed;  // at 100 %, which a size may not move onto a panel
      for (const float size : {1.0f, 0.75f, 1.5f}) {
        Input::of(*e).setScreenSize({width, 720});
        LookSettings::of(*e).setTouchSize(size);
        e->step();
        const std::string at = std::string(layout.name) + " layout at " + std::to_string(size) + ", " +
                               std::to_string(static_cast<int>(width)) + " wide: ";
        const std::vector<std::string> names = buttons();
        if (size == 1)
          for (const std::string& name : names) placed.push_back(box(name));
        for (std::size_t i = 0; i < names.size(); ++i) {
          const RectArea::Box b = box(names[i]);
          EXPECT_TRUE(b.x0 >= 0 && b.y0 >= 0 && b.x1 <= width && b.y1 <= 670) << at << names[i] << " off screen";
          for (const char* panel : {"Kills", "Health", "Level", "Pause", "Minimap", "Minimap/Caption"}) {
            SceneObject* o = e->findByPath(std::string("InLevelScreens/HUD/") + panel);
            ASSERT_NE(o, nullptr) << panel;
            const RectArea::Box p = *UiSystem::of(*e).boxOf(*o->getComponent<RectArea>());
            // The own layout puts USE on the minimap as placed: the player's choice.
            EXPECT_FALSE(overlap(b, p) && !overlap(placed[i], p)) << at << names[i] << " under " << panel;
          }
          for (std::size_t j = i + 1; j < names.size(); ++j)
            EXPECT_FALSE(overlap(b, box(names[j]))) << at << names[i] << " and " << names[j];
        }
        const RectArea::Box crouch = box("Crouch");
        EXPECT_NEAR(crouch.y1 - crouch.y0, 80 * size, 1e-3f) << at << "the size asked for";
      }
    }
  }
}

TEST_F(TouchLayout, OneSwipeAcrossTheLookAreaTurnsHalfWayRound) {
  SceneObject* player = e->find("Player");
  ASSERT_NE(player, nullptr);
  const RectArea::Box area = box("LookArea");
  const float y = 560, startYaw = player->transform().eulerAngles().y;
  Input& in = Input::of(*e);
  in.pointerDown(1, {area.x0 + 1, y});
  e->step();
  for (int i = 1; i <= 10; ++i) {
    in.pointerMove(1, {area.x0 + 1 + (area.x1 - area.x0 - 2) * static_cast<float>(i) / 10, y});
    e->step();
  }
  in.pointerUp(1);
  e->runFor(0.5);
  // A full turn would wrap round: the turn is measured over the frames' steps, each well under 180.
  float turned = std::fmod(player->transform().eulerAngles().y - startYaw + 720, 360.0f);
  EXPECT_GE(turned, 180) << "a swipe of " << area.x1 - area.x0 << " pixels";
  EXPECT_LE(turned, 215);
}

TEST_F(TouchLayout, SizeAndOpacityApplyAtOnce) {
  const RectArea::Box fire = box("FireRight");
  Image& image = *e->findByPath(std::string(kControls) + "/FireRight")->getComponent<Image>();
  const float alpha = image.colour.a;
  LookSettings::of(*e).setTouchSize(0.75f);
  LookSettings::of(*e).setTouchOpacity(0.5f);
  e->step();
  RectArea::Box small = box("FireRight");
  EXPECT_NEAR(small.y1 - small.y0, (fire.y1 - fire.y0) * 0.75f, 1e-3f);
  EXPECT_NEAR(small.centre().x, fire.centre().x, 1e-3f);  // about its own centre
  EXPECT_NEAR(small.centre().y, fire.centre().y, 1e-3f);
  EXPECT_NEAR(image.colour.a, alpha * 0.5f, 1e-5f);
  LookSettings::of(*e).setTouchSize(1.5f);
  e->step();
  RectArea::Box big = box("FireRight");
  EXPECT_NEAR(big.x1 - big.x0, (fire.x1 - fire.x0) * 1.5f, 1e-3f);
  // The stick's reach grows with its ring.
  EXPECT_NEAR(e->findByPath(std::string(kControls) + "/Stick")->getComponent<TouchStick>()->radius, 80 * 1.5f, 1e-3f);
}

}  // namespace
}  // namespace vantor::test
