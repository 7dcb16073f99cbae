/*
 * Turns the state of the running scene into one frame's draw list: camera matrices, instanced
 * batches, point lights, a sun shadow matrix and HUD values. SceneView::build hands over to
 * Impl::build, which fixes the camera first because culling, detail and shadows read it, then
 * walks the physics colliders and emits shapes or models into buckets. Model builders send their
 * parts back through part(), which places them by the shared sink fields, so those must be set
 * before a builder is called. Shots and blasts add flashes on the way, so the point lights are
 * chosen after them, and flatten finally packs the buckets into batches. Poses, strides and
 * lookups live on between frames, keyed by object handle.
 */
#include "platform/render/scene_view.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/anim/pose.h"
#include "platform/engine/camera.h"
#include "platform/engine/math_functions.h"
#include "platform/engine/scene_loader.h"
#include "platform/appearance/light.h"
#include "platform/appearance/material.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/models.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_attack.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/weapons.h"

namespace vantor {

// Storage is column-major: the element at row r and column c is m[c * 4 + r]. The product applies
// the right-hand matrix first, so p * v takes a point through the view and then the projection.
Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += m[k * 4 + row] * o.m[c * 4 + k];
      r.m[c * 4 + row] = s;
    }
  return r;
}

// Takes p as a point (w = 1) and divides by the resulting w. With a perspective matrix a point
// behind the eye has a negative w and comes out mirrored, not rejected.
Vec3 Mat4::project(Vec3 p) const {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // Keeps the division finite for points in the plane of the eye; they land very far out instead
  // of at infinity.
  if (std::fabs(w) < 1e-12f) w = 1e-12f;
  return {x / w, y / w, z / w};
}

// Builds projection times view. The view rows are the camera's axes, and the projection maps the
// near plane to depth -1 and the far plane to 1. With near 1 and far 3, m[10] is 2 and m[14] is
// -3, so z = 1 gives -1, z = 2 gives 0.5 and z = 3 gives 1.
Mat4 viewProjection(const CameraView& view, float aspect) {
  Vec3 r = view.rotation * Vec3::right(), u = view.rotation * Vec3::up(), f = view.rotation * Vec3::forward();
  Mat4 v;
  // Rows are the camera's axes: x right, y up, z forward (depth grows forward).
  const Vec3 axes[3] = {r, u, f};
  for (int row = 0; row < 3; ++row) {
    v.m[0 * 4 + row] = axes[row].x;
    v.m[1 * 4 + row] = axes[row].y;
    v.m[2 * 4 + row] = axes[row].z;
    // Moves the eye to the origin: the position measured along each axis is taken off after the
    // rotation.
    v.m[3 * 4 + row] = -dot(axes[row], view.position);
  }
  float n = view.nearPlane, fa = view.farPlane;
  // fovY is the full vertical angle in degrees, so half of it goes into the tangent; 90 degrees
  // gives t = 1.
  float t = 1.0f / math::tan(view.fovY * kDeg2Rad * 0.5f);
  Mat4 p;
  p.m[0] = t / (aspect > 0 ? aspect : 1.0f);
  p.m[5] = t;
  p.m[10] = (fa + n) / (fa - n);
  // Copies the forward distance into w, which makes the later division shrink far things; m[15]
  // must be 0 for that.
  p.m[11] = 1;
  p.m[14] = -2 * fa * n / (fa - n);
  p.m[15] = 0;
  return p * v;
}

// Maps a box around centre to -1..1 without perspective. halfWidth serves both sideways axes, so
// the box is square, and depth reaches that far both in front of and behind centre. With halfWidth
// 50, a point 25 to the right of centre lands at x = 0.5.
Mat4 orthoViewProjection(Vec3 centre, Quat rotation, float halfWidth, float depth) {
  Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
  const Vec3 axes[3] = {r, u, f};
  // The lower limit stops a zero or negative size from dividing by zero or flipping an axis.
  const float scales[3] = {1 / std::max(halfWidth, 1e-3f), 1 / std::max(halfWidth, 1e-3f), 1 / std::max(depth, 1e-3f)};
  Mat4 m;
  for (int row = 0; row < 3; ++row) {
    m.m[0 * 4 + row] = axes[row].x * scales[row];
    m.m[1 * 4 + row] = axes[row].y * scales[row];
    m.m[2 * 4 + row] = axes[row].z * scales[row];
    m.m[3 * 4 + row] = -dot(axes[row], centre) * scales[row];
  }
  return m;
}

// The match is exact and case-sensitive; an empty or unknown pattern gives Plain.
Surface surfaceNamed(std::string_view pattern) {
  if (pattern == "tiles") return Surface::Tiled;
  if (pattern == "panels") return Surface::Panels;
  if (pattern == "blocks") return Surface::Blocks;
  if (pattern == "planks") return Surface::Planks;
  return Surface::Plain;
}

// Grows a box over the world batches; held parts are left out because they are not in world space.
// Returns false and leaves lo and hi untouched when there is no instance.
bool DrawList::bounds(const MeshLibrary& meshes, Vec3& lo, Vec3& hi) const {
  bool any = false;
  for (const Batch& b : world) {
    const Mesh& mesh = meshes[b.mesh];
    for (std::uint32_t i = b.first; i < b.first + b.count; ++i) {
      const Instance& in = instances[i];
      // All eight corners of the mesh's box are transformed, since a rotation can make any of them
      // the outermost. The bits of corner pick the sides: 5 (binary 101) takes hi.x, lo.y and
      // hi.z.
      for (int corner = 0; corner < 8; ++corner) {
        Vec3 c{(corner & 1) ? mesh.hi.x : mesh.lo.x, (corner & 2) ? mesh.hi.y : mesh.lo.y, (corner & 4) ? mesh.hi.z : mesh.lo.z};
        Vec3 w{in.rows[0][0] * c.x + in.rows[0][1] * c.y + in.rows[0][2] * c.z + in.rows[0][3],
               in.rows[1][0] * c.x + in.rows[1][1] * c.y + in.rows[1][2] * c.z + in.rows[1][3],
               in.rows[2][0] * c.x + in.rows[2][1] * c.y + in.rows[2][2] * c.z + in.rows[2][3]};
        if (!any) lo = hi = w;
        any = true;
        lo = {std::min(lo.x, w.x), std::min(lo.y, w.y), std::min(lo.z, w.z)};
        hi = {std::max(hi.x, w.x), std::max(hi.y, w.y), std::max(hi.z, w.z)};
      }
    }
  }
  return any;
}

