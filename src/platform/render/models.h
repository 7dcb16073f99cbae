#pragma once
// The built-in models the desktop draws, put together from the mesh
// library's unit shapes: a soldier in each stance, a health kit, a tree, a
// rock, a crate, and the weapons the player holds. Each model hands its
// parts, placed in the model's own space, to a sink.
//
// Model spaces: a soldier stands on the origin facing +Z, about 1.8 tall; a
// kit, a rock and a crate fill the box from -0.5 to 0.5 on each axis; a tree
// stands on the origin; a held weapon's grip is at the origin, its barrel
// along +Z.

#include <string_view>

#include "platform/anim/pose.h"
#include "platform/render/affine.h"
#include "platform/render/mesh_library.h"
#include "platform/render/scene_view.h"

namespace vantor {

class PartSink {
 public:
  virtual ~PartSink() = default;
  bool blobShadows = true;  // false: models leave out their soft ground patches (the sun casts real shadows)
  virtual void part(MeshId mesh, const Affine& local, Vec3 colour, Surface surface) = 0;
  void part(MeshId mesh, const Affine& local, Vec3 colour) { part(mesh, local, colour, Surface::Plain); }
};

struct SoldierLook {
  bool dead = false;   // falling on his back (see fallen); the weights below still shape the body
  float cycle = 0;     // the stride, in turns (one step of each leg per turn)
  float fallen = 0;    // dead: 0 upright to 1 on the ground
  bool firing = false;  // a muzzle flash at the rifle
  // How much of each stance shows, 0 to 1 (a view eases them, so that a
  // change of stance never pops): striding at a walk or a run, kneeling, the
  // rifle at the shoulder.
  float walk = 0, run = 0, crouch = 0, aim = 0;
  float aimPitch = 0;  // degrees the aimed rifle points up (negative: down)
  float aimTurn = 0;   // degrees the upper body turns right of the heading toward the target
  float flinch = 0;    // a hit's jolt: 0 none, 1 at its height
  Vec3 uniform{0.36f, 0.4f, 0.24f};
  Detail detail = Detail::Near;  // far soldiers are drawn with fewer parts
};

/// The colour of a soldier's uniform by faction (1 friendly, 2 and 3 hostile).
Vec3 uniformForFaction(int faction);

/// Returns the rifle's muzzle in the model's space (where shots leave it).
Vec3 addSoldier(PartSink& out, const MeshLibrary& meshes, const SoldierLook& look);
/// A kit whose bottom floats `lift` above the ground at the origin, turned
/// `spin` degrees about its vertical axis, with its shadow on the ground.
void addHealthKit(PartSink& out, const MeshLibrary& meshes, Vec3 tint, float spin, float lift);
/// A trunk `trunkWidth` wide and `height` tall with its crown.
void addTree(PartSink& out, const MeshLibrary& meshes, float trunkWidth, float height, Vec3 tint);
void addRock(PartSink& out, const MeshLibrary& meshes, Vec3 tint);
void addCrate(PartSink& out, const MeshLibrary& meshes, Vec3 tint);

/// A light's fixture ("strip", "torch", "bulb"; see light.h) in its light's
/// colour; `time` moves a torch's flame.
void addLightFixture(PartSink& out, const MeshLibrary& meshes, std::string_view fixture, Vec3 colour, float time);

/// The kinds of weapon the player holds, in the weapon inventory's order.
enum class HeldKind : std::uint8_t { Pistol, Shotgun, Rifle, Carbine, Sniper, Knife };
HeldKind heldKindFor(int inventoryIndex, bool melee);
/// The weapon alone, its grip at the origin, barrel along +Z (the shop's
/// preview draws it too); `magazineOut` 0 to 1 draws its magazine out of the
/// well. Returns the muzzle.
Vec3 addWeaponModel(PartSink& out, const MeshLibrary& meshes, HeldKind kind, float magazineOut = 0);
/// The weapon and the hands that hold it; `flash` adds the muzzle flash at
/// its barrel, turned by `flashRoll` degrees; `reload` 0 to 1 runs through a
/// reload (the magazine out and back, the off hand at it).
void addHeldWeapon(PartSink& out, const MeshLibrary& meshes, HeldKind kind, bool flash, float flashRoll, float reload = 0);
/// The kind a model name stands for ("pistol", "shotgun", "rifle",
/// "carbine", "sniper", "knife"); false for another name.
bool heldKindNamed(std::string_view name, HeldKind& kind);

}  // namespace vantor
