#include "platform/render/models.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/math_functions.h"

namespace vantor {

namespace {

const Vec3 kSkin{0.86f, 0.67f, 0.52f};
const Vec3 kGunMetal{0.2f, 0.2f, 0.22f};
const Vec3 kBlack{0.1f, 0.1f, 0.11f};
const Vec3 kWood{0.43f, 0.26f, 0.13f};
const Vec3 kBoots{0.12f, 0.1f, 0.08f};
const Vec3 kFlash{1.0f, 0.72f, 0.28f};
const Vec3 kShade{0.45f, 0.45f, 0.47f};

// A soft dark patch on the ground under a thing, `rx` by `rz` across.
void shadow(PartSink& out, const MeshLibrary& m, Vec3 at, float rx, float rz) {
  if (!out.blobShadows) return;
  out.part(m.shadow(), Affine::translate(at + Vec3{0, 0.015f, 0}) * Affine::scale({rx, 1, rz}), kShade, Surface::Shadow);
}

Affine boxAt(Vec3 centre, Vec3 size) { return Affine::translate(centre) * Affine::scale(size); }
Vec3 tinted(Vec3 c, Vec3 tint) { return scale(c, tint); }
Quat pitch(float degrees) { return Quat::angleAxis(degrees, Vec3::right()); }

// A two-part limb from `root` to `end`, bent at `joint`.
void limb(PartSink& out, MeshId box, Vec3 root, Vec3 joint, Vec3 end, float thickness, Vec3 upper, Vec3 lower,
          const Affine& space) {
  out.part(box, space * Affine::between(root, joint, {thickness, thickness, 1}), upper);
  out.part(box, space * Affine::between(joint, end, {thickness * 0.9f, thickness * 0.9f, 1}), lower);
}

// The rifle a soldier carries, in a frame with its butt at the origin and its barrel along +Z.
void soldierRifle(PartSink& out, const MeshLibrary& m, const Affine& rifle, bool flash, Detail detail) {
  out.part(m.box(), rifle * boxAt({0, 0, 0.36f}, {0.05f, 0.085f, 0.72f}), kGunMetal);
  if (detail == Detail::Far) return;
  out.part(m.box(), rifle * boxAt({0, 0.005f, 0.86f}, {0.022f, 0.022f, 0.28f}), kBlack);
  out.part(m.box(), rifle * Affine::translate({0, -0.1f, 0.42f}) * Affine::rotate(pitch(-12)) * Affine::scale({0.035f, 0.15f, 0.06f}),
           kBlack);
  if (flash) out.part(m.flash(), rifle * Affine::translate({0, 0.005f, 1.0f}) * Affine::scale({0.14f, 0.14f, 0.3f}), kFlash, Surface::Glow);
}

}  // namespace

Vec3 uniformForFaction(int faction) {
  switch (faction) {
    case 1: return {0.22f, 0.32f, 0.54f};   // the player's side: blue-grey
    case 3: return {0.56f, 0.21f, 0.14f};   // the third side: rust red
    default: return {0.37f, 0.44f, 0.19f};  // the enemy: olive drab
  }
}

Vec3 addSoldier(PartSink& out, const MeshLibrary& m, const SoldierLook& look) {
  const Vec3 u = look.uniform, trousers = u * 0.78f, vest = u * 0.66f, helmet = u * 0.72f;
  const bool near = look.detail == Detail::Near;
  const bool dead = look.dead;
  const float fall = dead ? std::min(1.0f, std::max(0.0f, look.fallen)) : 0;
  const float eased = fall * fall;  // falls slowly at first, then hits the ground
  const float walk = std::clamp(look.walk, 0.0f, 1.0f), run = std::clamp(look.run, 0.0f, 1.0f);
  const float crouch = std::clamp(look.crouch, 0.0f, 1.0f), aim = std::clamp(look.aim, 0.0f, 1.0f);
  const float flinch = std::clamp(look.flinch, 0.0f, 1.0f);
  // The whole body turns about the feet when it falls on its back, and lies a little above the ground.
  const Affine body = Affine::translate({0, 0.12f * eased, 0}) * Affine::rotate(pitch(-88 * eased));
  if (near) shadow(out, m, {0, 0, -0.8f * eased}, 0.42f + 0.1f * eased, 0.42f + 0.65f * eased);

  // Legs: thigh and shin angles from the vertical (forward positive), the stride's by how much it walks or runs.
  const float stride = 1 - crouch;
  const float swing = (24 * walk + 40 * run) * stride, bend = (28 * walk + 65 * run) * stride;
  const float lean = (4 * walk + 14 * run) * (1 - 0.7f * aim), bob = (0.025f * walk + 0.05f * run) * stride;
  const float phase = 2 * kPi * look.cycle;
  const float hipY = 0.92f + (0.52f - 0.92f) * crouch + bob * std::fabs(math::sin(phase));

  for (int side : {1, -1}) {
    const float x = 0.11f * static_cast<float>(side);
    Vec3 hip{x, hipY, 0};
    float s = math::sin(phase) * static_cast<float>(side);
    float thigh = swing * s * kDeg2Rad;
    float shin = thigh - bend * std::max(0.0f, -math::cos(phase) * static_cast<float>(side)) * kDeg2Rad;
    Vec3 knee = hip + Vec3{0, -math::cos(thigh), math::sin(thigh)} * 0.42f;
    Vec3 ankle = knee + Vec3{0, -math::cos(shin), math::sin(shin)} * 0.41f;
    if (crouch > 0) {
      // Kneeling: the right knee on the ground, the left foot planted ahead.
      const Vec3 kneel = side > 0 ? Vec3{x, 0.1f, 0.1f} : Vec3{x, 0.5f, 0.4f};
      const Vec3 foot = side > 0 ? Vec3{x, 0.09f, -0.32f} : Vec3{x, 0.09f, 0.36f};
      knee = lerp(knee, kneel, crouch);
      ankle = lerp(ankle, foot, crouch);
    }
    if (near) {
      limb(out, m.box(), hip, knee, ankle, 0.15f, trousers, trousers, body);
      out.part(m.box(), body * boxAt(ankle + Vec3{0, -0.03f, 0.05f}, {0.13f, 0.1f, 0.27f}), kBoots);
    } else {
      out.part(m.box(), body * Affine::between(hip, ankle, {0.16f, 0.16f, 1}), trousers);
    }
  }

  // Above the hips everything hangs off the spine: it leans into a run, turns
  // toward what it aims at, and a hit jolts it back.
  const float turn = std::clamp(look.aimTurn, -60.0f, 60.0f) * aim;
  const Affine spine = body * Affine::translate({0, hipY, -0.04f * flinch}) *
                       Affine::rotate(Quat::angleAxis(turn, Vec3::up()) * pitch(lean - 16 * flinch) *
                                      Quat::angleAxis(7 * flinch, Vec3::forward()));
  out.part(m.box(), spine * boxAt({0, 0.29f, 0}, {0.42f, 0.58f, 0.24f}), u);
  if (near) {
    out.part(m.box(), spine * boxAt({0, 0.34f, 0.01f}, {0.45f, 0.3f, 0.27f}), vest);
    if (!dead) out.part(m.box(), spine * boxAt({0, 0.34f, -0.19f}, {0.32f, 0.36f, 0.14f}), u * 0.85f);
  }
  // The head looks down the sights when aiming, up or down with the rifle; a hit snaps it back.
  const float aimPitch = std::clamp(look.aimPitch, -50.0f, 50.0f);
  const Affine head = spine * Affine::translate({0, 0.62f, 0}) * Affine::rotate(pitch(aim * (8 - 0.6f * aimPitch) - 20 * flinch));
  // A far head is a few pixels: a box does.
  if (near) out.part(m.sphere(Detail::Near), head * Affine::translate({0, 0.11f, 0.01f}) * Affine::scale(Vec3::one() * 0.115f), kSkin);
  else out.part(m.box(), head * boxAt({0, 0.11f, 0.01f}, Vec3::one() * 0.21f), kSkin);
  if (near) out.part(m.sphere(Detail::Far), head * Affine::translate({0, 0.16f, -0.005f}) * Affine::scale({0.14f, 0.085f, 0.15f}), helmet);

  // The rifle: low ready, across the chest when running, at the shoulder
  // pointing up or down at the target when aiming, blended by the weights.
  Vec3 butt{0.1f, 0.3f, 0.06f}, muzzle{0.03f, 0.18f, 0.8f};
  butt = lerp(butt, Vec3{0.22f, 0.26f, 0.12f}, run * (1 - aim));
  muzzle = lerp(muzzle, Vec3{-0.24f, 0.56f, 0.42f}, run * (1 - aim));
  const Vec3 shoulder{0.14f, 0.5f, 0.02f};
  const float p = aimPitch * kDeg2Rad;
  const Vec3 aimed = shoulder + Vec3{-0.04f, math::sin(p), math::cos(p)} * 0.78f;
  butt = lerp(butt, shoulder, aim);
  muzzle = lerp(muzzle, aimed, aim);
  if (dead) {
    // Dropped beside the body.
    soldierRifle(out, m, Affine::frame({0.5f, 0.03f, 0.2f}, {0.55f, 0.03f, 1.0f}, Vec3::right()), false, look.detail);
    return {0.55f, 0.03f, 1.0f};
  }
  const Affine rifle = spine * Affine::frame(butt, muzzle);
  soldierRifle(out, m, rifle, look.firing, look.detail);
  if (near) {
    Vec3 grip = rifle.point({0, -0.03f, 0.22f}), fore = rifle.point({0, -0.03f, 0.5f});
    Affine world = spine;
    // Arms from the shoulders to the grip and the fore-grip, elbows down and out.
    Vec3 rs = world.point({0.24f, 0.52f, 0}), ls = world.point({-0.24f, 0.52f, 0});
    Vec3 re = (rs + grip) * 0.5f + world.vector({0.09f, -0.12f, -0.04f});
    Vec3 le = (ls + fore) * 0.5f + world.vector({-0.09f, -0.12f, 0});
    limb(out, m.box(), rs, re, grip, 0.1f, u, u, Affine{});
    limb(out, m.box(), ls, le, fore, 0.1f, u, u, Affine{});
  }
  return rifle.point({0, 0.005f, 1.0f});
}

void addHealthKit(PartSink& out, const MeshLibrary& m, Vec3 tint, float spin, float lift) {
  shadow(out, m, {}, 0.4f, 0.32f);
  const Affine kit = Affine::translate({0, lift + 0.17f, 0}) * Affine::rotate(Quat::angleAxis(spin, Vec3::up()));
  const Vec3 white = tinted({0.93f, 0.93f, 0.9f}, tint), red = tinted({0.85f, 0.08f, 0.08f}, tint);
  out.part(m.box(), kit * boxAt({0, 0, 0}, {0.56f, 0.34f, 0.4f}), white);
  // The red cross on the lid and on both long sides.
  out.part(m.box(), kit * boxAt({0, 0.174f, 0}, {0.3f, 0.012f, 0.09f}), red);
  out.part(m.box(), kit * boxAt({0, 0.174f, 0}, {0.09f, 0.012f, 0.3f}), red);
  for (float z : {0.204f, -0.204f}) {
    out.part(m.box(), kit * boxAt({0, 0, z}, {0.22f, 0.07f, 0.012f}), red);
    out.part(m.box(), kit * boxAt({0, 0, z}, {0.07f, 0.22f, 0.012f}), red);
  }
  // The handle and the lid's seam.
  out.part(m.box(), kit * boxAt({0, 0.23f, 0}, {0.2f, 0.035f, 0.05f}), kGunMetal);
  for (float x : {-0.09f, 0.09f}) out.part(m.box(), kit * boxAt({x, 0.195f, 0}, {0.03f, 0.05f, 0.04f}), kGunMetal);
  out.part(m.box(), kit * boxAt({0, 0.09f, 0}, {0.57f, 0.015f, 0.41f}), tinted({0.7f, 0.7f, 0.68f}, tint));
}

void addTree(PartSink& out, const MeshLibrary& m, float trunkWidth, float height, Vec3 tint) {
  // The trunk is the collider; the crown spreads over its top, where a soldier's head is well below it.
  const float w = std::max(trunkWidth, 0.1f), h = std::max(height, 0.5f);
  const float crown = std::max(w * 3.2f, h * 0.32f), deep = std::max(h * 0.22f, 0.6f);
  shadow(out, m, {}, crown * 0.9f, crown * 0.9f);
  out.part(m.cylinder(), Affine::translate({0, h * 0.5f, 0}) * Affine::scale({w * 0.42f, h, w * 0.42f}),
           tinted({0.38f, 0.27f, 0.17f}, tint));
  // Three overlapping clumps of leaves in three greens.
  const Vec3 leaves[3] = {{0.16f, 0.36f, 0.14f}, {0.2f, 0.42f, 0.16f}, {0.24f, 0.48f, 0.19f}};
  const Vec3 at[3] = {{0, 0.98f, 0}, {0.32f, 1.1f, 0.2f}, {-0.25f, 1.16f, -0.22f}};
  const float size[3] = {1, 0.72f, 0.62f};
  for (int i = 0; i < 3; ++i)
    out.part(m.sphere(Detail::Far),
             Affine::translate({at[i].x * crown, at[i].y * h, at[i].z * crown}) *
                 Affine::scale(Vec3{crown, deep, crown} * size[i]),
             tinted(leaves[i], tint));
}

void addRock(PartSink& out, const MeshLibrary& m, Vec3 tint) {
  out.part(m.rock(), Affine::scale(Vec3::one() * 0.5f), tinted({0.52f, 0.5f, 0.47f}, tint));
  shadow(out, m, {0, -0.5f, 0}, 0.62f, 0.62f);
}

void addCrate(PartSink& out, const MeshLibrary& m, Vec3 tint) {
  const Vec3 wood = tinted({0.56f, 0.4f, 0.22f}, tint), frame = tinted({0.4f, 0.27f, 0.13f}, tint);
  out.part(m.box(), Affine::scale(Vec3::one() * 0.96f), wood);
  // The frame: an edge bar along every edge, a little proud of the faces.
  const float e = 0.09f;
  for (int axis = 0; axis < 3; ++axis)
    for (float a : {-0.5f + e / 2, 0.5f - e / 2})
      for (float b : {-0.5f + e / 2, 0.5f - e / 2}) {
        Vec3 centre = axis == 0 ? Vec3{0, a, b} : axis == 1 ? Vec3{a, 0, b} : Vec3{a, b, 0};
        Vec3 size = axis == 0 ? Vec3{1, e, e} : axis == 1 ? Vec3{e, 1, e} : Vec3{e, e, 1};
        out.part(m.box(), boxAt(centre, size), frame);
      }
}

void addLightFixture(PartSink& out, const MeshLibrary& m, std::string_view fixture, Vec3 colour, float time) {
  const Vec3 lit = Vec3{0.55f, 0.55f, 0.55f} + colour * 0.45f;
  if (fixture == "strip") {
    // A tube in a shallow metal housing, hung just under the ceiling.
    out.part(m.box(), boxAt({0, 0.05f, 0}, {1.3f, 0.06f, 0.22f}), {0.32f, 0.33f, 0.34f});
    out.part(m.box(), boxAt({0, 0, 0}, {1.2f, 0.05f, 0.09f}), lit, Surface::Lamp);
    out.part(m.box(), boxAt({0, -0.005f, 0}, {1.5f, 0.12f, 0.4f}), colour * 0.08f, Surface::Glow);
  } else if (fixture == "torch") {
    // A wooden handle in an iron bracket, leaning out of the wall, its flame on top.
    const Affine handle = Affine::rotate(pitch(-30));
    out.part(m.box(), boxAt({0, -0.05f, -0.06f}, {0.07f, 0.2f, 0.04f}), {0.16f, 0.15f, 0.14f});
    out.part(m.box(), handle * boxAt({0, -0.1f, 0}, {0.05f, 0.4f, 0.05f}), kWood);
    out.part(m.box(), handle * boxAt({0, 0.1f, 0}, {0.09f, 0.06f, 0.09f}), {0.2f, 0.18f, 0.16f});
    const Vec3 top = handle.point({0, 0.14f, 0});
    const float lick = 1 + 0.18f * math::sin(time * 11.0f) + 0.1f * math::sin(time * 27.0f);
    const Affine flame = Affine::translate(top) * Affine::rotate(Quat::angleAxis(std::fmod(time * 140.0f, 360.0f), Vec3::up()));
    out.part(m.cone(), flame * Affine::scale({0.06f, 0.2f * lick, 0.06f}), {1.0f, 0.78f, 0.35f}, Surface::Lamp);
    out.part(m.flash(), flame * Affine::rotate(pitch(-90)) * Affine::scale({0.35f, 0.35f, 0.32f * lick}), colour * 0.55f, Surface::Glow);
    out.part(m.sphere(Detail::Far), flame * Affine::translate({0, 0.08f, 0}) * Affine::scale(Vec3::one() * 0.22f), colour * 0.12f, Surface::Glow);
  } else if (fixture == "bulb") {
    // A bulb under a conical shade, hung on a long cord.
    out.part(m.box(), boxAt({0, 1.4f, 0}, {0.02f, 2.6f, 0.02f}), kBlack);
    out.part(m.cone(), Affine::translate({0, 0.02f, 0}) * Affine::scale({0.3f, 0.16f, 0.3f}), {0.3f, 0.34f, 0.3f});
    out.part(m.sphere(Detail::Far), Affine::scale(Vec3::one() * 0.08f), lit, Surface::Lamp);
    out.part(m.sphere(Detail::Far), Affine::scale(Vec3::one() * 0.25f), colour * 0.12f, Surface::Glow);
  }
}

HeldKind heldKindFor(int index, bool melee) {
  if (melee) return HeldKind::Knife;
  switch (index) {
    case 1: return HeldKind::Shotgun;
    case 2: return HeldKind::Rifle;
    case 3: return HeldKind::Carbine;
    case 4: return HeldKind::Sniper;
    default: return HeldKind::Pistol;
  }
}

bool heldKindNamed(std::string_view name, HeldKind& kind) {
  constexpr std::pair<std::string_view, HeldKind> kNames[] = {
      {"pistol", HeldKind::Pistol}, {"shotgun", HeldKind::Shotgun}, {"rifle", HeldKind::Rifle},
      {"carbine", HeldKind::Carbine}, {"sniper", HeldKind::Sniper}, {"knife", HeldKind::Knife}};
  for (const auto& [n, k] : kNames)
    if (n == name) {
      kind = k;
      return true;
    }
  return false;
}

namespace {

const Vec3 kSteel{0.55f, 0.56f, 0.58f};
const Vec3 kPolymer{0.16f, 0.16f, 0.15f};
const Vec3 kDarkWood{0.32f, 0.19f, 0.1f};

// A trigger and its guard under a receiver whose underside is at `y`, the trigger at `z`.
void trigger(PartSink& out, const MeshLibrary& m, float y, float z) {
  out.part(m.box(), boxAt({0, y - 0.026f, z + 0.005f}, {0.008f, 0.006f, 0.06f}), kBlack);
  out.part(m.box(), boxAt({0, y - 0.013f, z + 0.033f}, {0.008f, 0.026f, 0.006f}), kBlack);
  out.part(m.box(), Affine::translate({0, y - 0.008f, z}) * Affine::rotate(pitch(12)) * Affine::scale({0.005f, 0.018f, 0.005f}), kSteel);
}

// A cylinder of radius `r` from z0 to z1 along the weapon, its axis at height y.
void tube(PartSink& out, const MeshLibrary& m, float y, float z0, float z1, float r, Vec3 colour) {
  out.part(m.cylinder(), Affine::translate({0, y, (z0 + z1) / 2}) * Affine::rotate(pitch(90)) * Affine::scale({r, z1 - z0, r}), colour);
}

// The magazine, its top at (y, z), leaving its well by `out` (0 in, 1 well below) while reloading.
Affine magazineAt(float y, float z, float outBy) { return Affine::translate({0, y - 0.18f * outBy, z - 0.05f * outBy}); }

}  // namespace

Vec3 addWeaponModel(PartSink& out, const MeshLibrary& m, HeldKind kind, float magazineOut) {
  switch (kind) {
    case HeldKind::Pistol: {
      out.part(m.box(), boxAt({0, 0.046f, 0.055f}, {0.03f, 0.032f, 0.19f}), kGunMetal);  // the slide
      for (int i = 0; i < 4; ++i) out.part(m.box(), boxAt({0, 0.046f, -0.03f + 0.009f * static_cast<float>(i)}, {0.032f, 0.026f, 0.003f}), kBlack);
      out.part(m.box(), boxAt({0, 0.021f, 0.05f}, {0.027f, 0.02f, 0.15f}), kPolymer);   // the frame
      out.part(m.box(), boxAt({0, 0.046f, 0.151f}, {0.013f, 0.013f, 0.004f}), {0.03f, 0.03f, 0.03f});
      out.part(m.box(), Affine::translate({0, -0.02f, -0.004f}) * Affine::rotate(pitch(-14)) * Affine::scale({0.028f, 0.1f, 0.044f}), kPolymer);
      out.part(m.box(), magazineAt(-0.07f, -0.014f, magazineOut) * Affine::rotate(pitch(-14)) * Affine::scale({0.022f, 0.012f, 0.036f}), kBlack);
      trigger(out, m, 0.012f, 0.03f);
      out.part(m.box(), boxAt({0, 0.066f, -0.028f}, {0.022f, 0.009f, 0.008f}), kBlack);  // the sights
      out.part(m.box(), boxAt({0, 0.066f, 0.14f}, {0.005f, 0.009f, 0.006f}), kBlack);
      return {0, 0.046f, 0.155f};
    }
    case HeldKind::Shotgun: {
      out.part(m.box(), boxAt({0, 0.035f, 0.07f}, {0.05f, 0.07f, 0.24f}), kGunMetal);
      out.part(m.box(), boxAt({0.0255f, 0.045f, 0.09f}, {0.002f, 0.022f, 0.06f}), kBlack);  // the ejection port
      tube(out, m, 0.058f, 0.19f, 0.66f, 0.014f, kBlack);                                   // the barrel
      tube(out, m, 0.024f, 0.19f, 0.6f, 0.013f, kGunMetal);                                 // the magazine tube
      out.part(m.box(), boxAt({0, 0.073f, 0.645f}, {0.008f, 0.008f, 0.008f}), kSteel);      // the bead
      out.part(m.box(), boxAt({0, 0.022f, 0.37f}, {0.05f, 0.046f, 0.16f}), kWood);          // the pump
      for (float z : {0.32f, 0.35f, 0.38f, 0.41f}) out.part(m.box(), boxAt({0, 0.022f, z}, {0.052f, 0.048f, 0.006f}), kDarkWood);
      out.part(m.box(), Affine::translate({0, -0.03f, -0.02f}) * Affine::rotate(pitch(-28)) * Affine::scale({0.036f, 0.075f, 0.05f}), kWood);
      out.part(m.box(), Affine::translate({0, -0.012f, -0.18f}) * Affine::rotate(pitch(8)) * Affine::scale({0.045f, 0.078f, 0.26f}), kWood);
      out.part(m.box(), Affine::translate({0, -0.03f, -0.31f}) * Affine::rotate(pitch(8)) * Affine::scale({0.047f, 0.085f, 0.014f}), kBlack);
      trigger(out, m, 0.0f, 0.04f);
      return {0, 0.058f, 0.67f};
    }
    case HeldKind::Rifle: {
      out.part(m.box(), boxAt({0, 0.035f, 0.1f}, {0.05f, 0.068f, 0.34f}), kGunMetal);      // the receiver and its cover
      out.part(m.box(), boxAt({0, 0.072f, 0.08f}, {0.042f, 0.012f, 0.28f}), Vec3{0.26f, 0.26f, 0.28f});
      out.part(m.box(), boxAt({0.026f, 0.05f, 0.1f}, {0.004f, 0.006f, 0.07f}), kSteel);     // the charging handle
      out.part(m.box(), boxAt({0, 0.028f, 0.36f}, {0.056f, 0.052f, 0.18f}), kWood);        // the handguard, under the gas tube
      out.part(m.box(), boxAt({0, 0.066f, 0.35f}, {0.034f, 0.026f, 0.16f}), kDarkWood);
      out.part(m.box(), boxAt({0, 0.082f, 0.2f}, {0.03f, 0.014f, 0.03f}), kBlack);         // the rear sight
      tube(out, m, 0.046f, 0.45f, 0.66f, 0.01f, kBlack);                                   // the barrel
      out.part(m.box(), boxAt({0, 0.046f, 0.6f}, {0.026f, 0.026f, 0.02f}), kBlack);        // the front sight on its ring
      out.part(m.box(), boxAt({0, 0.07f, 0.6f}, {0.008f, 0.03f, 0.01f}), kBlack);
      out.part(m.box(), boxAt({0, 0.046f, 0.67f}, {0.024f, 0.024f, 0.03f}), kGunMetal);    // the muzzle brake
      // The curved magazine in two pieces, bending forward.
      const Affine mag = magazineAt(0.0f, 0.16f, magazineOut);
      out.part(m.box(), mag * Affine::translate({0, -0.045f, 0.01f}) * Affine::rotate(pitch(-10)) * Affine::scale({0.03f, 0.1f, 0.066f}), kGunMetal);
      out.part(m.box(), mag * Affine::translate({0, -0.125f, 0.04f}) * Affine::rotate(pitch(-30)) * Affine::scale({0.03f, 0.08f, 0.06f}), kGunMetal);
      out.part(m.box(), Affine::translate({0, -0.035f, -0.01f}) * Affine::rotate(pitch(-18)) * Affine::scale({0.032f, 0.09f, 0.045f}), kDarkWood);
      out.part(m.box(), Affine::translate({0, 0.005f, -0.2f}) * Affine::rotate(pitch(7)) * Affine::scale({0.045f, 0.075f, 0.26f}), kWood);
      out.part(m.box(), Affine::translate({0, -0.012f, -0.33f}) * Affine::rotate(pitch(7)) * Affine::scale({0.048f, 0.086f, 0.014f}), kBlack);
      trigger(out, m, 0.002f, 0.05f);
      return {0, 0.046f, 0.685f};
    }
    case HeldKind::Carbine: {
      out.part(m.box(), boxAt({0, 0.042f, 0.1f}, {0.045f, 0.05f, 0.3f}), kPolymer);       // upper and lower receivers
      out.part(m.box(), boxAt({0, 0.006f, 0.08f}, {0.04f, 0.03f, 0.2f}), kPolymer);
      out.part(m.box(), boxAt({0, 0.073f, 0.13f}, {0.024f, 0.012f, 0.32f}), kBlack);       // the rail
      for (int i = 0; i < 8; ++i) out.part(m.box(), boxAt({0, 0.08f, 0.0f + 0.04f * static_cast<float>(i)}, {0.026f, 0.004f, 0.012f}), kBlack);
      out.part(m.box(), boxAt({0, 0.092f, -0.01f}, {0.018f, 0.026f, 0.03f}), kBlack);      // the rear sight
      out.part(m.box(), boxAt({0, 0.04f, 0.33f}, {0.052f, 0.052f, 0.18f}), Vec3{0.2f, 0.2f, 0.19f});
      for (float z : {0.27f, 0.31f, 0.35f, 0.39f}) out.part(m.box(), boxAt({0, 0.04f, z}, {0.054f, 0.054f, 0.01f}), kBlack);
      tube(out, m, 0.04f, 0.42f, 0.57f, 0.009f, kBlack);
      out.part(m.box(), boxAt({0, 0.074f, 0.43f}, {0.012f, 0.05f, 0.016f}), kBlack);      // the front sight
      out.part(m.box(), boxAt({0, 0.04f, 0.585f}, {0.022f, 0.022f, 0.03f}), kBlack);
      out.part(m.box(), magazineAt(-0.01f, 0.16f, magazineOut) * Affine::translate({0, -0.06f, 0}) * Affine::rotate(pitch(-6)) * Affine::scale({0.028f, 0.12f, 0.056f}), kGunMetal);
      out.part(m.box(), Affine::translate({0, -0.035f, -0.01f}) * Affine::rotate(pitch(-18)) * Affine::scale({0.03f, 0.085f, 0.042f}), kBlack);
      tube(out, m, 0.035f, -0.2f, -0.05f, 0.013f, kBlack);                                   // the stock's tube
      out.part(m.box(), boxAt({0, 0.012f, -0.22f}, {0.04f, 0.075f, 0.12f}), kPolymer);
      trigger(out, m, -0.009f, 0.05f);
      return {0, 0.04f, 0.6f};
    }
    case HeldKind::Sniper: {
      out.part(m.box(), boxAt({0, 0.03f, 0.1f}, {0.05f, 0.06f, 0.3f}), kGunMetal);
      tube(out, m, 0.04f, 0.25f, 0.87f, 0.011f, kBlack);                                   // the long barrel
      out.part(m.box(), boxAt({0, 0.04f, 0.885f}, {0.03f, 0.03f, 0.05f}), kGunMetal);      // the muzzle brake
      out.part(m.box(), boxAt({0, 0.004f, 0.33f}, {0.056f, 0.05f, 0.34f}), kWood);         // the fore-end
      out.part(m.box(), Affine::translate({0, -0.035f, -0.01f}) * Affine::rotate(pitch(-20)) * Affine::scale({0.034f, 0.085f, 0.046f}), kWood);
      out.part(m.box(), Affine::translate({0, -0.005f, -0.2f}) * Affine::rotate(pitch(5)) * Affine::scale({0.046f, 0.082f, 0.3f}), kWood);
      out.part(m.box(), boxAt({0, 0.045f, -0.17f}, {0.04f, 0.02f, 0.16f}), kDarkWood);     // the cheek rest
      out.part(m.box(), boxAt({0, -0.02f, -0.34f}, {0.048f, 0.09f, 0.014f}), kBlack);
      out.part(m.box(), boxAt({0.045f, 0.04f, 0.0f}, {0.04f, 0.01f, 0.01f}), kSteel);      // the bolt handle and its knob
      out.part(m.sphere(Detail::Far), Affine::translate({0.066f, 0.04f, 0.0f}) * Affine::scale(Vec3::one() * 0.012f), kSteel);
      out.part(m.box(), magazineAt(0.0f, 0.12f, magazineOut) * boxAt({0, -0.02f, 0}, {0.03f, 0.05f, 0.07f}), kBlack);
      trigger(out, m, 0.0f, 0.05f);
      // The scope sits on the receiver in two rings: its tube, the objective's bell ahead, the eyepiece behind.
      const float axis = 0.105f;
      for (float z : {0.02f, 0.18f}) out.part(m.box(), boxAt({0, 0.079f, z}, {0.032f, 0.038f, 0.022f}), kBlack);
      tube(out, m, axis, -0.05f, 0.26f, 0.021f, kPolymer);
      tube(out, m, axis, 0.26f, 0.34f, 0.032f, kPolymer);
      tube(out, m, axis, -0.11f, -0.05f, 0.027f, kPolymer);
      out.part(m.box(), boxAt({0, axis, 0.342f}, {0.046f, 0.046f, 0.004f}), {0.12f, 0.22f, 0.36f});  // the lens
      tube(out, m, axis + 0.028f, 0.1f, 0.1f, 0.011f, kPolymer);
      out.part(m.cylinder(), Affine::translate({0, axis + 0.028f, 0.1f}) * Affine::scale({0.011f, 0.02f, 0.011f}), kPolymer);
      return {0, 0.04f, 0.91f};
    }
    case HeldKind::Knife: {
      out.part(m.box(), boxAt({0, 0.0f, 0.02f}, {0.024f, 0.03f, 0.11f}), kBlack);          // the handle, its grooves
      for (float z : {-0.01f, 0.02f, 0.05f}) out.part(m.box(), boxAt({0, 0.0f, z}, {0.026f, 0.032f, 0.006f}), kPolymer);
      out.part(m.box(), boxAt({0, 0.0f, -0.04f}, {0.027f, 0.034f, 0.012f}), kSteel);        // the pommel
      out.part(m.box(), boxAt({0, 0.004f, 0.081f}, {0.03f, 0.062f, 0.01f}), kGunMetal);     // the guard
      out.part(m.box(), boxAt({0, 0.008f, 0.16f}, {0.005f, 0.032f, 0.15f}), Vec3{0.72f, 0.73f, 0.75f});
      out.part(m.box(), boxAt({0, -0.006f, 0.16f}, {0.0056f, 0.005f, 0.15f}), Vec3{0.92f, 0.92f, 0.94f});  // the edge
      out.part(m.box(), Affine::translate({0, 0.008f, 0.235f}) * Affine::rotate(Quat::angleAxis(45, Vec3::right())) *
                            Affine::scale({0.005f, 0.0226f, 0.0226f}), Vec3{0.72f, 0.73f, 0.75f});  // the point
      return {0, 0.008f, 0.25f};
    }
  }
  return {};
}

void addHeldWeapon(PartSink& out, const MeshLibrary& m, HeldKind kind, bool flash, float flashRoll, float reload) {
  const Vec3 sleeve{0.27f, 0.3f, 0.22f};
  // The right hand on the grip, its sleeve running back out of the view.
  out.part(m.box(), boxAt({0, -0.03f, -0.005f}, {0.05f, 0.07f, 0.075f}), kSkin);
  out.part(m.box(), Affine::between({0.01f, -0.06f, -0.03f}, {0.1f, -0.22f, -0.34f}, {0.085f, 0.085f, 1}), sleeve);
  // Mid-reload the magazine is out of its well and the off hand is at it.
  const float magOut = math::sin(std::clamp(reload, 0.0f, 1.0f) * kPi);
  const Vec3 tip = addWeaponModel(out, m, kind, magOut);
  auto leftHand = [&](Vec3 at) {
    out.part(m.box(), boxAt(at, {0.07f, 0.06f, 0.08f}), kSkin);
    out.part(m.box(), Affine::between(at + Vec3{-0.02f, -0.025f, -0.02f}, at + Vec3{-0.2f, -0.2f, -0.3f}, {0.085f, 0.085f, 1}), sleeve);
  };
  const float fore = kind == HeldKind::Shotgun ? 0.37f : kind == HeldKind::Sniper ? 0.33f : 0.36f;
  if (kind != HeldKind::Pistol && kind != HeldKind::Knife)
    leftHand(lerp(Vec3{0, -0.005f, fore}, Vec3{0, -0.16f, 0.12f}, magOut));
  if (flash && kind != HeldKind::Knife)
    out.part(m.flash(),
             Affine::translate(tip) * Affine::rotate(Quat::angleAxis(flashRoll, Vec3::forward())) * Affine::scale({0.12f, 0.12f, 0.3f}),
             kFlash, Surface::Glow);
}

}  // namespace vantor