namespace {

// The pick-up tag that scenes give health kits.
constexpr std::string_view kHealthKitTag = "HeathKit";
// How often (frames) the per-collider facts may be looked up again after the scene changed.
constexpr std::uint64_t kRelookFrames = 30;

// Packs the slot into the high 32 bits and gen into the low ones, so a slot used again with
// another gen gets another key. Slot 3 with gen 2 gives 0x300000002.
std::uint64_t keyOf(const Handled& h) {
  auto id = h.handleId();
  return (std::uint64_t{id.slot} << 32) | id.gen;
}

// Mixes the high bits into the low ones, so that keys differing in a few bits give unlike results.
// It depends on its input alone, so a look derived from it does not flicker between frames.
std::uint32_t hashOf(std::uint64_t v) {
  v ^= v >> 33;
  v *= 0xff51afd7ed558ccdULL;
  v ^= v >> 33;
  return static_cast<std::uint32_t>(v);
}

// Uses the low 16 bits and yields 0 to 1, both ends included.
float unitHash(std::uint64_t v) { return static_cast<float>(hashOf(v) & 0xFFFFu) / 65535.0f; }

Vec3 rgb(const Colour& c) { return {c.r, c.g, c.b}; }

Affine objectAffine(const Transform& t) { return Affine::trs(t.position(), t.rotation(), t.lossyScale()); }

// A frustum as six planes (inward normals), from a view-projection matrix.
struct Frustum {
  float planes[6][4];
  // A point is in view when -w <= x <= w, and likewise for y and z, so each plane is the w row
  // plus or minus one axis row. Planes 0 and 1 bound x, 2 and 3 bound y, 4 and 5 bound z.
  explicit Frustum(const Mat4& vp) {
    auto row = [&](int i, int k) { return vp.m[k * 4 + i]; };
    for (int p = 0; p < 6; ++p) {
      int axis = p / 2;
      float sign = (p % 2) ? -1.0f : 1.0f;
      float len = 0;
      for (int k = 0; k < 4; ++k) planes[p][k] = row(3, k) + sign * row(axis, k);
      // The normal is brought to length one, so that the plane value is a distance in world units
      // and sees can compare it with a radius.
      for (int k = 0; k < 3; ++k) len += planes[p][k] * planes[p][k];
      len = std::sqrt(len);
      if (len > 0)
        for (float& v : planes[p]) v /= len;
    }
  }
  // Rejects a sphere that lies wholly outside one plane. A sphere just past a corner may still
  // pass, which costs a needless draw but never drops something visible.
  bool sees(Vec3 c, float radius) const {
    for (const auto& p : planes)
      if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -radius) return false;
    return true;
  }
};

// The bounds of a collider in its object's space.
bool localBounds(const Collider& c, Vec3& lo, Vec3& hi) {
  // Box, sphere and capsule are symmetric, so they need a half size about the collider's centre; a
  // mesh measures its vertices and returns early. False means there is nothing to measure, and
  // then lo and hi are not written.
  Vec3 half{};
  switch (c.shape()) {
    case ColliderShape::Box: half = static_cast<const BoxCollider&>(c).size * 0.5f; break;
    case ColliderShape::Sphere: {
      float r = std::fabs(static_cast<const SphereCollider&>(c).radius);
      half = {r, r, r};
      break;
    }
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      // The height includes the round ends, so half of it cannot be less than the radius: height 1
      // with radius 0.8 counts as a half height of 0.8.
      float r = std::fabs(cap.radius), h = std::max(std::fabs(cap.height) * 0.5f, r);
      half = {r, r, r};
      (cap.axis() == 0 ? half.x : cap.axis() == 1 ? half.y : half.z) = h;
      break;
    }
    case ColliderShape::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(c);
      if (mesh.vertices.empty()) return false;
      lo = hi = mesh.vertices[0];
      for (Vec3 v : mesh.vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
      }
      lo += c.center;
      hi += c.center;
      return true;
    }
  }
  // A negative box size would swap lo and hi; callers rely on lo <= hi.
  half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
  lo = c.center - half;
  hi = c.center + half;
  return true;
}

// Shapes means the collider's own form is drawn, while None hides the object altogether.
enum class Model : std::uint8_t { Shapes, None, Soldier, Kit, Tree, Rock, Crate };

// An unknown or empty name falls back to Shapes, so a misspelt model shows up as its plain
// collider.
Model modelNamed(std::string_view name) {
  if (name == "none") return Model::None;
  if (name == "soldier") return Model::Soldier;
  if (name == "kit") return Model::Kit;
  if (name == "tree") return Model::Tree;
  if (name == "rock") return Model::Rock;
  if (name == "crate") return Model::Crate;
  return Model::Shapes;
}

}  // namespace

struct SceneView::Impl : PartSink {
  // What a collider stands for, looked up once (and again after the scene changed).
  struct ColliderFacts {
    // Lets factsOf check that a cached entry belongs to the very collider it was asked about.
    Ref<Collider> collider;
    Ref<Pose> pose;          // the character it is part of
    Ref<Material> material;  // on its own object
    // Key of the topmost object above the collider; build compares it with the player's to leave
    // out the whole first-person body.
    std::uint64_t rootKey = 0;
    bool kit = false;
  };
  // A character drawn as a soldier, kept across frames for its fall and stride.
  struct Character {
    // Tells whether the entry still belongs to the object being drawn; if not, soldier starts it
    // afresh.
    Ref<SceneObject> object;
    Ref<NPCAgent> agent;
    Ref<NPCAttack> attack;
    Ref<Material> material;
    Ref<CharacterDamage> damage;
    // Taken from an upright capsule if the object has one; the model is scaled by height / 1.8.
    float height = 1.8f;
    // Time at which the character was first seen dead, negative until then.
    float deadSince = -1;
    float cycle = 0;  // the stride, advanced at the blended stride's rate
    std::uint64_t drawnFrame = 0;
    // The blended pose: each weight eases toward its stance's, so a change never pops.
    float lastTime = -1;
    float walk = 0, run = 0, crouch = 0, aim = 0, aimPitch = 0, aimTurn = 0;
    // hitAt starts far in the past, so a new character does not flinch.
    float hitPoints = 0, hitAt = -100;
    bool player = false;  // the player's own body, seen in third person
  };
  // Copies that share mesh, surface, sidedness and held state, and so can go out as one batch.
  // Buckets are emptied each frame but not removed, so the indexes in bucketOf stay valid and the
  // vectors keep their memory.
  struct Bucket {
    MeshId mesh;
    Surface surface;
    bool twoSided, held;
    std::vector<Instance> instances;
  };

  MeshLibrary& meshes;
  DrawList list;
  std::unordered_map<std::uint64_t, ColliderFacts> facts;
  // The version starts at the largest value so that it differs from the engine's and the first
  // check counts as a change.
  std::uint64_t factsVersion = ~0ull, factsFrame = 0;
  std::unordered_map<std::uint64_t, Character> characters;
  std::unordered_map<std::uint64_t, std::size_t> bucketOf;
  std::vector<Bucket> buckets;
  std::unordered_map<std::uint64_t, std::uint64_t> drawnAt;  // objects drawn as one model: the frame they were
  int lookLoad = -1;
  // The look as loaded. build copies it into the list each frame, so that the overview camera can
  // push the fog back there without changing this one.
  SceneAppearance sceneLook;
  std::vector<Ref<Light>> lightRefs;
  std::uint64_t lightsVersion = ~0ull, lightsFrame = 0;
  struct LitCandidate {
    // Distance from the eye and the sort key; flashes use -1 to come before the scene's lights.
    float distance;
    PointLight light;
  };
  std::vector<LitCandidate> candidates;
  std::vector<PointLight> flashes;  // this frame's muzzle flashes and blasts: lit first
  std::uint64_t frame = 0;

  // The part sink's target: where parts go and in what space.
  Affine sinkSpace;
  Vec3 sinkTint{1, 1, 1};
  bool sinkHeld = false;

  // The player's weapon and hurts.
  Ref<FPSPlayer> player;
  float lastHitPoints = 0;
  double hurtAt = -100;
  // -1 means no weapon has been seen yet, so the first one appears in place without the raising
  // motion of a switch.
  int heldIndex = -1;
  double switchedAt = -100;
  float aimBlend = 0, reloadBlend = 0, bobPhase = 0, reloadStartedAt = 0;
  bool wasReloading = false;
  Vec3 lastEye{};
  bool hadEye = false;

  explicit Impl(MeshLibrary& m) : meshes(m) {}

  // Called back by the model builders for each part. Local is in the model's space; sinkSpace,
  // sinkTint and sinkHeld must already be set for the model being built.
  void part(MeshId mesh, const Affine& local, Vec3 colour, Surface surface) override {
    emit(mesh, sinkSpace * local, scale(colour, sinkTint), surface, meshes[mesh].twoSided, sinkHeld);
  }

