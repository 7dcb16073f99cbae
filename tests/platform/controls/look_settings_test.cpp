// The look settings: kept in the engine's own store, brought into range, and
// applied to the look devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <type_traits>
#include <variant>

#include "platform/controls/controls.h"
#include "platform/controls/touch_look.h"
#include "support/test_support.h"

namespace vantor {
namespace {

// Two engines given the same folder stand for two runs of the game.
EngineConfig in(const test::TempDir& dir) {
  EngineConfig c;
  c.dataDirectory = dir.path();
  return c;
}

TEST(LookSettings, AreKeptInTheEnginesStoreAcrossRuns) {
  test::TempDir dir;
  {
    // The inner scope destroys the first engine before the second opens the same folder, so the
    // values checked below can only have come from disk.
    Engine e(in(dir));
    LookSettings& s = LookSettings::of(e);
    EXPECT_FLOAT_EQ(s.sensitivity(), 1);
    EXPECT_FALSE(s.invertY());
    EXPECT_FLOAT_EQ(s.fieldOfView(), 60);
    // The revision is compared with its starting value, so the test does not depend on where
    // counting begins. Each of the three setters adds one, including the one whose value is
    // clamped from 300 to 100.
    int before = s.revision();
    s.setSensitivity(2.5f);
    s.setInvertY(true);
    s.setFieldOfView(300);  // brought into range
    EXPECT_FLOAT_EQ(s.fieldOfView(), 100);
    EXPECT_EQ(s.revision(), before + 3);
  }
  Engine e(in(dir));
  LookSettings& s = LookSettings::of(e);
  EXPECT_FLOAT_EQ(s.sensitivity(), 2.5f);
  EXPECT_TRUE(s.invertY());
  EXPECT_FLOAT_EQ(s.fieldOfView(), 100);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "engine-store.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "a.bin"));  // never the progress file
}

// Each setting as a hand-edited file may hold it: whole numbers and
// fractions are read; strings, non-finite and out-of-range values give the
// default and a warning that names the key.
TEST(LookSettings, StoredValuesAreNumbersInRangeOrTheDefaultWithAWarning) {
  using Entry = KeyValueStore::Entry;
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // The type held in stored picks the store's setter, so a whole number and a fraction are kept as
  // different kinds of entry. For the invert setting, read is 1 for true and 0 for false.
  struct Case {
    const char* key;
    Entry stored;
    float read;  // what the setting reads
    bool warns;
  } cases[] = {
      {LookSettings::kSensitivityKey, Entry{2}, 2, false},
      {LookSettings::kSensitivityKey, Entry{0.5f}, 0.5f, false},
      {LookSettings::kSensitivityKey, Entry{std::string("2")}, 1, true},
      {LookSettings::kSensitivityKey, Entry{inf}, 1, true},
      {LookSettings::kSensitivityKey, Entry{40}, 1, true},
      {LookSettings::kSensitivityKey, Entry{0.05f}, 1, true},
      {LookSettings::kInvertYKey, Entry{1}, 1, false},
      {LookSettings::kInvertYKey, Entry{1.0f}, 1, false},
      {LookSettings::kInvertYKey, Entry{0.5f}, 0, true},
      {LookSettings::kInvertYKey, Entry{std::string("yes")}, 0, true},
      {LookSettings::kInvertYKey, Entry{2}, 0, true},
      {LookSettings::kFieldOfViewKey, Entry{90}, 90, false},
      {LookSettings::kFieldOfViewKey, Entry{72.5f}, 72.5f, false},
      {LookSettings::kFieldOfViewKey, Entry{std::string("wide")}, 60, true},
      {LookSettings::kFieldOfViewKey, Entry{nan}, 60, true},
      {LookSettings::kFieldOfViewKey, Entry{300}, 60, true},
      {LookSettings::kTouchSizeKey, Entry{1}, 1, false},
      {LookSettings::kTouchSizeKey, Entry{1.25f}, 1.25f, false},
      {LookSettings::kTouchSizeKey, Entry{2}, 1, true},
      {LookSettings::kTouchOpacityKey, Entry{0.5f}, 0.5f, false},
      {LookSettings::kTouchOpacityKey, Entry{-inf}, 1, true},
  };
  // A new folder and engine for each case keep earlier entries and warnings from reaching the next
  // one.
  for (const Case& c : cases) {
    test::TempDir dir;
    Engine e(in(dir));
    // The visitor sees v as a const reference, so decay_t strips that before the type is compared.
    // The last branch takes the strings.
    std::visit([&](const auto& v) {
      using T = std::decay_t<decltype(v)>;
      if constexpr (std::is_same_v<T, int>) e.store().setInt(c.key, v);
      else if constexpr (std::is_same_v<T, float>) e.store().setFloat(c.key, v);
      else e.store().setString(c.key, v);
    }, c.stored);
    // Made only after the entry is in the store, so it can read this case's value.
    LookSettings s(e);
    // The keys are compared as strings because == on two C strings would compare addresses. The
    // last branch is the touch opacity.
    float read = c.key == std::string(LookSettings::kSensitivityKey) ? s.sensitivity()
                 : c.key == std::string(LookSettings::kInvertYKey)   ? (s.invertY() ? 1.0f : 0.0f)
                 : c.key == std::string(LookSettings::kFieldOfViewKey) ? s.fieldOfView()
                 : c.key == std::string(LookSettings::kTouchSizeKey)   ? s.touchSize()
                                                                       : s.touchOpacity();
    EXPECT_FLOAT_EQ(read, c.read) << c.key << " case " << (&c - cases);
    // Compared with warns in both directions, so a needless warning fails as well as a missing
    // one.
    EXPECT_EQ(e.log().contains(std::string("engine store: ") + c.key), c.warns) << c.key << " case " << (&c - cases);
    if (c.key == std::string(LookSettings::kFieldOfViewKey)) {  // a bad choice is no choice: the scene's camera keeps its own
      EXPECT_EQ(s.fieldOfViewChosen(), !c.warns) << (&c - cases);
    }
  }
  // A setter never takes a non-finite value.
  test::TempDir dir;
  Engine e(in(dir));
  // 3 differs from the default of 1, so the check below tells a refused NaN from a reset to the
  // default.
  LookSettings::of(e).setSensitivity(3);
  LookSettings::of(e).setSensitivity(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(LookSettings::of(e).sensitivity(), 3);
}

TEST(LookSettings, WholeNumbersWrittenByHandAreRead) {
  test::TempDir dir;
  // The file must be there before the engine starts. None of its numbers has a decimal point,
  // although two of these settings are fractions and one is a switch.
  dir.write("engine-store.json", R"({"LookSensitivity": 2, "FieldOfView": 90, "InvertY": 1})");
  Engine e(in(dir));
  EXPECT_FLOAT_EQ(LookSettings::of(e).sensitivity(), 2);
  EXPECT_FLOAT_EQ(LookSettings::of(e).fieldOfView(), 90);
  EXPECT_TRUE(LookSettings::of(e).fieldOfViewChosen());
  EXPECT_TRUE(LookSettings::of(e).invertY());
  // Accepting the values is not enough: reading them must not warn about anything.
  EXPECT_TRUE(e.log().texts(LogLevel::Warning).empty());
}

TEST(LookSettings, ScaleAndTurnTheTouchLook) {
  test::TempDir dir;
  Engine e(in(dir));
  LookSettings::of(e).setSensitivity(2);
  LookSettings::of(e).setInvertY(true);
  // The swipe is scaled by 0.1 and then by the sensitivity of 2: 50 across gives 10, and 20 up
  // gives 4, which the inverted axis turns into -4.
  addTouchLook(e, {50, 20}, 0.1f);
  e.step();
  EXPECT_NEAR(Input::of(e).getAxis("Mouse X"), 10, 1e-4f);
  EXPECT_NEAR(Input::of(e).getAxis("Mouse Y"), -4, 1e-4f);
}

}  // namespace
}  // namespace vantor
