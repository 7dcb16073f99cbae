// Each base drawn by the desktop at both screen widths, compared with a
// stored picture loosely: the frame is shrunk to an eighth of its size and
// compared block by block, so a renderer that draws nothing, a missing
// light or lost shadows shows, while the small differences of another
// machine's GL (or a soldier a step further on) do not.
//
// VANTOR_UPDATE_LOOKS=1 writes the stored pictures anew (into the source
// tree); VANTOR_LOOK_DIR=DIR writes each full frame there, to look at.

#include <gtest/gtest.h>

#include <stb_image.h>
#include <stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/game.h"
#include "platform/engine/camera.h"
#include "platform/render/desktop_window.h"
#include "progress/data_centre.h"
#include "support/game_state.h"
#include "support/test_support.h"
#include "support/param_names.h"

using namespace vantor;

namespace {

using vantor::test::PrintTo;  // cases print as their names

struct View {
  const char* name;   // also the stored picture's name
  const char* scene;  // its name in the scene list
  const char* file;   // under scenes/
  Vec3 eye;           // where the camera stands
  float yaw, pitch;   // degrees: turned right of +Z, tipped down
};

// Views of the geometry (not of a level's soldiers, who move about), each
// with light and shade in it.
const View kViews[] = {
    {"jungle", "Jungle_Scene", "jungle_outpost.json", {-8, 4.5f, -38}, 15, 32},
    {"bunker", "DeeperDownFPS", "bunker.json", {-12.5f, 1.8f, -4.5f}, 40, 22},
    {"dungeon", "Test_Dungeon", "dungeon.json", {6, 1.7f, -28.5f}, -40, 6},
};
constexpr int kShrink = 8;

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  float at(int x, int y, int c) const { return rgb[static_cast<std::size_t>((y * w + x) * 3 + c)]; }
};

Picture load(const std::filesystem::path& file) {
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 3);
  if (data) p.rgb.assign(data, data + p.w * p.h * 3);
  stbi_image_free(data);
  return p;
}

// Each kShrink x kShrink square of the frame as its mean colour.
Picture shrink(const Picture& full) {
  Picture s;
  s.w = full.w / kShrink;
  s.h = full.h / kShrink;
  s.rgb.resize(static_cast<std::size_t>(s.w * s.h * 3));
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x)
      for (int c = 0; c < 3; ++c) {
        float sum = 0;
        for (int dy = 0; dy < kShrink; ++dy)
          for (int dx = 0; dx < kShrink; ++dx) sum += full.at(x * kShrink + dx, y * kShrink + dy, c);
        s.rgb[static_cast<std::size_t>((y * s.w + x) * 3 + c)] = static_cast<unsigned char>(std::lround(sum / (kShrink * kShrink)));
      }
  return s;
}

struct Difference {
  float mean = 0;            // mean absolute difference per channel, 0 to 255
  float blocksOff = 0;       // share of 10 x 10 blocks whose mean colour differs by more than 24
  float brightness = 0;      // mean brightness of the picture less the reference's
};

Difference compare(const Picture& a, const Picture& b) {
  Difference d;
  double sum = 0, bright = 0;
  for (std::size_t i = 0; i < a.rgb.size(); ++i) {
    sum += std::fabs(float(a.rgb[i]) - float(b.rgb[i]));
    bright += float(a.rgb[i]) - float(b.rgb[i]);
  }
  d.mean = static_cast<float>(sum / static_cast<double>(a.rgb.size()));
  d.brightness = static_cast<float>(bright / static_cast<double>(a.rgb.size()));
  constexpr int kBlock = 10;
  int blocks = 0, off = 0;
  for (int by = 0; by + kBlock <= a.h; by += kBlock)
    for (int bx = 0; bx + kBlock <= a.w; bx += kBlock, ++blocks) {
      float diff = 0;
      for (int c = 0; c < 3; ++c) {
        float sa = 0, sb = 0;
        for (int y = by; y < by + kBlock; ++y)
          for (int x = bx; x < bx + kBlock; ++x) sa += a.at(x, y, c), sb += b.at(x, y, c);
        diff = std::max(diff, std::fabs(sa - sb) / (kBlock * kBlock));
      }
      off += diff > 24;
    }
  d.blocksOff = blocks ? static_cast<float>(off) / static_cast<float>(blocks) : 0;
  return d;
}