  // Files one copy under the bucket for its drawing state, making the bucket on first use.
  void emit(MeshId mesh, const Affine& a, Vec3 colour, Surface surface, bool twoSided, bool held) {
    // A mirroring transform turns the faces inside out: draw both sides.
    if (a.determinant() < 0) twoSided = true;
    // Held sits in bit 0, two-sided in bit 1, the surface in bits 2 to 7 and the mesh above. Mesh
    // 3, surface 2, two-sided and not held gives 768 + 8 + 2 = 778. Surface values must stay below
    // 64 or they would run into the mesh bits.
    std::uint64_t key = (std::uint64_t{mesh} << 8) | (static_cast<std::uint64_t>(surface) << 2) |
                        (std::uint64_t{twoSided} << 1) | std::uint64_t{held};
    // The index stored for a new key is the size before the push, which is where the new bucket
    // lands.
    auto [it, fresh] = bucketOf.try_emplace(key, buckets.size());
    if (fresh) buckets.push_back({mesh, surface, twoSided, held, {}});
    // Stores the transform as three rows with the position in the last column; bounds and flatten
    // read the position from there.
    Instance in{{{a.x.x, a.y.x, a.z.x, a.p.x}, {a.x.y, a.y.y, a.z.y, a.p.y}, {a.x.z, a.y.z, a.z.z, a.p.z}},
                colour.x, colour.y, colour.z, static_cast<float>(surface)};
    buckets[it->second].instances.push_back(in);
  }

  // True the first time an object is asked for in this frame.
  bool firstDraw(std::uint64_t key) {
    // A new entry starts at 0. build raises frame before drawing, so frame is at least 1 and a
    // first request is not mistaken for a repeat.
    std::uint64_t& at = drawnAt[key];
    if (at == frame) return false;
    at = frame;
    return true;
  }

  // Searching parents and components for each collider in each frame would be slow, so the answers
  // are cached until build clears them. The returned reference holds until that clearing, as
  // adding entries to an unordered_map does not move the others.
  const ColliderFacts& factsOf(Collider& c, Engine& engine) {
    std::uint64_t key = keyOf(c);
    auto it = facts.find(key);
    // Finding the key is not enough: the entry must also refer to this same collider, or it is
    // looked up again and overwritten.
    if (it != facts.end() && it->second.collider.get() == &c) return it->second;
    ColliderFacts f;
    f.collider = &c;
    f.pose = c.object().getComponentInParent<Pose>();
    f.material = c.object().getComponent<Material>();
    f.rootKey = keyOf(c.transform().root().object());
    f.kit = c.object().tag() == kHealthKitTag;
    (void)engine;
    return facts[key] = f;
  }

  void build(Engine& engine, int width, int height);
  void overviewCamera(Engine& engine);
  void collider(Engine& engine, Collider& c, const ColliderFacts& f, const Frustum* frustum, float pixelsPerUnit);
  void soldier(Engine& engine, SceneObject& o, Pose* pose, const Frustum* frustum, float pixelsPerUnit);
  void heldWeapon(Engine& engine, FPSPlayer& p, float aspect);
  void sunShadows(int mapSize);
  void shotTrail(const NPCAttack& attack, Vec3 muzzle, float since);
  void grenade(Engine& engine, const PlayerWeapons& weapons);
  void fixture(const Light& light, Vec3 at, const Frustum& frustum, float now);
  void pointLights(Engine& engine, const Frustum& frustum);
  void hud(Engine& engine, FPSPlayer* p, bool firstPerson);
  void flatten();
};

void SceneView::Impl::build(Engine& engine, int width, int height) {
  ++frame;
  meshes.beginFrame();
  // Keeps the buckets and their capacity, so a steady scene needs few new allocations.
  for (Bucket& b : buckets) b.instances.clear();
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;

  // The look is read from the scene's settings once per load, not each frame.
  if (lookLoad != engine.loadCount()) {
    lookLoad = engine.loadCount();
    sceneLook = SceneLoader::settings<SceneAppearance>(engine, "look");
    Vec3 toSun = -sceneLook.sunDirection.normalized();
    // A sun direction of zero has no length to normalise; straight up stands in for it.
    list.toSun = toSun.lengthSquared() > 0 ? toSun : Vec3::up();
  }
  list.look = sceneLook;
  list.quality = settingsFor(storedQuality(engine.store()));
  // Clears the cache at most once in 30 frames, however often the scene changes. After a clearing
  // at frame 35, a change at frame 40 takes effect at frame 65. New colliders need not wait, since
  // factsOf looks up what it lacks.
  if (engine.hierarchyVersion() != factsVersion && frame - factsFrame >= kRelookFrames) {
    factsVersion = engine.hierarchyVersion();
    factsFrame = frame;
    facts.clear();
  }
  // Unlike colliders, new lights are found only by this search, so an empty list skips the wait
  // and a freshly loaded scene is lit at once.
  if (engine.hierarchyVersion() != lightsVersion && (lightRefs.empty() || frame - lightsFrame >= kRelookFrames)) {
    lightsVersion = engine.hierarchyVersion();
    lightsFrame = frame;
    lightRefs.clear();
    for (Light* l : engine.findAll<Light>()) lightRefs.push_back(l);
  }

  // The camera first, so that what it cannot see is left out.
  const Camera* cam = engine.mainCamera();
  list.camera = CameraView{};
  if (cam) {
    list.camera.position = cam->transform().position();
    list.camera.rotation = cam->transform().rotation();
    list.camera.fovY = cam->fieldOfView;
    list.camera.nearPlane = cam->nearClipPlane;
    list.camera.farPlane = cam->farClipPlane;
    list.camera.fromScene = true;
  }
  // Must come after the look is copied into the list, because it moves the fog there.
  if (!cam) overviewCamera(engine);
  list.viewProjection = viewProjection(list.camera, aspect);
  const Frustum frustum(list.viewProjection);
  // Pixels covered by one unit at distance 1; divided by distance it gives the size on screen. At
  // 720 pixels high and 90 degrees it is 360, so a radius of 1 at distance 60 covers 6 pixels.
  const float pixelsPerUnit =
      static_cast<float>(height) * 0.5f / math::tan(std::max(list.camera.fovY, 1.0f) * kDeg2Rad * 0.5f);

  sunShadows(list.quality.shadowMapSize);
  // Blob shadows are on exactly when the sun's shadow map is off. This is set before anything is
  // drawn, so that all models of the frame agree.
  blobShadows = !list.sunShadows;
  // Has to come before the draws below, which add this frame's flashes.
  flashes.clear();

  // The player is the main camera's root; in first person its own body is not drawn.
  FPSPlayer* p = cam ? cam->transform().root().object().getComponent<FPSPlayer>() : nullptr;
  std::uint64_t playerRoot = p ? keyOf(p->object()) : 0;
  // The eye sinks while the player crouches or lies prone: the head is looked for there.
  const PlayerWalker* walker = p ? p->object().getComponent<PlayerWalker>() : nullptr;
  float eyeHeight = 1.6f - (walker ? walker->viewDrop : 0.0f);
  // First person is judged by distance: the camera within 0.9 of where the head should be. With a
  // viewDrop of 0.6, the head is looked for at height 1.0.
  bool firstPerson = p && distance(list.camera.position, p->transform().position() + Vec3{0, eyeHeight, 0}) < 0.9f;

  for (Collider* c : engine.system<PhysicsWorld>().colliders()) {
    if (!c->enabled()) continue;
    const ColliderFacts& f = factsOf(*c, engine);
    if (firstPerson && f.rootKey == playerRoot) continue;
    // A posed character may have many colliders; the first one reached draws the whole soldier and
    // the rest are passed over.
    if (Pose* pose = f.pose.get()) {
      if (firstDraw(keyOf(pose->object()))) soldier(engine, pose->object(), pose, &frustum, pixelsPerUnit);
      continue;
    }
    collider(engine, *c, f, &frustum, pixelsPerUnit);
  }

  if (p && firstPerson && !p->dead) heldWeapon(engine, *p, aspect);
  if (p)
    if (PlayerWeapons* w = p->weapons()) grenade(engine, *w);
  // Runs after the soldiers, the held weapon and the grenade, since their flashes compete for the
  // same places.
  pointLights(engine, frustum);
  hud(engine, p, firstPerson);
  flatten();

  // Forget the characters and models that are gone.
  if (frame % 120 == 0) {
    // Entries untouched for more than 120 frames are dropped. Losing one does little harm: it is
    // made again at the next draw.
    for (auto it = characters.begin(); it != characters.end();)
      it = frame - it->second.drawnFrame > 120 ? characters.erase(it) : std::next(it);
    for (auto it = drawnAt.begin(); it != drawnAt.end();) it = frame - it->second > 120 ? drawnAt.erase(it) : std::next(it);
  }
}

