// How a window holds the game's screen: the shapes a scene is laid out for,
// and bars around the screen for windows of another shape.
#include <gtest/gtest.h>

#include "platform/ui/screen_fit.h"

namespace vantor {
namespace {

TEST(ScreenFit, AWindowOfAnotherShapeShowsTheScreenBetweenBars) {
  struct Case {
    Vec2 window;
    ScreenSettings settings;
    ScreenFit fit;
  } cases[] = {
      {{1280, 720}, {}, {0, 0, 1280, 720}},
      {{1560, 720}, {}, {0, 0, 1560, 720}},           // a phone's 19.5:9 is within the range
      {{1024, 768}, {}, {0, 96, 1024, 576}},          // squarer: bars top and bottom
      {{3440, 1440}, {}, {40, 0, 3360, 1440}},        // wider than 21:9: bars left and right
      {{720, 1280}, {}, {0, 437.5f, 720, 405}},       // upright
      {{1280, 720}, {4.0f / 3, 4.0f / 3}, {160, 0, 960, 720}},
      {{1280, 720}, {3, 1}, {0, 0, 1280, 720}},       // a range given backwards
      {{0, 0}, {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ScreenFit f = fitScreen(c.window, c.settings);
    EXPECT_NEAR(f.x, c.fit.x, 1e-3f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(f.y, c.fit.y, 1e-3f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(f.width, c.fit.width, 1e-3f) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(f.height, c.fit.height, 1e-3f) << c.window.x << "x" << c.window.y;
  }
}

}  // namespace
}  // namespace vantor