struct Case {
  View view;
  int width;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.view.name << " at " << c.width << " x 720"; }

class BaseLook : public ::testing::TestWithParam<Case> {
 protected:
  void TearDown() override { test::resetGameState(); }
};

TEST_P(BaseLook, LooksLikeItsStoredPicture) {
  const Case& c = GetParam();
  test::resetGameState();
  DataCentre::CurrentLevel = 0;
  test::TempDir data;
  Engine e(EngineConfig{.dataDirectory = data.path()});
  registerAllClasses(e.registry());
  e.setSceneList({{c.view.scene, std::filesystem::path(VANTOR_SOURCE_DIR) / "scenes" / c.view.file, {}}});
  ASSERT_TRUE(e.loadSceneNow(c.view.scene));
  WindowSettings s;
  s.width = c.width;
  s.height = 720;
  s.audio = false;
  s.vsync = false;
  std::string error;
  auto window = DesktopWindow::open(e, s, error);
  if (!window) GTEST_SKIP() << "no window: " << error;
  // The scene alone: the screens over it are other tests' business.
  if (SceneObject* screens = e.find("InLevelScreens")) screens->setActive(false);
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(window->pollEvents());
    e.step();
  }
  Camera* cam = e.mainCamera();
  ASSERT_NE(cam, nullptr);
  cam->transform().setPosition(c.view.eye);
  cam->transform().setRotation(Quat::angleAxis(c.view.yaw, Vec3::up()) * Quat::angleAxis(c.view.pitch, Vec3::right()));
  window->render();

  test::TempDir dir;
  const std::string name = std::string(c.view.name) + "_" + std::to_string(c.width);
  const auto shot = dir.path() / "frame.png";
  ASSERT_TRUE(window->saveScreenshot(shot, error)) << error;
  if (const char* keep = std::getenv("VANTOR_LOOK_DIR")) std::filesystem::copy_file(shot, std::filesystem::path(keep) / (name + ".png"), std::filesystem::copy_options::overwrite_existing);
  Picture small = shrink(load(shot));
  ASSERT_GT(small.w, 0);
  const auto stored = std::filesystem::path(VANTOR_SOURCE_DIR) / "tests" / "fixtures" / "looks" / (name + ".png");
  stbi_flip_vertically_on_write(0);  // the screenshot's writer may have left it on
  if (std::getenv("VANTOR_UPDATE_LOOKS")) {
    std::filesystem::create_directories(stored.parent_path());
    ASSERT_TRUE(stbi_write_png(stored.c_str(), small.w, small.h, 3, small.rgb.data(), small.w * 3));
  }
  Picture reference = load(stored);
  ASSERT_EQ(reference.w, small.w) << stored << " (VANTOR_UPDATE_LOOKS=1 writes it)";
  ASSERT_EQ(reference.h, small.h);
  Difference d = compare(small, reference);
  // Drawn here again the difference is nil; the jungle without its sun
  // shadows is 7 to 8 off on the mean with 14 to 15% of its blocks off, the
  // bunker and the dungeon without their lights 28 to 30 with 68 to 78%.
  if (d.mean > 6 || d.blocksOff > 0.1f) {
    const auto seen = std::filesystem::current_path() / (name + ".seen.png");
    (void)stbi_write_png(seen.c_str(), small.w, small.h, 3, small.rgb.data(), small.w * 3);
    ADD_FAILURE() << name << " differs from " << stored << ": mean difference " << d.mean << ", " << d.blocksOff * 100
                  << "% of blocks off, brightness " << d.brightness << " (what was drawn: " << seen << ")";
  }
}

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const View& v : kViews)
    for (int width : {1280, 1560}) all.push_back({v, width});
  return all;
}

INSTANTIATE_TEST_SUITE_P(EachBase, BaseLook, ::testing::ValuesIn(cases()), [](const ::testing::TestParamInfo<Case>& p) {
  return std::string(p.param.view.name) + "_" + std::to_string(p.param.width);
});

}  // namespace