// Fits a square, sun-facing box around the area the eye is likely to see. It needs a sky, a shadow
// map, a positive reach and a real scene camera, and otherwise leaves the shadows off.
void SceneView::Impl::sunShadows(int mapSize) {
  const float reach = list.quality.shadowDistance;
  list.sunShadows = list.look.sky && mapSize > 0 && reach > 0 && list.camera.fromScene;
  if (!list.sunShadows) return;
  // A square of the ground around and ahead of the eye, seen from the sun. Its
  // centre moves in whole texels, so that shadow edges stay put as the eye moves.
  Vec3 ahead = list.camera.rotation * Vec3::forward();
  ahead.y = 0;
  // Looking straight down or up leaves no heading; the square is then centred on the eye.
  ahead = ahead.lengthSquared() > 1e-6f ? ahead.normalized() : Vec3{};
  // The square reaches further ahead than behind. With a reach of 50, half is 31 and the centre
  // lies 20 ahead, so under an overhead sun it covers about 51 ahead and 11 behind.
  const float half = reach * 0.62f, depth = 120;
  Vec3 centre = list.camera.position + ahead * (reach * 0.4f);
  // lookRotation needs an up direction that is not parallel to its view, so a nearly vertical sun
  // uses forward.
  const Quat facing = Quat::lookRotation(-list.toSun, std::fabs(list.toSun.y) > 0.99f ? Vec3::forward() : Vec3::up());
  const Vec3 right = facing * Vec3::right(), up = facing * Vec3::up();
  // World size of one shadow map pixel. With half 31 and a 1000-pixel map it is 0.062, and
  // snapping moves 0.1 to 0.124.
  const float texel = 2 * half / static_cast<float>(mapSize);
  auto snap = [texel](float v) { return std::round(v / texel) * texel; };
  // The part along the sun stays unsnapped, as it shifts depth and not the pixel grid. Right, up
  // and toSun are at right angles, so the three parts add up to the centre again.
  float along = dot(centre, list.toSun);
  centre = right * snap(dot(centre, right)) + up * snap(dot(centre, up)) + list.toSun * along;
  list.sunViewProjection = orthoViewProjection(centre, facing, half, depth);
}

void SceneView::Impl::pointLights(Engine& engine, const Frustum& frustum) {
  // The nearest lights that can reach what is in view; those near the cut fade
  // out, so that none goes out at once as the eye moves.
  list.lights.clear();
  list.lightAtEye = {};
  candidates.clear();
  const Vec3 eye = list.camera.position;
  const float now = engine.time();
  for (const Ref<Light>& ref : lightRefs) {
    Light* l = ref.get();
    if (!l || !l->enabled() || !l->object().activeInHierarchy()) continue;
    const Transform& t = l->transform();
    // The lamp's body is drawn before the light is tested, because it may be in view when its
    // light is not chosen.
    if (!l->fixture.empty() && firstDraw(keyOf(l->object()))) fixture(*l, t.position(), frustum, now);
    // A torch lights from its flame, out from the wall; a strip a little below its tube.
    const Vec3 at = t.transformPoint(l->fixture == "torch" ? Vec3{0, 0.25f, 0.35f} : l->fixture == "strip" ? Vec3{0, -0.15f, 0} : Vec3{});
    // The lower limit also keeps the later division by range away from zero.
    const float range = std::clamp(l->range, 0.1f, 100.0f);
    const float dist = distance(at, eye);
    // Tests the sphere the light can reach, not the lamp: a lamp behind the eye may still light a
    // wall in front.
    if (dist - range > list.look.fogEnd || !frustum.sees(at, range)) continue;
    float k = std::clamp(l->intensity, 0.0f, 8.0f);
    if (l->flicker > 0) {
      // Each light takes its phase from its key, so that neighbouring torches do not flicker
      // together.
      const float phase = 6.28f * unitHash(keyOf(*l));
      // Lies between 0 and 1 (0.5 plus or minus 0.3 and 0.2), so full flicker takes the strength
      // between 1 and 0.65 of its set value.
      const float wobble = 0.5f + 0.3f * math::sin(now * 9.1f + phase) + 0.2f * math::sin(now * 23.7f + phase * 2);
      k *= 1 - 0.35f * std::clamp(l->flicker, 0.0f, 1.0f) * wobble;
    }
    candidates.push_back({dist, {at, range, rgb(l->colour) * k}});
  }
  for (const PointLight& f : flashes) candidates.push_back({-1, f});  // a flash comes first, for its moment
  const auto keep = static_cast<std::size_t>(std::max(list.quality.pointLights, 0));
  std::sort(candidates.begin(), candidates.end(), [](const LitCandidate& a, const LitCandidate& b) { return a.distance < b.distance; });
  // Distance of the nearest candidate that is left out; if there is room for all, it is so large
  // that nothing fades.
  const float cut = candidates.size() > keep ? candidates[keep].distance : 1e9f;
  constexpr float kFade = 6;
  for (std::size_t i = 0; i < std::min(keep, candidates.size()); ++i) {
    PointLight p = candidates[i].light;
    // A light dims over the last 6 units before the cut. With the cut at 20, one at 14 is at full
    // strength, one at 17 at half and one at 20 dark, so two lights can swap places without a
    // jump.
    p.colour = p.colour * std::clamp((cut - candidates[i].distance) / kFade, 0.0f, 1.0f);
    list.lights.push_back(p);
    float d = distance(p.position, eye) / p.range;
    // Falls smoothly to zero at the light's range. At half range, 1 - 0.25 = 0.75, squared about
    // 0.56, times 0.6 gives 0.34 of the colour.
    float fall = std::max(0.0f, 1 - d * d);
    list.lightAtEye += p.colour * (fall * fall * 0.6f);
  }
}

void SceneView::Impl::fixture(const Light& light, Vec3 at, const Frustum& frustum, float now) {
  if (!frustum.sees(at, 1) || distance(at, list.camera.position) - 1 > list.look.fogEnd) return;
  sinkSpace = Affine::trs(at, light.transform().rotation(), Vec3::one());
  sinkTint = Vec3::one();
  sinkHeld = false;
  // The time is shifted by up to 10 seconds per light, so that fixtures do not move in step.
  addLightFixture(*this, meshes, light.fixture, rgb(light.colour), now + 10 * unitHash(keyOf(light)));
}

