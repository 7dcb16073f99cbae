#include "platform/render/model_preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/appearance/model_view.h"
#include "platform/engine/math_functions.h"
#include "platform/render/models.h"

namespace vantor {

namespace {

struct Face {
  Vec3 a, b, c;  // turned, in the model's units (x right, y up, z away from the viewer)
  Vec3 colour;
};

// Collects the model's solid triangles, turned to face the viewer.
struct Flattener : PartSink {
  const MeshLibrary& meshes;
  Affine turn;
  std::vector<Face> faces;
  Flattener(const MeshLibrary& m, const Affine& t) : meshes(m), turn(t) { blobShadows = false; }
  void part(MeshId id, const Affine& local, Vec3 colour, Surface surface) override {
    if (surface == Surface::Glow || surface == Surface::Shadow) return;
    const Mesh& mesh = meshes[id];
    const Affine a = turn * local;
    const bool mirrored = a.determinant() < 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      auto at = [&](std::size_t k) {
        const MeshVertex& v = mesh.vertices[mesh.indices[i + k]];
        return a.point({v.x, v.y, v.z});
      };
      Face f{at(0), at(1), at(2), colour};
      if (mirrored) std::swap(f.b, f.c);
      faces.push_back(f);
    }
  }
};

}  // namespace

void addModelPreview(const MeshLibrary& meshes, const ModelView& view, const RectArea::Box& box, float time, UiBatch& batch) {
  HeldKind kind;
  if (!heldKindNamed(view.model, kind)) return;
  // Barrel to the right (+Z to +X), the right side toward the viewer, seen a little from above.
  const float yaw = 90 + view.yaw + view.sway * math::sin(time * 0.9f);
  const Affine turn = Affine::rotate(Quat::angleAxis(view.pitch, Vec3::right()) * Quat::angleAxis(yaw, Vec3::up()));
  Flattener flat(meshes, turn);
  addWeaponModel(flat, meshes, kind);
  if (flat.faces.empty()) return;
  Vec3 lo = flat.faces[0].a, hi = lo;
  for (const Face& f : flat.faces)
    for (Vec3 p : {f.a, f.b, f.c}) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
  // Fitted to the box with a margin, centred.
  const float bw = box.x1 - box.x0, bh = box.y1 - box.y0;
  const float k = 0.9f * std::min(bw / std::max(hi.x - lo.x, 1e-4f), bh / std::max(hi.y - lo.y, 1e-4f));
  const Vec2 centre{(box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2};
  const Vec3 middle = (lo + hi) * 0.5f;
  auto screen = [&](Vec3 p) { return Vec2{centre.x + (p.x - middle.x) * k, centre.y + (p.y - middle.y) * k}; };
  // Far faces first; faces turned away are left out.
  std::sort(flat.faces.begin(), flat.faces.end(),
            [](const Face& x, const Face& y) { return x.a.z + x.b.z + x.c.z > y.a.z + y.b.z + y.c.z; });
  const Vec3 toLight = Vec3{-0.35f, 0.75f, -0.55f}.normalized();
  for (const Face& f : flat.faces) {
    Vec3 n = cross(f.b - f.a, f.c - f.a);
    if (n.lengthSquared() < 1e-14f) continue;
    n = n.normalized();
    // The camera looks along +Z, so a face toward it points to -Z; our triangles turn clockwise to the viewer.
    if (n.z > 0) continue;
    // Lit brighter than in the field, with a little haze, so that dark metal reads on a dark card.
    const float shade = 0.6f + 0.85f * std::max(dot(n, toLight), 0.0f) + 0.15f * std::max(-n.z, 0.0f);
    const Vec3 c = f.colour * (shade * 1.2f) + Vec3::one() * 0.07f;
    batch.polygon({screen(f.a), screen(f.b), screen(f.c)}, {std::min(c.x, 1.0f), std::min(c.y, 1.0f), std::min(c.z, 1.0f), 1});
  }
}

}  // namespace vantor
