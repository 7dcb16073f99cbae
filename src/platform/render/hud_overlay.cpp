/*
 * Builds the player's overlay as flat shapes appended to a UiBatch, reading the state it is given
 * and keeping nothing between calls. The crosshair, hit marker and hurt flash are sized in canvas
 * units and multiplied by the canvas scale. The minimap instead projects world positions onto the
 * ground plane and scales them into its box, with one pair of axes shared by obstacles, view cone
 * and NPC markers. Shapes are added back to front, so the order of the calls is the layering.
 */
#include "platform/render/hud_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/camera.h"
#include "platform/appearance/minimap_view.h"
#include "platform/engine/math_functions.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_registry.h"

namespace vantor {

void addHudOverlay(const HudState& hud, const Canvas& canvas, UiBatch& batch) {
  const float k = canvas.scale, w = canvas.width * k, h = canvas.height * k;
  // Hurt: the screen's edges flash red, and stay a little red while the health is low.
  const float edge = std::min(1.0f, 0.45f * hud.hurt + 0.35f * hud.lowHealth);
  // A full hurt alone gives 0.45 and low health at 1 adds 0.35, so the cap matters only for inputs
  // above 1.
  if (edge > 0) {
    // Taken from the shorter side, so the two insets use 56% of it at most and the inner rectangle
    // cannot turn inside out.
    const float inset = std::min(w, h) * 0.28f;
    batch.frame({inset, inset, w - inset, h - inset}, {0, 0, w, h}, {0.8f, 0, 0, 0}, {0.75f, 0.02f, 0.02f, edge});
    if (hud.hurt > 0) batch.rect({0, 0, w, h}, {0.9f, 0.05f, 0.05f, 0.1f * hud.hurt});
  }
  const Vec2 c{w * 0.5f, h * 0.5f};
  if (hud.crosshair) {
    // The gap opens from 5 to 16 units as spread goes from 0 to 1; at scale 2 and spread 0.5 it is
    // 21 pixels.
    const float gap = (5 + 11 * hud.spread) * k, len = 8 * k, thick = 2 * k;
    const Colour white{1, 1, 1, 0.9f}, shadow{0, 0, 0, 0.45f};
    const Vec2 dirs[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // All four shadows go in before any white stroke, so no arm's shadow darkens another arm. Each
    // shadow reaches k past its stroke on every side.
    for (int pass = 0; pass < 2; ++pass)
      for (Vec2 d : dirs) {
        Vec2 from{c.x + d.x * gap, c.y + d.y * gap}, to{c.x + d.x * (gap + len), c.y + d.y * (gap + len)};
        if (pass == 0) {
          batch.line({from.x - d.x * k, from.y - d.y * k}, {to.x + d.x * k, to.y + d.y * k}, thick + 2 * k, shadow);
        } else {
          batch.line(from, to, thick, white);
        }
      }
    batch.rect({c.x - k, c.y - k, c.x + k, c.y + k}, white);
  }
  if (hud.hitMarker > 0) {
    // Four strokes on the diagonals, a moment after each hit.
    const float r0 = 7 * k, r1 = (15 + 3 * hud.hitMarker) * k;
    // The marker's strength is its opacity too: as it falls from 1 to 0 the strokes fade and
    // shrink from 18 to 15 units.
    const Colour mark{1, 1, 1, hud.hitMarker};
    for (Vec2 d : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
      // One over the square root of two makes the diagonals unit length, so r0 and r1 are true
      // distances from the centre.
      const float n = 0.70710678f;
      batch.line({c.x + d.x * n * r0, c.y + d.y * n * r0}, {c.x + d.x * n * r1, c.y + d.y * n * r1}, 2.5f * k, mark);
    }
  }
}

void addMinimap(Engine& engine, const MinimapView& view, const RectArea::Box& box, UiBatch& batch) {
  const Camera* cam = engine.mainCamera();
  // Written as a negated comparison so that a NaN range is refused along with zero and negative
  // ones, before the division by it below.
  if (!cam || !(view.range > 0)) return;
  const Transform& player = cam->transform().root();
  const Vec3 at = player.position();
  Vec3 f = cam->transform().forward();
  f.y = 0;
  // A fixed map keeps world forward at the top. A camera looking straight up or down has no
  // heading on the ground, and takes the same fallback rather than normalizing a near-zero vector.
  if (!view.rotate || f.lengthSquared() < 1e-8f) f = Vec3::forward();
  f = f.normalized();
  const Vec3 r{f.z, 0, -f.x};  // the view's right on the ground
  const Vec2 mid{(box.x0 + box.x1) * 0.5f, (box.y0 + box.y1) * 0.5f};
  const float half = std::min(box.x1 - box.x0, box.y1 - box.y0) * 0.5f;
  // Pixels per world unit: a 200 pixel square box with range 50 gives 2, so a point 10 units ahead
  // lands 20 pixels above the middle.
  const float k = half / view.range;
  auto toMap = [&](Vec3 p) {
    Vec3 d = p - at;
    return Vec2{mid.x + dot(d, r) * k, mid.y + dot(d, f) * k};
  };
  // The corners of a square map lie about 1.41 ranges from its middle, so 1.5 reaches them.
  const float reach = view.range * 1.5f;

  if (view.showObstacles) {
    const Colour wall{0.62f, 0.66f, 0.62f, 0.6f};
    for (Collider* c : engine.system<PhysicsWorld>().colliders()) {
      if (!c->isStatic || c->walkable || c->isTrigger || !c->enabled()) continue;
      const Transform& t = c->transform();
      Vec3 half3{};
      if (c->shape() == ColliderShape::Box) half3 = static_cast<const BoxCollider*>(c)->size * 0.5f;
      else if (c->shape() == ColliderShape::Sphere) half3 = Vec3::one() * std::fabs(static_cast<const SphereCollider*>(c)->radius);
      else if (c->shape() == ColliderShape::Capsule) half3 = Vec3::one() * std::fabs(static_cast<const CapsuleCollider*>(c)->radius);
      else continue;
      Vec3 centre = t.transformPoint(c->center), sc = t.lossyScale();
      // The half diagonal times the largest scale encloses the shape however it is turned, so the
      // distance test errs towards keeping an obstacle.
      float radius = std::max({std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)}) * half3.length();
      if (distance(Vec3{centre.x, 0, centre.z}, Vec3{at.x, 0, at.z}) - radius > reach) continue;
      // Only what stands in the player's way: not tree crowns or ceilings overhead, nor the floor below.
      float halfHeight = std::fabs(sc.y) * half3.y;
      if (centre.y - halfHeight > at.y + 2.2f || centre.y + halfHeight < at.y + 0.3f) continue;
      std::vector<Vec2> corners;
      for (Vec2 s : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}})
        corners.push_back(toMap(t.transformPoint(c->center + Vec3{s.x * half3.x, 0, s.y * half3.z})));
      batch.polygon(corners, wall);
    }
  }
  // The view cone, from the player's marker up the map.
  const float cone = half * 0.55f, spread = math::tan(cam->fieldOfView * 0.5f * kDeg2Rad) * 1.4f;
  const Vec2 apex = mid;
  // Taken from the camera again because f may be world forward: on a fixed map the cone turns, on
  // a rotating one it points straight up.
  Vec3 ahead = cam->transform().forward();
  ahead.y = 0;
  ahead = ahead.lengthSquared() > 1e-8f ? ahead.normalized() : Vec3::forward();
  Vec3 side{ahead.z, 0, -ahead.x};
  auto dir = [&](Vec3 d) { return Vec2{dot(d, r), dot(d, f)}; };
  Vec2 a = dir(ahead), s = dir(side);
  batch.polygon({apex, {apex.x + (a.x - s.x * spread) * cone, apex.y + (a.y - s.y * spread) * cone},
                 {apex.x + (a.x + s.x * spread) * cone, apex.y + (a.y + s.y * spread) * cone}},
                {0.5f, 0.85f, 1, 0.22f});

  if (NPCRegistry* registry = NPCRegistry::find(engine)) {
    const float size = std::max(2.5f, half * 0.045f);
    for (const Ref<NPCAgent>& ref : registry->Npcs) {
      const NPCAgent* npc = ref.get();
      if (!npc) continue;
      Vec3 p = npc->transform().position();
      if (distance(Vec3{p.x, 0, p.z}, Vec3{at.x, 0, at.z}) > reach) continue;
      Vec2 m = toMap(p);
      Colour c = npc->factionNum == 1 ? Colour{0.35f, 0.95f, 0.4f, 1} : Colour{1, 0.25f, 0.2f, 1};
      // A dark square one pixel larger goes underneath as an outline.
      batch.rect({m.x - size - 1, m.y - size - 1, m.x + size + 1, m.y + size + 1}, {0, 0, 0, 0.6f});
      batch.rect({m.x - size, m.y - size, m.x + size, m.y + size}, c);
    }
  }
}

}  // namespace vantor