void SceneView::Impl::overviewCamera(Engine& engine) {
  // Above and behind (toward -Z), looking down at the middle of every solid collider.
  Vec3 lo{-5, 0, -5}, hi{5, 2, 5};
  bool any = false;
  for (Collider* c : engine.system<PhysicsWorld>().colliders()) {
    Vec3 a, b;
    if (c->isTrigger || !localBounds(*c, a, b)) continue;
    const Transform& t = c->transform();
    Vec3 centre = t.transformPoint((a + b) * 0.5f), s = t.lossyScale();
    Vec3 half = scale(b - a, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) * 0.5f;
    // A sphere around the scaled box holds it at any rotation, so the object's rotation can be
    // ignored; the view comes out a little wider than needed.
    float r = half.length();
    Vec3 l = centre - Vec3::one() * r, h = centre + Vec3::one() * r;
    if (!any) lo = l, hi = h;
    any = true;
    lo = {std::min(lo.x, l.x), std::min(lo.y, l.y), std::min(lo.z, l.z)};
    hi = {std::max(hi.x, h.x), std::max(hi.y, h.y), std::max(hi.z, h.z)};
  }
  Vec3 centre = (lo + hi) * 0.5f;
  float extent = std::max((hi - lo).length() * 0.5f, 1.0f);
  // An extent of 10 puts the camera 11 up and 16 back, about 19.4 from the middle.
  list.camera.position = centre + Vec3{0, extent * 1.1f, -extent * 1.6f};
  list.camera.rotation = Quat::lookRotation((centre - list.camera.position).normalized());
  list.camera.farPlane = std::max(1000.0f, extent * 8);
  // The whole scene is in view: no fog over it.
  list.look.fogStart = std::max(list.look.fogStart, extent * 4);
  list.look.fogEnd = std::max(list.look.fogEnd, extent * 5);
}

// Chooses between a named model and the collider's bare shape, culls it and emits it in the
// Material's colour or a colour for its kind.
void SceneView::Impl::collider(Engine& engine, Collider& c, const ColliderFacts& f, const Frustum* frustum,
                               float pixelsPerUnit) {
  const Material* material = f.material.get();
  Model model = material ? modelNamed(material->model) : Model::Shapes;
  // Must precede the trigger test: a kit's collider may be a trigger, which would otherwise be
  // taken for an invisible volume.
  if (f.kit && model == Model::Shapes) model = Model::Kit;
  if (c.isTrigger && model == Model::Shapes) return;  // invisible volumes
  if (model == Model::None) return;
  if (model == Model::Soldier) {
    // A soldier without a Pose is drawn standing.
    if (firstDraw(keyOf(c.object()))) soldier(engine, c.object(), nullptr, frustum, pixelsPerUnit);
    return;
  }
  const Transform& t = c.transform();
  const Affine object = objectAffine(t);
  Vec3 lo, hi;
  if (!localBounds(c, lo, hi)) return;
  // Leave out what the camera cannot see, or what lies beyond the fog.
  Vec3 centre = object.point((lo + hi) * 0.5f);
  // The largest scale of the three axes makes the sphere big enough at any rotation.
  float radius = object.maxScale() * (hi - lo).length() * 0.5f;
  float dist = distance(centre, list.camera.position);
  if (frustum) {
    if (!frustum->sees(centre, radius)) return;
    if (dist - radius > list.look.fogEnd) return;
  }
  // Compares radius * pixelsPerUnit / dist with the limit, multiplied out to avoid dividing by a
  // tiny distance. At 6 pixels with a limit of 8 the coarse mesh is used.
  const Detail detail = radius * pixelsPerUnit < list.quality.detailPixels * std::max(dist, 0.01f) ? Detail::Far : Detail::Near;
  const Vec3 tint = material ? rgb(material->colour) : Vec3::one();

  // The object's turn is claimed after the view tests, so a collider out of view does not stop
  // another one of the same object from drawing the model.
  if (model != Model::Shapes) {
    // One model per object, however many colliders it has.
    if (!firstDraw(keyOf(c.object()))) return;
    sinkHeld = false;
    sinkTint = tint;
    const Vec3 size = hi - lo;
    switch (model) {
      case Model::Kit: {
        // Hovering and turning over the ground half a unit under its trigger's centre, as pick-ups do.
        float now = engine.time();
        // One turn takes four seconds, and the kit's height swings between 0.07 and 0.17.
        float spin = std::fmod(now * 90.0f, 360.0f), bob = 0.05f * math::sin(now * 2.5f);
        // Takes the position alone, so a rotated or scaled trigger neither tilts nor stretches the
        // kit.
        sinkSpace = Affine::translate(t.transformPoint(c.center) - Vec3{0, 0.5f, 0});
        addHealthKit(*this, meshes, Vec3::one(), spin, 0.12f + bob);
        sinkTint = Vec3::one();
        return;
      }
      case Model::Tree:
        // The tree's origin is at the middle of the bottom face, so it stands on the base of its
        // collider.
        sinkSpace = object * Affine::translate({(lo.x + hi.x) / 2, lo.y, (lo.z + hi.z) / 2});
        addTree(*this, meshes, std::min(size.x, size.z), size.y, tint);
        break;
      case Model::Rock:
        // The model is stretched to fill the collider's bounds, then follows the object's own
        // transform.
        sinkSpace = object * Affine::translate((lo + hi) * 0.5f) * Affine::scale(size);
        addRock(*this, meshes, tint);
        break;
      case Model::Crate:
        sinkSpace = object * Affine::translate((lo + hi) * 0.5f) * Affine::scale(size);
        addCrate(*this, meshes, tint);
        break;
      default: break;
    }
    sinkTint = Vec3::one();
    return;
  }

  // The shape itself, in its Material's colour or its kind's.
  Vec3 colour;
  Surface surface = Surface::Plain;
  if (material) {
    colour = tint;
  } else if (c.walkable) {
    colour = rgb(list.look.groundColour);
  } else if (c.isStatic) {
    colour = rgb(list.look.wallColour);
  } else {
    colour = rgb(list.look.propColour);
  }
  // A Material's pattern wins. Without one, walkable ground is tiled, and the look's wall pattern
  // goes to static objects that have no Material.
  if (material && !material->pattern.empty()) surface = surfaceNamed(material->pattern);
  else if (c.walkable) surface = Surface::Tiled;
  else if (c.isStatic && !material) surface = surfaceNamed(list.look.wallPattern);
  if (!material) {
    // A little variety between neighbours of one kind, steady for each (by where it stands).
    Vec3 at = t.position();
    // Rounds to quarter units and keeps 20 bits, so three coordinates fit one key without overlap.
    // The cast through a signed integer makes negatives well defined: -0.25 becomes 0xFFFFF.
    auto cell = [](float v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(v * 4)) & 0xFFFFF); };
    // Varies brightness from 0.92 to 1.08.
    float k = 0.92f + 0.16f * unitHash(cell(at.x) | (cell(at.y) << 20) | (cell(at.z) << 40));
    colour = colour * k;
  }
  switch (c.shape()) {
    case ColliderShape::Box:
      emit(meshes.box(), object * Affine::translate(c.center) * Affine::scale(static_cast<const BoxCollider&>(c).size), colour,
           surface, false, false);
      break;
    case ColliderShape::Sphere:
      emit(meshes.sphere(detail),
           object * Affine::translate(c.center) * Affine::scale(Vec3::one() * std::fabs(static_cast<const SphereCollider&>(c).radius)),
           colour, surface, false, false);
      break;
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      // The capsule mesh stands along Y; it is laid over for the X and Z axes.
      Quat axis = cap.axis() == 0 ? Quat::angleAxis(-90, Vec3::forward())
                  : cap.axis() == 2 ? Quat::angleAxis(90, Vec3::right())
                                    : Quat::identity();
      emit(meshes.capsule(cap.radius, cap.height, detail), object * Affine::translate(c.center) * Affine::rotate(axis), colour,
           surface, false, false);
      break;
    }
    case ColliderShape::Mesh: {
      MeshId id = meshes.meshOf(static_cast<const MeshCollider&>(c));
      emit(id, object, colour, surface, true, false);
      break;
    }
  }
}

