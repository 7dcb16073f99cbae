// What the desktop draws, hits and plays, checked without a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/camera.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_registry.h"
#include "platform/appearance/minimap_view.h"
#include "platform/render/audio_output.h"
#include "platform/render/hud_overlay.h"
#include "platform/render/input_map.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_layout.h"
#include "platform/ui/ui_system.h"

using namespace vantor;

namespace {

TEST(SceneView, ProjectsWhatTheCameraFacesToTheMiddleAndKeepsRightOnTheRight) {
  CameraView v;
  v.position = {0, 2, -10};
  v.rotation = Quat::lookRotation({0, 0, 1});
  Mat4 vp = viewProjection(v, 16.0f / 9.0f);
  Vec3 ahead = vp.project({0, 2, 0});
  EXPECT_NEAR(ahead.x, 0, 1e-5);
  EXPECT_NEAR(ahead.y, 0, 1e-5);
  EXPECT_GT(ahead.z, -1);
  EXPECT_LT(ahead.z, 1);
  EXPECT_GT(vp.project({1, 2, 0}).x, 0);   // +X is right on screen
  EXPECT_GT(vp.project({0, 3, 0}).y, 0);   // +Y is up
  EXPECT_LT(vp.project({0, 2, 5}).z, vp.project({0, 2, 50}).z);  // farther is deeper
}

struct UiScene {
  Engine e;
  SceneObject& canvas = e.createObject("Canvas");
  UiScene() {
    auto& r = canvas.addComponent<RectArea>();
    r.anchorMinX = r.anchorMinY = 0;
    r.anchorMaxX = r.anchorMaxY = 1;
    r.offsetMinX = r.offsetMinY = r.offsetMaxX = r.offsetMaxY = 0;
  }
  template <class W>
  W& widget(const char* name, RectArea::Box b) {
    auto& o = e.createObject(name, &canvas.transform());
    auto& r = o.addComponent<RectArea>();
    r.anchorMinX = r.anchorMinY = r.anchorMaxX = r.anchorMaxY = 0;
    r.offsetMinX = b.x0, r.offsetMinY = b.y0, r.offsetMaxX = b.x1, r.offsetMaxY = b.y1;
    return o.addComponent<W>();
  }
};

TEST(UiLayout, ImagesHonourTheirFillAndHiddenOnesAreLeftOut) {
  UiScene s;
  auto& bar = s.widget<Image>("Bar", {100, 100, 300, 120});
  bar.fillAmount = 0.25f;
  SceneObject& hidden = s.widget<Image>("Hidden", {0, 0, 10, 10}).object();
  hidden.setActive(false);
  auto font = FontAtlas::blank();
  UiBatch batch(*font);
  SceneUi ui;
  ui.add(s.e, batch);
  ASSERT_EQ(batch.vertices().size(), 6u);
  float maxX = 0;
  for (auto& v : batch.vertices()) maxX = std::max(maxX, v.x);
  EXPECT_FLOAT_EQ(maxX, 150);
  // Out-of-range and NaN fills draw a whole bar or none, never past its box.
  for (float fill : {2.0f, -1.0f, std::nanf("")}) {
    bar.fillAmount = fill;
    UiBatch b(*font);
    ui.add(s.e, b);
    for (auto& v : b.vertices()) EXPECT_LE(v.x, 300);
  }
  // Shown again, it is drawn again (the widgets found are looked for anew after a change).
  bar.fillAmount = 1;
  hidden.setActive(true);
  UiBatch again(*font);
  ui.add(s.e, again);
  EXPECT_EQ(again.vertices().size(), 12u);
}

TEST(HudOverlay, CrosshairHitMarkerAndHurtFlash) {
  auto font = FontAtlas::blank();
  const Canvas canvas = Canvas::forScreen({1280, 720});
  auto drawn = [&](HudState h) {
    UiBatch b(*font);
    addHudOverlay(h, canvas, b);
    return b.vertices();
  };
  EXPECT_TRUE(drawn({}).empty());  // nothing to show
  HudState aiming;
  aiming.crosshair = true;
  auto cross = drawn(aiming);
  ASSERT_FALSE(cross.empty());
  for (const UiVertex& v : cross) EXPECT_LT(std::abs(v.x - 640) + std::abs(v.y - 360), 40);  // round the middle
  aiming.spread = 1;  // right after a shot it opens
  float open = 0, closed = 0;
  for (const UiVertex& v : drawn(aiming)) open = std::max(open, std::abs(v.x - 640));
  for (const UiVertex& v : cross) closed = std::max(closed, std::abs(v.x - 640));
  EXPECT_GT(open, closed + 5);
  HudState hit;
  hit.hitMarker = 1;
  EXPECT_FALSE(drawn(hit).empty());
  HudState hurt;
  hurt.hurt = 1;
  auto red = drawn(hurt);
  ASSERT_FALSE(red.empty());
  EXPECT_TRUE(std::any_of(red.begin(), red.end(), [](const UiVertex& v) { return v.r > 0.7f && v.g < 0.1f && v.a > 0.4f; }));
}

TEST(HudOverlay, TheMinimapShowsNearbyNpcsAroundThePlayersView) {
  Engine e;
  SceneObject& cam = e.createObject("Player");
  cam.setTag(kMainCameraTag);
  cam.addComponent<Camera>();
  auto& registry = e.createObject(NPCRegistry::kObjectName).addComponent<NPCRegistry>();
  auto npc = [&](Vec3 at, int faction) {
    auto& agent = e.createObject("Npc").addComponent<NPCAgent>();
    agent.transform().setPosition(at);
    agent.factionNum = faction;
    registry.Register(agent);
  };
  npc({0, 0, 10}, 2);    // ahead: hostile
  npc({10, 0, 0}, 1);    // to the right: friendly
  npc({0, 0, -200}, 2);  // far away: not on the map
  MinimapView map;
  map.range = 20;
  map.showObstacles = false;
  auto font = FontAtlas::blank();
  auto dotsAt = [&](Vec2 at) {  // the colour of what is drawn there, last on top
    UiBatch b(*font);
    addMinimap(e, map, {0, 0, 100, 100}, b);
    Colour found{0, 0, 0, 0};
    for (std::size_t i = 0; i + 2 < b.vertices().size(); i += 3) {
      const UiVertex& v = b.vertices()[i];
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (std::size_t k = i; k < i + 3; ++k) {
        x0 = std::min(x0, b.vertices()[k].x), x1 = std::max(x1, b.vertices()[k].x);
        y0 = std::min(y0, b.vertices()[k].y), y1 = std::max(y1, b.vertices()[k].y);
      }
      if (x1 - x0 < 12 && y1 - y0 < 12 && at.x >= x0 && at.x <= x1 && at.y >= y0 && at.y <= y1) found = {v.r, v.g, v.b, v.a};
    }
    return found;
  };
  // 50 pixels from the middle to the edge for 20 units: 2.5 pixels a unit, the view up.
  EXPECT_GT(dotsAt({50, 75}).r, 0.9f);
  EXPECT_GT(dotsAt({75, 50}).g, 0.9f);
  cam.transform().setRotation(Quat::angleAxis(90, Vec3::up()));  // facing +X: the friend is ahead
  EXPECT_GT(dotsAt({50, 75}).g, 0.9f);
  EXPECT_GT(dotsAt({25, 50}).r, 0.9f);  // and the enemy on the left
}

TEST(UiLayout, TheLayoutIsDrawnWhereTheUiStepHitsIt) {
  UiScene s;
  s.widget<Image>("Corner", {1180, 620, 1280, 720});  // the top right corner of the reference screen
  auto* r = s.e.find("Canvas/Corner")->getComponent<RectArea>();
  r->anchorMinX = r->anchorMaxX = r->anchorMinY = r->anchorMaxY = 1;
  r->offsetMinX = r->offsetMinY = -100;
  r->offsetMaxX = r->offsetMaxY = 0;
  Input::of(s.e).setScreenSize({1560, 720});  // a wider phone: it stays in the corner
  auto font = FontAtlas::blank();
  UiBatch batch(*font);
  SceneUi().add(s.e, batch);
  ASSERT_EQ(batch.vertices().size(), 6u);
  float minX = 1e9f, maxX = 0;
  for (auto& v : batch.vertices()) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
  EXPECT_FLOAT_EQ(minX, 1460);
  EXPECT_FLOAT_EQ(maxX, 1560);
  EXPECT_EQ(UiSystem::of(s.e).hitAt({1500, 700}).rect, r);
}

TEST(UiLayout, AnAdPlaceholdersTextStaysInsideItsBox) {
  std::string error;
  auto font = FontAtlas::load(FontAtlas::defaultFontPath(), error);
  if (!font) GTEST_SKIP() << error;
  const std::string unit = "Ad: ca-app-pub-0000000000000000/1000000001";
  const struct {
    const char* what;
    std::string text;
    float w, h, size;
    std::size_t lines;
  } cases[] = {
      {"a banner strip: one line at full size", unit, 1280, 50, 24, 1},
      {"the rectangle: broken at the space and the slash", unit, 300, 250, 24, 3},
      {"a small rectangle: smaller too", unit, 120, 60, 24, 3},
      {"a word wider than the box: smaller only", "Advertisement", 60, 200, 24, 1},
      {"an explicit break is kept", "Rewarded video\nAdMob", 1280, 720, 36, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FittedText fit = fitText(*font, c.text, c.size, c.w, c.h);
    EXPECT_EQ(fit.lines.size(), c.lines);
    for (const std::string& line : fit.lines) EXPECT_LE(font->measure(line, fit.size), c.w) << line;
    EXPECT_LE((font->ascent(fit.size) + font->descent(fit.size)) * static_cast<float>(fit.lines.size()), c.h);
    std::string joined;
    for (const std::string& line : fit.lines) joined += line;
    std::string unspaced = c.text;
    std::erase(unspaced, ' ');
    std::erase(unspaced, '\n');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, unspaced);  // nothing lost on the way
  }
  EXPECT_GE(fitText(*font, unit, 24, 300, 250).size, 16);  // still easily read in the rectangle
  EXPECT_FLOAT_EQ(fitText(*font, unit, 24, 1280, 50).size, 24);
}

TEST(FontAtlas, TextOfEverySizeIsDrawnTexelForPixelOnWholePixels) {
  std::string error;
  auto font = FontAtlas::load(FontAtlas::defaultFontPath(), error);
  if (!font) GTEST_SKIP() << error;
  int version = font->version();
  for (float size : {12.0f, 18.0f, 28.0f, 56.0f, 96.0f, 150.0f}) {
    SCOPED_TRACE(size);
    int glyphs = 0;
    font->layout("VANTOR 0/9", 10.3f, 100.6f, size, [&](const FontAtlas::Quad& q) {
      ++glyphs;
      // One texel per pixel: no glyph is stretched from another size's bitmap.
      EXPECT_FLOAT_EQ(q.x1 - q.x0, (q.u1 - q.u0) * static_cast<float>(font->width()));
      EXPECT_FLOAT_EQ(q.y1 - q.y0, (q.v1 - q.v0) * static_cast<float>(font->height()));
      EXPECT_FLOAT_EQ(q.x0, std::round(q.x0));
      EXPECT_FLOAT_EQ(q.y1, std::round(q.y1));
    });
    EXPECT_EQ(glyphs, 9);  // the space draws nothing
    // A capital is about five eighths of the line height (the ascent and descent), rasterised at that size.
    float capital = 0;
    font->layout("H", 0, 0, size, [&](const FontAtlas::Quad& q) { capital = q.y1 - q.y0; });
    EXPECT_NEAR(capital, size * 0.63f, size * 0.04f + 1.5f);
    EXPECT_GT(font->version(), version);  // a new size adds its glyphs
    version = font->version();
    font->measure("again", size);
    EXPECT_EQ(font->version(), version);  // a known one does not
  }
  // Beyond the largest size rasterised, the largest is scaled: drawn, and as wide as it should be.
  EXPECT_NEAR(font->measure("WIDE", 320), 2 * font->measure("WIDE", 160), 1);
  EXPECT_FALSE(FontAtlas::blank()->hasGlyphs());
  EXPECT_FLOAT_EQ(FontAtlas::blank()->measure("text", 20), 0);
}

TEST(InputMap, WindowKeysBecomeTheGamesKeyCodes) {
  struct Case {
    int window, game;
  } cases[] = {{SDLK_w, 'w'},          {'W', 'w'},           {SDLK_SPACE, Key::Space}, {SDLK_ESCAPE, Key::Escape},
               {SDLK_AC_BACK, Key::Escape}, {SDLK_RETURN, Key::Return}, {SDLK_LSHIFT, Key::LeftShift},
               {SDLK_F1, -1},         {SDLK_UP, -1}};
  for (auto c : cases) EXPECT_EQ(gameKeyCode(c.window), c.game) << c.window;
  EXPECT_EQ(gameMouseKey(SDL_BUTTON_LEFT), Key::Mouse0);
  EXPECT_EQ(gameMouseKey(SDL_BUTTON_RIGHT), Key::Mouse1);
  EXPECT_EQ(gameMouseKey(SDL_BUTTON_MIDDLE), Key::Mouse2);

  MoveKeys m;
  m.set(SDLK_LEFT, true);
  EXPECT_EQ(m.horizontal(), -1);
  m.set(SDLK_RIGHT, true);
  EXPECT_EQ(m.horizontal(), 0);
  m.set(SDLK_LEFT, false);
  EXPECT_EQ(m.horizontal(), 1);
  m.set(SDLK_UP, true);
  EXPECT_EQ(m.vertical(), 1);
  EXPECT_FALSE(m.set(SDLK_w, true));  // a key the input component reads itself
  EXPECT_FALSE(m.set(SDLK_q, true));
}

}  // namespace

namespace {

// The sound card path end to end, on SDL's silent "dummy" device: a looping
// source's samples reach the device's buffers.
TEST(AudioOutput, MixesTheSoundingSourcesIntoTheDevice) {
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << SDL_GetError();
  {
    std::string error;
    auto out = AudioOutput::open(error);
    ASSERT_TRUE(out) << error;
    Engine e;
    auto& audio = e.system<AudioSystem>();
    e.createObject("Ears").addComponent<AudioListener>();
    auto tone = std::make_shared<AudioClip>();
    tone->samples.assign(22050, 0.5f);
    auto& source = e.createObject("Hum").addComponent<AudioSource>();
    source.clip = tone;
    source.loop = true;
    source.play();
    for (int i = 0; i < 50 && out->mixedFrames() < 4096; ++i) {
      e.step();
      out->update(audio);
      SDL_Delay(10);
    }
    EXPECT_GE(out->mixedFrames(), 4096u);
    EXPECT_NEAR(out->lastPeak(), 0.5f, 0.01f);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
