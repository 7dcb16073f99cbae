// The look settings: kept in the engine's own store, brought into range, and
// applied to the look devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "platform/controls/controls.h"
#include "platform/controls/touch_look.h"
#include "support/test_support.h"

namespace vantor {
namespace {

// Two engines built from the same folder share one store, so a test can end one engine and read
// its settings back through the next.
EngineConfig in(const test::TempDir& dir) {
  EngineConfig c;
  c.dataDirectory = dir.path();
  return c;
}

TEST(LookSettings, AreKeptInTheEnginesStoreAcrossRuns) {
  test::TempDir dir;
  {
    Engine e(in(dir));
    LookSettings& s = LookSettings::of(e);
    EXPECT_FLOAT_EQ(s.sensitivity(), 1);
    EXPECT_FALSE(s.invertY());
    EXPECT_FLOAT_EQ(s.fieldOfView(), 60);
    int before = s.revision();
    s.setSensitivity(2.5f);
    s.setInvertY(true);
    s.setFieldOfView(300);  // brought into range
    EXPECT_FLOAT_EQ(s.fieldOfView(), 100);
    // Each setter call raises the revision by one, also the one whose value was brought into
    // range.
    EXPECT_EQ(s.revision(), before + 3);
  }
  // The first engine is gone by now and the test never saved by hand, so the setters or the
  // engine's end must have written the values.
  Engine e(in(dir));
  LookSettings& s = LookSettings::of(e);
  EXPECT_FLOAT_EQ(s.sensitivity(), 2.5f);
  EXPECT_TRUE(s.invertY());
  EXPECT_FLOAT_EQ(s.fieldOfView(), 100);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "engine-store.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.bin"));  // never the progress file
}

TEST(LookSettings, BadStoredValuesFallBack) {
  test::TempDir dir;
  {
    Engine e(in(dir));
    // Written straight into the store, past the setters, so the check has to happen on reading: 40
    // comes back as the maximum, and text in place of a number gives the default of 60.
    e.store().setFloat(LookSettings::kSensitivityKey, 40);
    e.store().setString(LookSettings::kFieldOfViewKey, "wide");
    ASSERT_TRUE(e.store().save());
  }
  Engine e(in(dir));
  EXPECT_FLOAT_EQ(LookSettings::of(e).sensitivity(), LookSettings::kMaxSensitivity);
  EXPECT_FLOAT_EQ(LookSettings::of(e).fieldOfView(), 60);
  // NaN compares false with both limits, so a plain range check could let it through; the setter
  // has to keep the old value.
  LookSettings::of(e).setSensitivity(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(LookSettings::of(e).sensitivity(), LookSettings::kMaxSensitivity);  // kept
}

TEST(LookSettings, ScaleAndTurnTheTouchLook) {
  test::TempDir dir;
  Engine e(in(dir));
  LookSettings::of(e).setSensitivity(2);
  LookSettings::of(e).setInvertY(true);
  addTouchLook(e, {50, 20}, 0.1f);
  e.step();
  // 50 * 0.1 * sensitivity 2 = 10, and 20 * 0.1 * 2 = 4, which the inversion turns into -4.
  EXPECT_NEAR(Input::of(e).getAxis("Mouse X"), 10, 1e-4f);
  EXPECT_NEAR(Input::of(e).getAxis("Mouse Y"), -4, 1e-4f);
}

}  // namespace
}  // namespace vantor