// Updates the character's blended pose and timers, then draws it if it is in view. Pose may be
// null. The updates come before culling, so a soldier that walks into view is already in the right
// pose.
void SceneView::Impl::soldier(Engine& engine, SceneObject& o, Pose* pose, const Frustum* frustum, float pixelsPerUnit) {
  std::uint64_t key = keyOf(o);
  auto [it, fresh] = characters.try_emplace(key);
  Character& ch = it->second;
  if (fresh || ch.object.get() != &o) {
    ch = Character{};
    ch.object = &o;
    ch.agent = o.getComponent<NPCAgent>();
    ch.attack = o.getComponent<NPCAttack>();
    ch.material = o.getComponent<Material>();
    ch.damage = o.getComponent<CharacterDamage>();
    // Starts from the present hit points, so a character first seen wounded does not flinch.
    if (ch.damage) ch.hitPoints = ch.damage->hitPoints;
    ch.player = o.getComponent<FPSPlayer>() != nullptr;
    if (auto* body = o.getComponent<CapsuleCollider>(); body && body->axis() == 1)
      ch.height = std::clamp(std::fabs(body->height), 0.5f, 4.0f);
    // Each soldier starts at another point of the stride, so that a group does not march in step.
    ch.cycle = unitHash(key);
  }
  // Marked even for a soldier that turns out to be hidden, so that its state is not dropped while
  // it is off screen.
  ch.drawnFrame = frame;
  const Material* material = ch.material.get();
  if (material && modelNamed(material->model) == Model::None) return;
  const Transform& t = o.transform();
  const float size = ch.height / 1.8f;
  Vec3 feet = t.position();
  Vec3 middle = feet + Vec3{0, 0.9f * size, 0};
  float dist = distance(middle, list.camera.position);

  const float now = engine.time();
  SoldierLook look;
  const Stance stance = pose ? pose->stance() : Stance::Standing;
  look.dead = stance == Stance::Dead;
  if (look.dead) {
    if (ch.deadSince < 0) ch.deadSince = now;
    // Passes 1 after 0.6 seconds: 0.3 seconds after death gives 0.5.
    look.fallen = (now - ch.deadSince) / 0.6f;
  }
  NPCAttack* attack = ch.attack.get();
  NPCAgent* agent = ch.agent.get();
  // Without an attack the value is huge, so the tests for a recent shot fail.
  const float sinceShot = attack ? now - attack->lastFireTime : 1e9f;
  look.firing = sinceShot >= 0 && sinceShot < 0.06f;
  // Upright whatever the body's tilt: only its heading counts.
  Vec3 fwd = t.forward();
  fwd.y = 0;
  Quat heading = fwd.lengthSquared() > 1e-6f ? Quat::lookRotation(fwd.normalized()) : Quat::identity();

  // The stance's weights, and where the rifle points while it aims (at the
  // agent's target, else where its last shot went), in the body's frame.
  const bool aiming = !look.dead && (stance == Stance::Shooting || (sinceShot >= 0 && sinceShot < 1.2f));
  float wantPitch = 0, wantTurn = 0;
  if (aiming) {
    // The agent's target comes first, then the end of the last shot, then straight ahead.
    Vec3 target = agent ? agent->lastVisibleTargetPosition : attack ? attack->lastShotEnd : feet + fwd;
    Vec3 local = heading.inverse() * (target - (feet + Vec3{0, 1.4f * size, 0}));
    const float across = std::sqrt(local.x * local.x + local.z * local.z);
    // A target almost directly above or below gives no steady direction, so both angles stay at 0.
    if (across > 0.3f) {
      // In the body's frame z is ahead: a target at x = 1, z = 1 asks for 45 degrees, and beyond
      // 50 the turn stops.
      wantTurn = std::clamp(math::atan2(local.x, local.z) * kRad2Deg, -50.0f, 50.0f);
      wantPitch = std::clamp(math::atan2(local.y, across) * kRad2Deg, -45.0f, 45.0f);
    }
  }
  // On the first draw, or after a gap of more than 0.25 seconds, a step of 10 makes each ease jump
  // to its target, so that no stale pose is seen blending.
  const float dt = ch.lastTime < 0 || now - ch.lastTime > 0.25f ? 10.0f : std::max(0.0f, now - ch.lastTime);
  ch.lastTime = now;
  auto ease = [dt](float& v, float target, float rate) {
    // Covers a share of the remaining gap: at 0.05 seconds and rate 6 it is 0.3 of it. The limit
    // of 1 prevents overshoot on long steps.
    v += (target - v) * std::min(1.0f, dt * rate);
    if (std::fabs(target - v) < 1e-2f) v = target;  // settled: a still soldier stands still
  };
  ease(ch.walk, stance == Stance::Walking ? 1.0f : 0.0f, 6);
  ease(ch.run, stance == Stance::Running ? 1.0f : 0.0f, 6);
  ease(ch.crouch, stance == Stance::Crouched ? 1.0f : 0.0f, 5);
  ease(ch.aim, aiming ? 1.0f : 0.0f, 7);
  ease(ch.aimPitch, wantPitch, 8);
  ease(ch.aimTurn, wantTurn, 8);
  // The step is capped here, because the artificial 10 above would throw the stride forward.
  // Walking adds 0.95 per second and running 1.5, blended by their weights.
  ch.cycle = std::fmod(ch.cycle + std::min(dt, 0.25f) * (0.95f * ch.walk + 1.5f * ch.run), 1000.0f);
  // A hit: the body jolts back and recovers.
  if (CharacterDamage* damage = ch.damage.get()) {
    if (damage->hitPoints < ch.hitPoints - 1e-3f) ch.hitAt = now;
    // Follows healing as well, so that the next loss is measured from the current value.
    ch.hitPoints = damage->hitPoints;
  }
  const float sinceHit = now - ch.hitAt;
  // Rises in 0.07 seconds and fades over 0.3: at 0.22 seconds it is 1 - 0.15 / 0.3 = 0.5.
  look.flinch = sinceHit < 0 ? 0 : sinceHit < 0.07f ? sinceHit / 0.07f : std::max(0.0f, 1 - (sinceHit - 0.07f) / 0.3f);
  look.walk = ch.walk, look.run = ch.run, look.crouch = ch.crouch, look.aim = ch.aim;
  look.aimPitch = ch.aimPitch, look.aimTurn = ch.aimTurn, look.cycle = ch.cycle;

  if (frustum && (!frustum->sees(middle, 1.3f * size) || dist - 1.3f * size > list.look.fogEnd)) return;
  // The player has no agent but fights on the friends' side, and must not look like a foe.
  look.uniform = uniformForFaction(agent ? agent->factionNum : ch.player ? 1 : 2);
  look.detail = 0.5f * size * pixelsPerUnit < list.quality.detailPixels * std::max(dist, 0.01f) ? Detail::Far : Detail::Near;
  sinkSpace = Affine::trs(feet, heading, Vec3::one() * size);
  sinkTint = material ? rgb(material->colour) : Vec3::one();
  sinkHeld = false;
  // addSoldier returns the muzzle in the soldier's own space; sinkSpace must still be the
  // soldier's to carry it into the world.
  const Vec3 muzzle = sinkSpace.point(addSoldier(*this, meshes, look));
  sinkTint = Vec3::one();
  if (attack && !look.dead) shotTrail(*attack, muzzle, sinceShot);
}

