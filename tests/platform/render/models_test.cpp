// The weapons as models: each one whole (no part floating free of the rest,
// as a scope once floated over its barrel), and the shop's preview of each
// fitted inside its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/appearance/model_view.h"
#include "platform/render/model_preview.h"
#include "platform/render/models.h"

using namespace vantor;

namespace {

struct Boxes : PartSink {
  const MeshLibrary& meshes;
  std::vector<std::pair<Vec3, Vec3>> parts;
  explicit Boxes(const MeshLibrary& m) : meshes(m) {}
  void part(MeshId id, const Affine& a, Vec3, Surface surface) override {
    if (surface == Surface::Glow) return;
    const Mesh& mesh = meshes[id];
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi = lo * -1;
    for (const MeshVertex& v : mesh.vertices) {
      Vec3 p = a.point({v.x, v.y, v.z});
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    parts.push_back({lo, hi});
  }
};

bool touch(const std::pair<Vec3, Vec3>& a, const std::pair<Vec3, Vec3>& b) {
  constexpr float e = 0.0015f;  // a millimetre and a half
  return a.first.x <= b.second.x + e && b.first.x <= a.second.x + e && a.first.y <= b.second.y + e &&
         b.first.y <= a.second.y + e && a.first.z <= b.second.z + e && b.first.z <= a.second.z + e;
}

const char* const kWeapons[] = {"pistol", "shotgun", "rifle", "carbine", "sniper", "knife"};

TEST(WeaponModels, EachIsOnePieceWithItsMuzzleAhead) {
  MeshLibrary meshes;
  for (const char* name : kWeapons) {
    HeldKind kind;
    ASSERT_TRUE(heldKindNamed(name, kind)) << name;
    Boxes b(meshes);
    const Vec3 muzzle = addWeaponModel(b, meshes, kind);
    ASSERT_GE(b.parts.size(), 8u) << name;  // more than a few slabs
    // Every part reached from the first through parts that touch.
    std::vector<bool> reached(b.parts.size(), false);
    std::function<void(std::size_t)> visit = [&](std::size_t i) {
      reached[i] = true;
      for (std::size_t j = 0; j < b.parts.size(); ++j)
        if (!reached[j] && touch(b.parts[i], b.parts[j])) visit(j);
    };
    visit(0);
    for (std::size_t i = 0; i < b.parts.size(); ++i)
      EXPECT_TRUE(reached[i]) << name << ": part " << i << " floats free, at z " << b.parts[i].first.z;
    float front = -1e9f;
    for (const auto& p : b.parts) front = std::max(front, p.second.z);
    EXPECT_NEAR(muzzle.z, front, 0.03f) << name;  // the flash comes out of the front
  }
  HeldKind kind;
  EXPECT_FALSE(heldKindNamed("bazooka", kind));
}

TEST(WeaponModels, TheShopPreviewFitsItsBox) {
  MeshLibrary meshes;
  auto font = FontAtlas::blank();
  const RectArea::Box box{100, 200, 660, 460};
  for (const char* name : kWeapons) {
    UiBatch batch(*font);
    ModelView view;
    view.model = name;
    addModelPreview(meshes, view, box, 1.5f, batch);
    ASSERT_GT(batch.vertices().size(), 60u) << name;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const UiVertex& v : batch.vertices()) {
      EXPECT_GE(v.x, box.x0 - 0.5f);
      EXPECT_LE(v.x, box.x1 + 0.5f);
      EXPECT_GE(v.y, box.y0 - 0.5f);
      EXPECT_LE(v.y, box.y1 + 0.5f);
      x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    // As large as the box lets it be: it fills the box one way.
    EXPECT_GT(std::max((x1 - x0) / (box.x1 - box.x0), (y1 - y0) / (box.y1 - box.y0)), 0.8f) << name;
  }
  UiBatch none(*font);
  ModelView unknown;
  unknown.model = "bazooka";
  addModelPreview(meshes, unknown, box, 0, none);
  EXPECT_TRUE(none.vertices().empty());
}

}  // namespace
