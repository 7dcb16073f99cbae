#include "platform/render/models.h"

#include <cmath>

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
    case 1: return {0.24f, 0.32f, 0.46f};   // the player's side: blue-grey
    case 3: return {0.44f, 0.2f, 0.17f};    // the third side: rust red
    default: return {0.36f, 0.4f, 0.23f};   // the enemy: olive drab
  }
}

void addSoldier(PartSink& out, const MeshLibrary& m, const SoldierLook& look) {
  const Vec3 u = look.uniform, trousers = u * 0.78f, vest = u * 0.66f, helmet = u * 0.72f;
  const bool near = look.detail == Detail::Near;
  const bool dead = look.stance == Stance::Dead;
  const float fall = dead ? std::min(1.0f, std::max(0.0f, look.fallen)) : 0;
  const float eased = fall * fall;  // falls slowly at first, then hits the ground
  // The whole body turns about the feet when it falls on its back, and lies a little above the ground.
  const Affine body = Affine::translate({0, 0.12f * eased, 0}) * Affine::rotate(pitch(-88 * eased));
  if (near) shadow(out, m, {0, 0, -0.8f * eased}, 0.42f + 0.1f * eased, 0.42f + 0.65f * eased);

  // Legs: thigh and shin angles from the vertical (forward positive), by stance.
  float swing = 0, bend = 0, lean = 0, bob = 0, hipY = 0.92f;
  const float phase = 2 * kPi * look.cycle;
  if (look.stance == Stance::Walking) swing = 24, bend = 28, lean = 4, bob = 0.025f;
  if (look.stance == Stance::Running) swing = 40, bend = 65, lean = 14, bob = 0.05f;
  const bool kneeling = look.stance == Stance::Crouched;
  if (kneeling) hipY = 0.52f;
  hipY += bob * std::fabs(std::sin(phase));

  for (int side : {1, -1}) {
    const float x = 0.11f * static_cast<float>(side);
    Vec3 hip{x, hipY, 0}, knee, ankle;
    if (kneeling) {
      // Right knee on the ground, the left foot planted ahead.
      if (side > 0) {
        knee = {x, 0.1f, 0.1f};
        ankle = {x, 0.09f, -0.32f};
      } else {
        knee = {x, 0.5f, 0.4f};
        ankle = {x, 0.09f, 0.36f};
      }
    } else {
      float s = std::sin(phase) * static_cast<float>(side);
      float thigh = swing * s * kDeg2Rad;
      float shin = thigh - bend * std::max(0.0f, -std::cos(phase) * static_cast<float>(side)) * kDeg2Rad;
      knee = hip + Vec3{0, -std::cos(thigh), std::sin(thigh)} * 0.42f;
      ankle = knee + Vec3{0, -std::cos(shin), std::sin(shin)} * 0.41f;
    }
    if (near) {
      limb(out, m.box(), hip, knee, ankle, 0.15f, trousers, trousers, body);
      out.part(m.box(), body * boxAt(ankle + Vec3{0, -0.03f, 0.05f}, {0.13f, 0.1f, 0.27f}), kBoots);
    } else {
      out.part(m.box(), body * Affine::between(hip, ankle, {0.16f, 0.16f, 1}), trousers);
    }
  }

  // Above the hips everything hangs off the spine, which leans forward when running.
  const Affine spine = body * Affine::translate({0, hipY, 0}) * Affine::rotate(pitch(lean));
  out.part(m.box(), spine * boxAt({0, 0.29f, 0}, {0.42f, 0.58f, 0.24f}), u);
  if (near) {
    out.part(m.box(), spine * boxAt({0, 0.34f, 0.01f}, {0.45f, 0.3f, 0.27f}), vest);
    if (!dead) out.part(m.box(), spine * boxAt({0, 0.34f, -0.19f}, {0.32f, 0.36f, 0.14f}), u * 0.85f);
  }
  // The head looks down the sights when shooting.
  const bool aiming = look.stance == Stance::Shooting;
  const Affine head = spine * Affine::translate({0, 0.62f, 0}) * Affine::rotate(pitch(aiming ? 8 : 0));
  // A far head is a few pixels: a box does.
  if (near) out.part(m.sphere(Detail::Near), head * Affine::translate({0, 0.11f, 0.01f}) * Affine::scale(Vec3::one() * 0.115f), kSkin);
  else out.part(m.box(), head * boxAt({0, 0.11f, 0.01f}, Vec3::one() * 0.21f), kSkin);
  if (near) out.part(m.sphere(Detail::Far), head * Affine::translate({0, 0.16f, -0.005f}) * Affine::scale({0.14f, 0.085f, 0.15f}), helmet);

  // The rifle: low ready, at the shoulder when shooting, across the chest when running.
  Vec3 butt{0.1f, 0.3f, 0.06f}, muzzle{0.03f, 0.18f, 0.8f};
  if (aiming) butt = {0.14f, 0.5f, 0.02f}, muzzle = {0.1f, 0.52f, 0.8f};
  if (look.stance == Stance::Running) butt = {0.22f, 0.26f, 0.12f}, muzzle = {-0.24f, 0.56f, 0.42f};
  if (dead) {
    // Dropped beside the body.
    soldierRifle(out, m, Affine::frame({0.5f, 0.03f, 0.2f}, {0.55f, 0.03f, 1.0f}, Vec3::right()), false, look.detail);
  } else {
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
  }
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
    const float lick = 1 + 0.18f * std::sin(time * 11.0f) + 0.1f * std::sin(time * 27.0f);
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

void addHeldWeapon(PartSink& out, const MeshLibrary& m, HeldKind kind, bool flash, float flashRoll) {
  const Vec3 sleeve{0.27f, 0.3f, 0.22f};
  // The right hand on the grip, its sleeve running back out of the view.
  out.part(m.box(), boxAt({0, -0.03f, -0.005f}, {0.05f, 0.07f, 0.075f}), kSkin);
  out.part(m.box(), Affine::between({0.01f, -0.06f, -0.03f}, {0.1f, -0.22f, -0.34f}, {0.085f, 0.085f, 1}), sleeve);
  float tip = 0;
  auto leftHand = [&](float z) {
    out.part(m.box(), boxAt({0, -0.035f, z}, {0.07f, 0.06f, 0.08f}), kSkin);
    out.part(m.box(), Affine::between({-0.02f, -0.06f, z - 0.02f}, {-0.2f, -0.24f, z - 0.3f}, {0.085f, 0.085f, 1}), sleeve);
  };
  switch (kind) {
    case HeldKind::Pistol:
      out.part(m.box(), boxAt({0, 0.04f, 0.06f}, {0.027f, 0.034f, 0.18f}), kGunMetal);
      out.part(m.box(), Affine::translate({0, -0.005f, 0.0f}) * Affine::rotate(pitch(-14)) * Affine::scale({0.026f, 0.09f, 0.04f}), kBlack);
      out.part(m.box(), boxAt({0, 0.062f, 0.14f}, {0.006f, 0.01f, 0.008f}), kBlack);
      tip = 0.155f;
      break;
    case HeldKind::Shotgun:
      out.part(m.box(), boxAt({0, 0.035f, 0.08f}, {0.05f, 0.075f, 0.26f}), kGunMetal);
      out.part(m.box(), boxAt({0, 0.05f, 0.42f}, {0.032f, 0.032f, 0.46f}), kBlack);
      out.part(m.box(), boxAt({0, 0.012f, 0.38f}, {0.028f, 0.028f, 0.38f}), kGunMetal);
      out.part(m.box(), boxAt({0, 0.012f, 0.36f}, {0.05f, 0.05f, 0.15f}), kWood);
      out.part(m.box(), Affine::translate({0, -0.01f, -0.14f}) * Affine::rotate(pitch(8)) * Affine::scale({0.045f, 0.07f, 0.24f}), kWood);
      leftHand(0.36f);
      tip = 0.65f;
      break;
    case HeldKind::Rifle:
    case HeldKind::Carbine: {
      const Vec3 furniture = kind == HeldKind::Rifle ? kWood : kBlack;
      const float barrel = kind == HeldKind::Rifle ? 0.3f : 0.22f;
      out.part(m.box(), boxAt({0, 0.03f, 0.12f}, {0.05f, 0.08f, 0.4f}), kGunMetal);
      out.part(m.box(), boxAt({0, 0.03f, 0.38f}, {0.054f, 0.06f, 0.16f}), furniture);
      out.part(m.box(), boxAt({0, 0.045f, 0.46f + barrel / 2}, {0.022f, 0.022f, barrel}), kBlack);
      out.part(m.box(), Affine::translate({0, 0.0f, -0.18f}) * Affine::rotate(pitch(6)) * Affine::scale({0.045f, 0.075f, 0.24f}), furniture);
      out.part(m.box(), Affine::translate({0, -0.08f, 0.17f}) * Affine::rotate(pitch(-16)) * Affine::scale({0.035f, 0.15f, 0.06f}), kBlack);
      if (kind == HeldKind::Carbine) out.part(m.box(), boxAt({0, 0.09f, 0.1f}, {0.03f, 0.035f, 0.16f}), kBlack);
      else out.part(m.box(), boxAt({0, 0.083f, 0.46f}, {0.012f, 0.03f, 0.02f}), kBlack);
      leftHand(0.38f);
      tip = 0.46f + barrel;
      break;
    }
    case HeldKind::Sniper:
      out.part(m.box(), boxAt({0, 0.03f, 0.12f}, {0.05f, 0.075f, 0.42f}), kGunMetal);
      out.part(m.box(), boxAt({0, 0.045f, 0.6f}, {0.02f, 0.02f, 0.56f}), kBlack);
      out.part(m.cylinder(), Affine::translate({0, 0.1f, 0.14f}) * Affine::rotate(pitch(90)) * Affine::scale({0.026f, 0.3f, 0.026f}), kBlack);
      out.part(m.box(), Affine::translate({0, -0.005f, -0.2f}) * Affine::rotate(pitch(5)) * Affine::scale({0.045f, 0.08f, 0.28f}), kWood);
      out.part(m.box(), boxAt({0, -0.06f, 0.16f}, {0.032f, 0.07f, 0.07f}), kBlack);
      leftHand(0.36f);
      tip = 0.88f;
      break;
    case HeldKind::Knife:
      out.part(m.box(), boxAt({0, 0.0f, 0.03f}, {0.026f, 0.032f, 0.1f}), kBlack);
      out.part(m.box(), boxAt({0, 0.004f, 0.16f}, {0.006f, 0.032f, 0.18f}), {0.75f, 0.76f, 0.78f});
      return;  // a blade has no flash
  }
  if (flash)
    out.part(m.flash(),
             Affine::translate({0, 0.045f, tip}) * Affine::rotate(Quat::angleAxis(flashRoll, Vec3::forward())) *
                 Affine::scale({0.12f, 0.12f, 0.3f}),
             kFlash, Surface::Glow);
}

}  // namespace vantor