void SceneView::Impl::grenade(Engine& engine, const PlayerWeapons& w) {
  // The last grenade: in flight from the hand to where it lands, lying there
  // until it bursts, then the burst's fireball and its light.
  const float now = engine.time();
  // Counts from the end of the throwing motion, when the grenade leaves the hand; negative before
  // that.
  const float released = now - w.grenadeThrownAt - w.grenadeThrowTime;
  // The blast time of an earlier grenade is older than the new throw. Thrown at 12 with a blast at
  // 9 means this one has not burst yet.
  const bool burst = w.grenadeBlastAt >= w.grenadeThrownAt;
  constexpr float kFlight = 0.45f;
  if (!burst && released >= 0 && released < w.grenadeFuse + kFlight && !w.offhandThrowActive) {
    const float k = std::min(released / kFlight, 1.0f);
    // The last term is an arc: 0 at both ends and 1.2 high at k = 0.5. Once k reaches 1 the
    // grenade stays at its landing point.
    const Vec3 at = lerp(w.grenadeFrom + Vec3{0, -0.2f, 0}, w.grenadeLanding, k) + Vec3{0, 4 * k * (1 - k) * 1.2f, 0};
    emit(meshes.sphere(Detail::Far), Affine::translate(at) * Affine::scale({0.07f, 0.09f, 0.07f}), {0.3f, 0.36f, 0.18f},
         Surface::Plain, false, false);
    emit(meshes.box(), Affine::translate(at + Vec3{0, 0.09f, 0}) * Affine::scale({0.03f, 0.04f, 0.03f}), {0.2f, 0.2f, 0.2f},
         Surface::Plain, false, false);
  }
  const float sinceBurst = now - w.grenadeBlastAt;
  if (burst && sinceBurst >= 0 && sinceBurst < 0.5f) {
    // Fades with the square: halfway through, a quarter of the brightness is left. The colour
    // carries it, since glowing surfaces add their light.
    const float k = sinceBurst / 0.5f, fade = (1 - k) * (1 - k);
    const Vec3 at = w.grenadeLanding + Vec3{0, 0.4f, 0};
    emit(meshes.sphere(Detail::Near), Affine::translate(at) * Affine::scale(Vec3::one() * (0.6f + 2.4f * k)),
         Vec3{1.0f, 0.62f, 0.28f} * fade, Surface::Glow, false, false);
    emit(meshes.sphere(Detail::Near), Affine::translate(at) * Affine::scale(Vec3::one() * (0.3f + 1.2f * k)),
         Vec3{1.0f, 0.9f, 0.7f} * fade, Surface::Glow, false, false);
    flashes.push_back({at, 14, Vec3{1.0f, 0.62f, 0.3f} * (4 * fade)});
  }
}

void SceneView::Impl::shotTrail(const NPCAttack& attack, Vec3 muzzle, float since) {
  // A tracer from the muzzle to where the shot stopped, a flash of light at
  // the muzzle, and a puff where it struck.
  constexpr float kSpeed = 220, kLength = 3.5f;
  if (since < 0 || since > 0.4f) return;
  // Comes before the length test, so a shot at very close range still flashes.
  if (since < 0.06f) flashes.push_back({muzzle, 6, Vec3{1.0f, 0.72f, 0.38f} * 2.2f});
  const Vec3 along = attack.lastShotEnd - muzzle;
  const float length = along.length();
  if (length < 0.5f) return;
  const Vec3 dir = along / length;
  // The front of the tracer. After 0.1 seconds it is 22 units out and the tail is at 18.5; both
  // are then held within the shot's path.
  const float head = since * kSpeed;
  if (head - kLength < length) {
    const float from = std::max(0.0f, head - kLength), to = std::min(length, head);
    if (to > from + 0.05f)
      emit(meshes.box(), Affine::between(muzzle + dir * from, muzzle + dir * to, {0.025f, 0.025f, 1}), {1.0f, 0.82f, 0.45f},
           Surface::Glow, true, false);
  }
  // The puff waits for the tracer to arrive: at 44 units it starts after 0.2 seconds.
  const float struck = since - length / kSpeed;
  if (struck >= 0 && struck < 0.14f) {
    const float k = struck / 0.14f;
    emit(meshes.sphere(Detail::Far), Affine::translate(attack.lastShotEnd - dir * 0.05f) * Affine::scale(Vec3::one() * (0.07f + 0.18f * k)),
         Vec3{0.9f, 0.75f, 0.5f} * (1 - k), Surface::Glow, false, false);
  }
}

