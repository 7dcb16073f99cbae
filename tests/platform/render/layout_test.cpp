// What the desktop draws, hits and plays, checked without a window.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/engine/camera.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/audio_output.h"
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

TEST(SceneView, DrawsSolidCollidersAndFollowsTheMainCamera) {
  Engine e;
  auto& wall = e.createObject("Wall").addComponent<BoxCollider>();
  wall.size = {2, 2, 2};
  auto& zone = e.createObject("Zone").addComponent<SphereCollider>();
  zone.isTrigger = true;  // an invisible volume
  auto& off = e.createObject("Off").addComponent<BoxCollider>();
  off.object().setActive(false);
  auto mesh = buildSceneMesh(e);
  EXPECT_EQ(mesh.size(), 36u);  // one box: 12 triangles
  for (auto& p : mesh) EXPECT_NEAR(std::abs(p.x), 1, 1e-4);  // ...not the others
  EXPECT_FALSE(chooseCamera(e, mesh).fromScene);
  // The fixed view sees the scene.
  CameraView fixed = chooseCamera(e, mesh);
  Vec3 centre = viewProjection(fixed, 1.5f).project({0, 0, 0});
  EXPECT_LT(std::abs(centre.x), 1);
  EXPECT_LT(std::abs(centre.y), 1);

  auto& cam = e.createObject("Cam");
  cam.setTag("MainCamera");
  cam.transform().setPosition({3, 4, 5});
  EXPECT_FALSE(chooseCamera(e, mesh).fromScene);  // a tag alone is no camera
  auto& lens = cam.addComponent<Camera>();
  lens.fieldOfView = 45;
  lens.nearClipPlane = 0.5f;
  lens.farClipPlane = 300;
  CameraView v = chooseCamera(e, mesh);
  EXPECT_TRUE(v.fromScene);
  EXPECT_EQ(v.position, (Vec3{3, 4, 5}));
  EXPECT_EQ(v.fovY, 45);
  EXPECT_EQ(v.nearPlane, 0.5f);
  EXPECT_EQ(v.farPlane, 300);
}

// Each kind of shape is made once and drawn for every collider of that kind
// with the collider's own transform.
TEST(SceneView, ShapesAreMadeOncePerKindAndDrawnWithEachObjectsTransform) {
  Engine e;
  for (float w : {1.0f, 2.0f, 4.0f}) {
    auto& box = e.createObject("Box").addComponent<BoxCollider>();
    box.size = {w, 1, 1};
    box.transform().setPosition({10 * w, 0, 0});
  }
  auto soldier = [&](float height, Vec3 at) {
    SceneObject& o = e.createObject("Soldier");
    o.transform().setPosition(at);
    auto& c = o.addComponent<CapsuleCollider>();
    c.radius = 0.3f;
    c.height = height;
    c.center = {0, height / 2, 0};
  };
  soldier(1.8f, {0, 0, 5});
  soldier(1.8f, {2, 0, 5});
  soldier(1.2f, {4, 0, 5});
  SceneDrawList list;
  list.collect(e);
  EXPECT_EQ(list.shapeCount(), 3u);  // a box, and two capsule proportions
  ASSERT_EQ(list.batches().size(), 3u);
  EXPECT_EQ(list.instances().size(), 6u);
  list.collect(e);
  EXPECT_EQ(list.shapeCount(), 3u);  // nothing made again
  // What is drawn is where the colliders are.
  Vec3 lo, hi;
  ASSERT_TRUE(list.bounds(lo, hi));
  EXPECT_NEAR(lo.x, -0.3f, 1e-4f);  // the first soldier
  EXPECT_NEAR(hi.x, 40 + 2, 1e-4f);
  EXPECT_NEAR(hi.y, 1.8f, 1e-4f);
  float tallest = 0;
  for (const SceneVertex& v : list.triangles())
    if (std::abs(v.z - 5) < 0.31f && std::abs(v.x - 4) < 0.31f) tallest = std::max(tallest, v.y);
  EXPECT_NEAR(tallest, 1.2f, 1e-4f);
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
  s.widget<Image>("Hidden", {0, 0, 10, 10}).object().setActive(false);
  auto font = FontAtlas::blank();
  UiBatch batch(*font);
  addSceneUi(s.e, batch);
  ASSERT_EQ(batch.vertices().size(), 6u);
  float maxX = 0;
  for (auto& v : batch.vertices()) maxX = std::max(maxX, v.x);
  EXPECT_FLOAT_EQ(maxX, 150);
  // Out-of-range and NaN fills draw a whole bar or none, never past its box.
  for (float fill : {2.0f, -1.0f, std::nanf("")}) {
    bar.fillAmount = fill;
    UiBatch b(*font);
    addSceneUi(s.e, b);
    for (auto& v : b.vertices()) EXPECT_LE(v.x, 300);
  }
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
  addSceneUi(s.e, batch);
  ASSERT_EQ(batch.vertices().size(), 6u);
  float minX = 1e9f, maxX = 0;
  for (auto& v : batch.vertices()) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
  EXPECT_FLOAT_EQ(minX, 1460);
  EXPECT_FLOAT_EQ(maxX, 1560);
  EXPECT_EQ(UiSystem::of(s.e).hitAt({1500, 700}).rect, r);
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

TEST(AudioOutput, AVoiceKeepsItsOwnCursorAcrossSnapshotsAndStopsWhenGone) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = 100;
  clip->samples.assign(1000, 0.5f);
  Voice v;
  v.id = 7;
  v.clip = clip;
  VoiceTracker t;
  t.adopt({v});
  std::vector<float> out(2 * 50);
  t.mix(out, 100);
  EXPECT_FLOAT_EQ(out[0], 0.5f);
  EXPECT_NEAR(t.voices()[0].cursor, 50, 1e-6);
  t.adopt({v});  // the engine still reports cursor 0 for this play: ours goes on
  EXPECT_NEAR(t.voices()[0].cursor, 50, 1e-6);
  Voice other = v;
  other.id = 8;
  t.adopt({other});  // play 7 ended, 8 starts where the engine says
  ASSERT_EQ(t.voices().size(), 1u);
  EXPECT_EQ(t.voices()[0].id, 8u);
  EXPECT_EQ(t.voices()[0].cursor, 0);
  t.adopt({});
  t.mix(out, 100);
  EXPECT_EQ(out[0], 0);  // silence, not the last buffer again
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