// Poses the current weapon in the camera's space and updates its blends, which carry over from
// frame to frame. Without a weapon it changes nothing.
void SceneView::Impl::heldWeapon(Engine& engine, FPSPlayer& p, float aspect) {
  PlayerWeapons* weapons = p.weapons();
  WeaponBehavior* w = weapons ? weapons->CurrentWeaponBehavior() : nullptr;
  if (!w) return;
  const float now = engine.time();
  // Shots and reloads follow game time, while switching and the blends follow unscaled time and so
  // ignore slow motion.
  const double realNow = engine.unscaledTimeExact();
  const float dt = std::clamp(engine.unscaledDeltaTime(), 0.0f, 0.1f);
  if (weapons->currentWeapon != heldIndex) {
    // Skipped for the first weapon seen, when heldIndex is still -1.
    if (heldIndex >= 0) switchedAt = realNow;
    heldIndex = weapons->currentWeapon;
  }
  const HeldKind kind = heldKindFor(weapons->currentWeapon, w->melee);
  // Moves at a constant speed and stops at 0 or 1; rate 8 takes an eighth of a second.
  auto ease = [&](float& v, bool on, float rate) { v = on ? std::min(1.0f, v + rate * dt) : std::max(0.0f, v - rate * dt); };
  ease(aimBlend, p.zoomed, 8);
  ease(reloadBlend, w->reloading, 6);
  if (w->reloading && !wasReloading) reloadStartedAt = now;
  wasReloading = w->reloading;
  const float reload = w->reloading && w->reloadTime > 0 ? std::clamp((now - reloadStartedAt) / w->reloadTime, 0.0f, 1.0f) : 0;

  // Walking sways the weapon: the view's speed over the ground drives the bob.
  Vec3 eye = list.camera.position;
  // Needs an eye position from an earlier frame and a time step above zero; vertical movement is
  // left out, so jumping does not add to the bob.
  float speed = hadEye && dt > 0 ? Vec3{eye.x - lastEye.x, 0, eye.z - lastEye.z}.length() / dt : 0;
  lastEye = eye;
  hadEye = true;
  // Limits the swing when the eye jumps a long way in one frame.
  speed = std::min(speed, 8.0f);
  bobPhase = std::fmod(bobPhase + speed * dt * 1.7f, 2 * kPi);
  const float sway = std::min(speed / 4, 1.0f) * (1 - aimBlend);

  const bool handgun = kind == HeldKind::Pistol || kind == HeldKind::Knife;
  Vec3 hip = handgun ? Vec3{0.13f, -0.15f, 0.46f} : Vec3{0.17f, -0.2f, 0.5f};
  Vec3 aim = handgun ? Vec3{0, -0.08f, 0.32f} : Vec3{0, -0.095f, 0.34f};
  Vec3 at = lerp(hip, aim, aimBlend);
  // The absolute cosine makes two rises for each sideways swing, one per step.
  at += Vec3{0.009f * math::sin(bobPhase), 0.007f * std::fabs(math::cos(bobPhase)), 0} * sway;

  // Recoil: a kick back and up right after a shot, settling quickly.
  const float since = now - w->shotStartTime;
  float kick = 0;
  // Falls from 1 to 0 along a square: 0.25 is left after 0.09 seconds.
  if (since >= 0 && since < 0.18f) kick = (1 - since / 0.18f) * (1 - since / 0.18f);
  const bool heavy = kind == HeldKind::Shotgun || kind == HeldKind::Sniper;
  at.z -= (heavy ? 0.085f : 0.045f) * kick;
  float pitchUp = (heavy ? 9.0f : 4.5f) * kick;
  // Brought up from below after a switch; tipped down while reloading.
  float raise = std::clamp(static_cast<float>(realNow - switchedAt) / 0.25f, 0.0f, 1.0f);
  at.y -= 0.2f * (1 - raise) * (1 - raise) + 0.09f * reloadBlend;
  // Turned a little inward, so that the weapon's side shows, less so when aiming down it.
  Quat turn = Quat::angleAxis(-8 * (1 - aimBlend), Vec3::up()) *
              Quat::angleAxis(-pitchUp + 28 * reloadBlend, Vec3::right()) *
              Quat::angleAxis(-22 * reloadBlend - 4 * (1 - aimBlend), Vec3::forward());

  sinkSpace = Affine::translate(at) * Affine::rotate(turn);
  sinkTint = Vec3::one();
  // Marks the parts as camera-space, which keeps them in buckets apart from the world's.
  sinkHeld = true;
  const bool flash = !w->melee && since >= 0 && since < 0.05f;
  // This light shines on the world, so unlike the weapon's parts it is placed in world space, one
  // unit ahead of the eye.
  if (flash) flashes.push_back({eye + list.camera.rotation * Vec3{0, 0, 1.0f}, 7, Vec3{1.0f, 0.75f, 0.4f} * 1.8f});
  if (weapons->offhandThrowActive && weapons->grenadeThrowTime > 0) {
    // The off hand comes up with the grenade and throws it forward out of the view.
    const float k = std::clamp((now - weapons->grenadeThrownAt) / weapons->grenadeThrowTime, 0.0f, 1.0f);
    const float rise = math::sin(k * kPi);
    const Vec3 hand{-0.2f + 0.08f * k, -0.32f + 0.34f * rise, 0.34f + 0.3f * k};
    sinkSpace = Affine{};
    sinkHeld = true;
    part(meshes.box(), Affine::translate(hand) * Affine::scale({0.07f, 0.065f, 0.08f}), {0.86f, 0.67f, 0.52f}, Surface::Plain);
    part(meshes.box(), Affine::between(hand + Vec3{-0.02f, -0.03f, -0.03f}, hand + Vec3{-0.16f, -0.3f, -0.3f}, {0.085f, 0.085f, 1}),
         {0.27f, 0.3f, 0.22f}, Surface::Plain);
    part(meshes.sphere(Detail::Far), Affine::translate(hand + Vec3{0.01f, 0.06f, 0.03f}) * Affine::scale(Vec3::one() * 0.045f),
         {0.3f, 0.36f, 0.18f}, Surface::Plain);
    at.y -= 0.05f * rise;
  }
  // The value from 0 to 360 comes from the shot's start time, so it holds still through one flash
  // and changes with the next shot.
  addHeldWeapon(*this, meshes, kind, flash, 360 * unitHash(static_cast<std::uint64_t>(w->shotStartTime * 1000)), reload);
  sinkHeld = false;

  CameraView held;
  // A fixed angle keeps the weapon the same size when the scene camera zooms, and the near plane
  // of 0.02 leaves parts close to the eye uncut.
  held.fovY = 55;
  held.nearPlane = 0.02f;
  held.farPlane = 4;
  list.heldProjection = viewProjection(held, aspect);
}

void SceneView::Impl::hud(Engine& engine, FPSPlayer* p, bool firstPerson) {
  HudState& h = list.hud;
  h = HudState{};
  if (!p) {
    // Forgotten, so that a player who appears later starts without a hurt flash.
    player = nullptr;
    return;
  }
  const float now = engine.time();
  const double realNow = engine.unscaledTimeExact();
  if (player.get() != p) {
    player = p;
    lastHitPoints = p->hitPoints;
    hurtAt = -100;
  }
  // Timed by the unscaled clock, so the red fades even while game time stands still.
  if (p->hitPoints < lastHitPoints) hurtAt = realNow;
  lastHitPoints = p->hitPoints;
  h.hurt = std::max(0.0f, 1 - static_cast<float>(realNow - hurtAt) / 0.5f);
  const float maxHp = p->maximumHitPoints > 0 ? p->maximumHitPoints : 100;
  // Starts below 35 percent of full health: with a maximum of 100, 17.5 hit points give 0.5.
  h.lowHealth = std::clamp(1 - p->hitPoints / (0.35f * maxHp), 0.0f, 1.0f);
  h.crosshair = firstPerson && !p->dead && engine.timeScale() > 0;
  h.hitMarker = std::max(0.0f, 1 - (now - p->hitMarkerTime) / 0.3f);
  // A marker time ahead of the clock would give a value above 1, so it counts as no hit.
  if (p->hitMarkerTime > now) h.hitMarker = 0;
  if (PlayerWeapons* weapons = p->weapons())
    if (WeaponBehavior* w = weapons->CurrentWeaponBehavior()) {
      float since = now - w->shotStartTime;
      if (since >= 0 && since < 0.3f) h.spread = 1 - since / 0.3f;
    }
  if (p->zoomed) h.spread *= 0.4f;
}

// Copies the buckets into one instance array, with batches that point to ranges of it. Empty
// buckets yield no batch.
void SceneView::Impl::flatten() {
  list.instances.clear();
  list.world.clear();
  list.held.clear();
  // Solid batches first, then the shadows that darken them, glowing ones last (they add to what lies behind).
  auto pass = [](Surface s) { return s == Surface::Shadow ? 1 : s == Surface::Glow ? 2 : 0; };
  // Solid copies nearest first: software GL then shades a pixel hidden behind a nearer wall only once.
  const Vec3 eye = list.camera.position;
  // Squared distance is enough for ordering and saves the root.
  auto far = [eye](const Instance& in) {
    const float dx = in.rows[0][3] - eye.x, dy = in.rows[1][3] - eye.y, dz = in.rows[2][3] - eye.z;
    return dx * dx + dy * dy + dz * dz;
  };
  for (Bucket& b : buckets)
    if (!b.held && pass(b.surface) == 0 && b.instances.size() > 1)
      std::sort(b.instances.begin(), b.instances.end(), [&](const Instance& x, const Instance& y) { return far(x) < far(y); });
  for (int p = 0; p < 3; ++p)
    for (const Bucket& b : buckets) {
      if (b.instances.empty() || pass(b.surface) != p) continue;
      // The batch starts at the present end of the array, so it must be made before its instances
      // are appended.
      Batch batch{b.mesh, b.surface, b.twoSided, static_cast<std::uint32_t>(list.instances.size()),
                  static_cast<std::uint32_t>(b.instances.size())};
      list.instances.insert(list.instances.end(), b.instances.begin(), b.instances.end());
      (b.held ? list.held : list.world).push_back(batch);
    }
}

SceneView::SceneView() : impl_(std::make_unique<Impl>(meshes_)) {}
// Defined here, where Impl is a complete type, as destroying the owned Impl requires.
SceneView::~SceneView() = default;

// The list belongs to this object and is overwritten by the next call, so the caller must be done
// with it by then.
const DrawList& SceneView::build(Engine& engine, int width, int height) {
  impl_->build(engine, width, height);
  return impl_->list;
}

}  // namespace vantor
