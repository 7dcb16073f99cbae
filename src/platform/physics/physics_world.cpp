#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/physics/capsule_mover.h"
#include "platform/physics/cell_grid.h"
#include "platform/physics/primitives.h"

namespace vantor {

namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }

Vec3 absv(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float maxc(Vec3 v) { return std::max({v.x, v.y, v.z}); }
bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

constexpr float kMinDimension = 1e-4f;
// Small moving colliders (NPCs, the player, their hit zones) are found
// through a grid of cells this wide rather than the library's broad phase:
// it follows them as they move for next to nothing.
constexpr float kGridCell = 4;
constexpr float kGridLargest = kGridCell / 2;  // half width across x and z, at most
// How far along its way a first-hit cast looks among the grid's bodies
// before looking farther (four times as far each time), where the grid holds
// more than kFirstLookCrowd.
constexpr float kFirstLook = 8;
constexpr std::size_t kFirstLookCrowd = 64;
// Slack around exact bounds where the library's own (slightly larger) shapes are tested.
constexpr float kLibrarySlack = 0.06f;

// What the Bullet shape was made from; a change rebuilds it.
struct ShapeKey {
  ColliderShape kind = ColliderShape::Box;
  float a = 0, b = 0, c = 0;
  int axis = 0;
  std::uint64_t meshVersion = 0;
  std::size_t meshVerts = 0, meshTris = 0;
  bool operator==(const ShapeKey&) const = default;
};

}  // namespace

namespace physics_detail {

// A collider as the world holds it. It watches its object's transform, so a
// move puts it on the world's list of bodies to read again.
struct Body final : TransformWatcher {
  Collider* collider = nullptr;
  std::vector<Body*>* moved = nullptr;  // the world's list
  bool queued = false;                  // on that list
  std::uint64_t serial = 0;  // registration order, for deterministic pair order
  std::size_t index = 0;     // position in PhysicsWorld::colliders_
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshArray;
  std::vector<btScalar> meshVerts;
  std::vector<int> meshIndices;
  ShapeKey key;
  bool keyValid = false;
  bool usable = false;    // has a shape
  bool inBullet = false;  // sits in the Bullet world (usable, not in the grid)
  bool inGrid = false;    // sits in the world's grid (usable, small, moving, solid primitive)
  std::uint32_t gridSlot = 0;
  Vec3 lo{}, hi{};        // bounds while in the grid
  Vec3 scaleSeen{};
  Vec3 pos{};
  Quat rot{};
  bool posed = false;
  Vec3 centreSeen{};
  bool isPrimitive = false;  // queried exactly through `prim`; meshes go through the library
  Primitive prim;
  // The world's change count when its pose, shape, trigger and static flags
  // or switched-off pairs last changed: the trigger pass skips pairs at rest.
  std::uint64_t changed = 0;
  std::uint8_t flagsSeen = 0xff;

  void transformChanged(Transform&) override {
    if (queued) return;
    queued = true;
    moved->push_back(this);
  }
};

}  // namespace physics_detail

using physics_detail::Body;
using physics_detail::Primitive;
using physics_detail::PrimitiveHit;

namespace {

// Bullet objects point back at their body.
Body* bodyOf(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }
Collider* colliderOf(const btCollisionObject* o) { return bodyOf(o)->collider; }

// Which colliders a query sees.
struct QueryFilter {
  LayerMask mask = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
  bool accepts(const Collider& c) const {
    if (c.isTrigger && triggers == QueryTriggers::Ignore) return false;
    return ((mask >> c.layer()) & 1u) != 0;
  }
};

struct Found {
  const Body* body;
  float distance;
  Vec3 point, normal;
};

void keepNearest(std::vector<Found>& out, const Body* b, float d, Vec3 p, Vec3 n) {
  for (auto& f : out)
    if (f.body == b) {
      if (d < f.distance) f = {b, d, p, n};
      return;
    }
  out.push_back({b, d, p, n});
}

// The library's ray test against one mesh, adding its nearest hit to `found`.
struct RayHits : btCollisionWorld::RayResultCallback {
  QueryFilter filter;
  Vec3 from, to;
  float length = 0;
  std::vector<Found>* found = nullptr;
  RayHits() { m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; }  // exact on round shapes

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(*colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    Vec3 n = normalInWorldSpace ? vec(r.m_hitNormalLocal)
                                : vec(r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    float f = r.m_hitFraction;
    keepNearest(*found, bodyOf(r.m_collisionObject), f * length, lerp(from, to, f), n.normalized());
    return m_closestHitFraction;
  }
};

// The library's sphere sweep against one mesh, adding its nearest hit to `found`.
struct SweepHits : btCollisionWorld::ConvexResultCallback {
  QueryFilter filter;
  float length = 0;
  std::vector<Found>* found = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.accepts(*bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))->collider);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    Vec3 n = normalInWorldSpace ? vec(r.m_hitNormalLocal)
                                : vec(r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
    keepNearest(*found, bodyOf(r.m_hitCollisionObject), r.m_hitFraction * length, vec(r.m_hitPointLocal),
                n.normalized());
    return m_closestHitFraction;
  }
};

// Contacts of one probe object (not necessarily in the world) with the world.
template <class Accept, class OnContact>
struct ProbeContacts : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  Accept accept;
  OnContact onContact;
  ProbeContacts(const btCollisionObject* p, Accept a, OnContact o) : probe(p), accept(a), onContact(o) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != probe && accept(*colliderOf(o));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // The normal points from B toward A; turn it to point away from the other side, toward the probe.
    bool probeIsA = w0->getCollisionObject() == probe;
    const btCollisionObject* other = probeIsA ? w1->getCollisionObject() : w0->getCollisionObject();
    Vec3 n = vec(cp.m_normalWorldOnB);
    if (!probeIsA) n = -n;
    Vec3 pointOnOther = probeIsA ? vec(cp.getPositionWorldOnB()) : vec(cp.getPositionWorldOnA());
    onContact(*bodyOf(other), cp.getDistance(), n, pointOnOther);
    return 0;
  }
};

template <class Accept, class OnContact>
ProbeContacts<Accept, OnContact> probeContacts(const btCollisionObject* p, Accept a, OnContact o) {
  return {p, a, o};
}

bool nearer(const Found& a, const Found& b) {
  // Ties (several colliders a sphere cast starts in) go in registration order.
  return a.distance != b.distance ? a.distance < b.distance : a.body->serial < b.body->serial;
}

void toHits(std::vector<Found>& found, std::vector<RaycastHit>& out) {
  std::sort(found.begin(), found.end(), nearer);
  out.clear();
  for (auto& f : found) out.push_back({f.point, f.normal, f.distance, Ref<Collider>(f.body->collider)});
}

// A cast's direction and clamped length; false when it can find nothing.
bool castSetup(Vec3 origin, Vec3& direction, float& maxDistance) {
  if (!finite(origin) || !finite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
  direction = direction.normalized();
  if (direction.lengthSquared() < 0.5f) return false;
  maxDistance = std::min(maxDistance, PhysicsWorld::kMaxCastDistance);
  return true;
}

}  // namespace

struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btNullPairCache pairCache;  // queries only: no persistent broadphase pairs to maintain
  btDbvtBroadphase broadphase{&pairCache};
  btCollisionWorld world{&dispatcher, &broadphase, &config};
  std::vector<std::unique_ptr<Body>> bodies;  // indexed like colliders_
  std::vector<Body*> moved;                   // bodies whose transform changed since they were read
  std::vector<Body*> fresh;                   // bodies that entered the world in frame `freshFrame`
  std::uint64_t freshFrame = 0;
  std::uint64_t fullSyncFrame = ~std::uint64_t{0};
  std::uint64_t nextSerial = 1;
  std::vector<Found> found;        // the hits of the cast under way, reused
  std::vector<RaycastHit> single;  // the hits of a single-hit sphere cast, reused
  CellGrid grid{kGridCell};
  std::vector<Body*> gridBodies;  // by grid slot
  std::vector<std::uint32_t> freeSlots;
  float gridReach = 0;  // largest half width across x and z of a grid body so far

  void enterGrid(Body& b) {
    if (b.inGrid) return;
    if (freeSlots.empty()) {
      b.gridSlot = static_cast<std::uint32_t>(gridBodies.size());
      gridBodies.push_back(&b);
    } else {
      b.gridSlot = freeSlots.back();
      freeSlots.pop_back();
      gridBodies[b.gridSlot] = &b;
    }
    b.inGrid = true;
  }
  void leaveGrid(Body& b) {
    if (!b.inGrid) return;
    grid.remove(b.gridSlot);
    gridBodies[b.gridSlot] = nullptr;
    freeSlots.push_back(b.gridSlot);
    b.inGrid = false;
  }
  void leaveBullet(Body& b) {
    if (!b.inBullet) return;
    world.removeCollisionObject(b.object.get());
    b.inBullet = false;
  }
  // f(body) for each grid body whose bounds, grown by `grow`, the segment
  // from `a` to `b` passes through.
  template <class F>
  void gridAlong(Vec3 a, Vec3 b, Vec3 grow, const F& f);
  // f(body) for each grid body whose bounds meet the box.
  template <class F>
  void gridIn(Vec3 lo, Vec3 hi, const F& f);
  // f(body) for every body, in the library's broad phase or the grid, whose
  // bounds the segment swept by a sphere of `radius` may meet.
  template <class F>
  void along(Vec3 a, Vec3 b, float radius, const F& f);
  // f(body) for every body whose bounds may meet the box.
  template <class F>
  void within(Vec3 lo, Vec3 hi, const F& f);

  Impl() {
    broadphase.m_deferedcollide = true;  // queries only: never look for pairs
    found.reserve(64);                   // a cast's hits, kept from cast to cast
  }

  // Counts changes to bodies (Body::changed); `changesAtPass` is its value
  // when the last trigger pass began.
  std::uint64_t changes = 0, changesAtPass = 0;
  void touch(Body& b) { b.changed = ++changes; }
  // Touching trigger pairs after the last step, sorted by serials.
  struct Pair {
    std::uint64_t sa, sb;
    Ref<Collider> a, b;
  };
  std::vector<Pair> pairs;
  // Reused by each trigger pass and depenetration, so a frame allocates nothing.
  std::vector<Pair> now, exits, enters;
  std::vector<std::pair<const Collider*, Vec3>> deepest;
  struct Bounds {
    Body* body;
    Vec3 lo, hi;
  };
  std::vector<Bounds> changedBodies;
};

namespace {

// The segment from `a` to `b` passes through the box.
bool segmentMeetsBox(Vec3 a, Vec3 b, Vec3 lo, Vec3 hi) {
  float t0 = 0, t1 = 1;
  const float pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z}, l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
  for (int i = 0; i < 3; ++i) {
    float d = pb[i] - pa[i];
    if (d == 0) {
      if (pa[i] < l[i] || pa[i] > h[i]) return false;
      continue;
    }
    float u0 = (l[i] - pa[i]) / d, u1 = (h[i] - pa[i]) / d;
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    if (t0 > t1) return false;
  }
  return true;
}

bool boxesMeet(Vec3 alo, Vec3 ahi, Vec3 blo, Vec3 bhi) {
  return alo.x <= bhi.x && blo.x <= ahi.x && alo.y <= bhi.y && blo.y <= ahi.y && alo.z <= bhi.z && blo.z <= ahi.z;
}

}  // namespace

template <class F>
void PhysicsWorld::Impl::gridAlong(Vec3 a, Vec3 b, Vec3 grow, const F& f) {
  grid.visitSegment(a, b, std::max(grow.x, grow.z) + gridReach, [&](std::uint32_t slot) {
    Body& body = *gridBodies[slot];
    if (segmentMeetsBox(a, b, body.lo - grow, body.hi + grow)) f(body);
  });
}

template <class F>
void PhysicsWorld::Impl::gridIn(Vec3 lo, Vec3 hi, const F& f) {
  Vec3 mid = (lo + hi) * 0.5f;
  grid.visitSegment(mid, mid, std::max(hi.x - lo.x, hi.z - lo.z) * 0.5f + gridReach, [&](std::uint32_t slot) {
    Body& body = *gridBodies[slot];
    if (boxesMeet(lo, hi, body.lo, body.hi)) f(body);
  });
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : colliders_) {
    c->body_ = nullptr;
    c->world_ = nullptr;
  }
  for (auto& b : impl_->bodies) {
    impl_->leaveBullet(*b);
    b->collider->transform().unwatch(*b);
  }
}

// ---- registration -----------------------------------------------------------------

void PhysicsWorld::add(Collider& c) {
  if (c.body_) return;
  auto body = std::make_unique<Body>();
  body->collider = &c;
  body->serial = impl_->nextSerial++;
  body->index = colliders_.size();
  body->object = std::make_unique<btCollisionObject>();
  body->object->setUserPointer(body.get());
  body->moved = &impl_->moved;
  impl_->touch(*body);
  if (auto* m = dynamic_cast<CapsuleMover*>(&c)) movers_.push_back(m);
  if (c.countsAsStatic() && !c.isTrigger) ++staticVersion_;
  c.body_ = body.get();
  c.world_ = this;
  colliders_.push_back(&c);
  c.transform().watch(*body);
  body->queued = true;  // read at the next query
  impl_->moved.push_back(body.get());
  if (engine_.frameCount() != impl_->freshFrame) impl_->fresh.clear();
  impl_->freshFrame = engine_.frameCount();
  impl_->fresh.push_back(body.get());
  impl_->bodies.push_back(std::move(body));
}

void PhysicsWorld::remove(Collider& c, bool quiet) {
  Body* b = c.body_;
  if (!b) return;
  if (!quiet && !unloading_) deliverExits(c);
  if (!c.body_) return;  // a callback removed it already
  auto& pairs = impl_->pairs;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](auto& p) { return p.a == &c || p.b == &c; }),
              pairs.end());
  c.transform().unwatch(*b);
  if (c.countsAsStatic() && !c.isTrigger) ++staticVersion_;
  std::erase(movers_, &c);
  auto& mv = impl_->moved;
  if (b->queued) mv.erase(std::remove(mv.begin(), mv.end(), b), mv.end());
  auto& fr = impl_->fresh;
  fr.erase(std::remove(fr.begin(), fr.end(), b), fr.end());
  impl_->leaveBullet(*b);
  impl_->leaveGrid(*b);
  std::size_t i = b->index, last = colliders_.size() - 1;
  if (i != last) {
    colliders_[i] = colliders_[last];
    impl_->bodies[i] = std::move(impl_->bodies[last]);
    impl_->bodies[i]->index = i;
  }
  colliders_.pop_back();
  impl_->bodies.pop_back();
  c.body_ = nullptr;
  c.world_ = nullptr;
}

// ---- keeping up with the scene ------------------------------------------------------

namespace {

ShapeKey shapeKeyOf(const Collider& c, Vec3 s) {
  ShapeKey k;
  k.kind = c.shape();
  switch (k.kind) {
    case ColliderShape::Box: {
      Vec3 h = scale(absv(static_cast<const BoxCollider&>(c).size), s) * 0.5f;
      k.a = std::max(h.x, kMinDimension);
      k.b = std::max(h.y, kMinDimension);
      k.c = std::max(h.z, kMinDimension);
      break;
    }
    case ColliderShape::Sphere:
      k.a = std::max(std::fabs(static_cast<const SphereCollider&>(c).radius) * maxc(s), kMinDimension);
      break;
    case ColliderShape::Capsule: {
      auto& cap = static_cast<const CapsuleCollider&>(c);
      k.axis = cap.axis();
      float sv[3] = {s.x, s.y, s.z};
      float across = std::max(sv[(k.axis + 1) % 3], sv[(k.axis + 2) % 3]);
      k.a = std::max(std::fabs(cap.radius) * across, kMinDimension);
      k.b = std::max(std::fabs(cap.height) * sv[k.axis] - 2 * k.a, 0.0f);  // cylinder part
      break;
    }
    case ColliderShape::Mesh: {
      auto& m = static_cast<const MeshCollider&>(c);
      k.a = s.x;
      k.b = s.y;
      k.c = s.z;
      k.meshVersion = m.meshVersion();
      k.meshVerts = m.vertices.size();
      k.meshTris = m.triangles.size();
      break;
    }
  }
  return k;
}

// Builds the Bullet shape; false when the collider has no usable shape.
bool buildShape(Body& b, const ShapeKey& k, Log& log) {
  b.shape.reset();
  b.meshArray.reset();
  switch (k.kind) {
    case ColliderShape::Box: {
      auto box = std::make_unique<btBoxShape>(btVector3(k.a, k.b, k.c));
      box->setMargin(std::min(0.04f, std::min({k.a, k.b, k.c}) * 0.5f));
      b.shape = std::move(box);
      return true;
    }
    case ColliderShape::Sphere:
      b.shape = std::make_unique<btSphereShape>(k.a);
      return true;
    case ColliderShape::Capsule:
      if (k.axis == 0)
        b.shape = std::make_unique<btCapsuleShapeX>(k.a, k.b);
      else if (k.axis == 2)
        b.shape = std::make_unique<btCapsuleShapeZ>(k.a, k.b);
      else
        b.shape = std::make_unique<btCapsuleShape>(k.a, k.b);
      return true;
    case ColliderShape::Mesh: {
      auto& m = static_cast<const MeshCollider&>(*b.collider);
      if (m.triangles.empty()) return false;
      if (!m.meshValid()) {
        log.error("MeshCollider on '" + m.object().path() + "': triangle indices out of range or incomplete");
        return false;
      }
      b.meshVerts.clear();
      for (Vec3 v : m.vertices) {
        Vec3 p = scale(v, {k.a, k.b, k.c});
        b.meshVerts.insert(b.meshVerts.end(), {p.x, p.y, p.z});
      }
      b.meshIndices = m.triangles;
      btIndexedMesh im;
      im.m_numTriangles = static_cast<int>(b.meshIndices.size() / 3);
      im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(b.meshIndices.data());
      im.m_triangleIndexStride = 3 * sizeof(int);
      im.m_numVertices = static_cast<int>(m.vertices.size());
      im.m_vertexBase = reinterpret_cast<const unsigned char*>(b.meshVerts.data());
      im.m_vertexStride = 3 * sizeof(btScalar);
      im.m_indexType = PHY_INTEGER;
      im.m_vertexType = PHY_FLOAT;
      b.meshArray = std::make_unique<btTriangleIndexVertexArray>();
      b.meshArray->addIndexedMesh(im, PHY_INTEGER);
      b.shape = std::make_unique<btBvhTriangleMeshShape>(b.meshArray.get(), true);
      return true;
    }
  }
  return false;
}

// The world-space primitive of a box, sphere or capsule body.
void setPrimitive(Body& b) {
  const ShapeKey& k = b.key;
  Primitive& p = b.prim;
  b.isPrimitive = k.kind != ColliderShape::Mesh;
  p.centre = b.pos;
  p.rotation = b.rot;
  switch (k.kind) {
    case ColliderShape::Box:
      p.kind = Primitive::Kind::Box;
      p.half = {k.a, k.b, k.c};
      break;
    case ColliderShape::Sphere:
      p.kind = Primitive::Kind::Sphere;
      p.radius = k.a;
      break;
    case ColliderShape::Capsule: {
      p.kind = Primitive::Kind::Capsule;
      p.radius = k.a;
      Vec3 axis = b.rot * (k.axis == 0 ? Vec3::right() : k.axis == 2 ? Vec3::forward() : Vec3::up());
      p.a = b.pos - axis * (k.b * 0.5f);
      p.b = b.pos + axis * (k.b * 0.5f);
      break;
    }
    case ColliderShape::Mesh: break;
  }
}

// World bounds of a primitive; false when they are not finite.
bool primitiveBounds(const Primitive& p, Vec3& lo, Vec3& hi) {
  Vec3 r{p.radius, p.radius, p.radius};
  switch (p.kind) {
    case Primitive::Kind::Sphere:
      lo = p.centre - r;
      hi = p.centre + r;
      break;
    case Primitive::Kind::Capsule:
      lo = Vec3{std::min(p.a.x, p.b.x), std::min(p.a.y, p.b.y), std::min(p.a.z, p.b.z)} - r;
      hi = Vec3{std::max(p.a.x, p.b.x), std::max(p.a.y, p.b.y), std::max(p.a.z, p.b.z)} + r;
      break;
    case Primitive::Kind::Box: {
      Vec3 e = absv(p.rotation * Vec3{p.half.x, 0, 0}) + absv(p.rotation * Vec3{0, p.half.y, 0}) +
               absv(p.rotation * Vec3{0, 0, p.half.z});
      lo = p.centre - e;
      hi = p.centre + e;
      break;
    }
  }
  return finite(lo) && finite(hi);
}

}  // namespace

// Brings bodies up to date with their colliders. Poses are read where a
// transform changed; shapes (the collider's fields) once per frame, at every
// query in the frame a collider entered the world, and when asked (`all`).
void PhysicsWorld::sync(bool all) {
  Impl& impl = *impl_;
  std::uint64_t frame = engine_.frameCount();
  if (frame != impl.fullSyncFrame) {
    all = true;
    impl.fullSyncFrame = frame;
  }
  if (frame != impl.freshFrame) impl.fresh.clear();
  auto syncOne = [&](Body& b, bool readPose) {
    Collider& c = *b.collider;
    const Transform& t = c.transform();
    Vec3 s = absv(t.lossyScale());
    ShapeKey key = shapeKeyOf(c, s);
    bool rebuilt = false;
    if (!b.keyValid || !(key == b.key)) {
      impl.leaveBullet(b);  // its shape changes under it
      b.key = key;
      b.keyValid = true;
      b.usable = buildShape(b, key, engine_.log());
      if (b.usable) b.object->setCollisionShape(b.shape.get());
      rebuilt = true;
    }
    bool moved = false;
    // The centre offset is a field too: read with the shape.
    if (readPose || rebuilt || b.queued || !(c.center == b.centreSeen)) {
      b.queued = false;
      b.centreSeen = c.center;
      Quat r = t.rotation();
      Vec3 p = t.position() + r * scale(t.lossyScale(), c.center);
      moved = !b.posed || !(p == b.pos) || !(r == b.rot);
      if (moved || rebuilt) {
        impl.touch(b);
        b.pos = p;
        b.rot = r;
        b.posed = true;
        setPrimitive(b);
        b.object->setWorldTransform(btTransform(bt(r), bt(p)));
      }
    }
    // Where it is found: the grid for small moving solid primitives, else the library's broad phase.
    Vec3 lo{}, hi{};
    bool grid = b.usable && b.isPrimitive && !c.isTrigger && !c.countsAsStatic() && primitiveBounds(b.prim, lo, hi) &&
                hi.x - lo.x <= 2 * kGridLargest && hi.z - lo.z <= 2 * kGridLargest;
    if (grid) {
      impl.leaveBullet(b);
      if (moved || rebuilt || !b.inGrid) {
        impl.enterGrid(b);
        b.lo = lo;
        b.hi = hi;
        impl.gridReach = std::max({impl.gridReach, (hi.x - lo.x) / 2, (hi.z - lo.z) / 2});
        impl.grid.place(b.gridSlot, b.pos.x, b.pos.z);
      }
    } else {
      impl.leaveGrid(b);
      if (b.usable && !b.inBullet) {
        impl.world.addCollisionObject(b.object.get());
        b.inBullet = true;
      } else if (b.inBullet && moved) {
        impl.world.updateSingleAabb(b.object.get());
      }
    }
  };
  if (all) {
    for (auto& b : impl.bodies) syncOne(*b, false);
  } else {
    for (Body* b : impl.fresh) syncOne(*b, false);
    // What moved since the last query (the fresh ones are off the list now).
    for (std::size_t i = 0; i < impl.moved.size(); ++i)
      if (impl.moved[i]->queued) syncOne(*impl.moved[i], true);
  }
  impl.moved.clear();
}

void PhysicsWorld::syncTransforms() {
  sync(true);
  impl_->fresh.clear();  // read now: from here on once per frame, like the others
}

// ---- queries ----------------------------------------------------------------------

namespace {

// Calls f(body) for every body whose bounds the segment, grown by the box
// (lo, hi), passes through.
// A broad-phase callback that hands each candidate's body to f.
template <class Base, class F>
struct VisitBodies : Base {
  F* f = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    (*f)(*bodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    return true;
  }
};

template <class F>
void broadphaseRay(btBroadphaseInterface& bp, Vec3 from, Vec3 to, Vec3 lo, Vec3 hi, F&& f) {
  VisitBodies<btBroadphaseRayCallback, std::remove_reference_t<F>> cb;
  cb.f = &f;
  btVector3 dir = bt(to - from);
  btScalar len = dir.length();
  dir /= len;
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
  }
  cb.m_lambda_max = len;
  bp.rayTest(bt(from), bt(to), cb, bt(lo), bt(hi));
}

template <class F>
void broadphaseBox(btBroadphaseInterface& bp, Vec3 lo, Vec3 hi, F&& f) {
  VisitBodies<btBroadphaseAabbCallback, std::remove_reference_t<F>> cb;
  cb.f = &f;
  bp.aabbTest(bt(lo), bt(hi), cb);
}

}  // namespace

template <class F>
void PhysicsWorld::Impl::along(Vec3 a, Vec3 b, float radius, const F& f) {
  Vec3 r3{radius, radius, radius};
  broadphaseRay(broadphase, a, b, -r3, r3, f);
  gridAlong(a, b, r3, f);
}

template <class F>
void PhysicsWorld::Impl::within(Vec3 lo, Vec3 hi, const F& f) {
  broadphaseBox(broadphase, lo, hi, f);
  gridIn(lo, hi, f);
}

namespace {

// Every hit of a ray (unit direction) into `found`, unsorted. `candidates`
// calls its argument with each body the ray may meet.
template <class Candidates>
void rayFound(const Candidates& candidates, Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter,
              std::vector<Found>& found) {
  found.clear();
  if (maxDistance <= 0) return;
  RayHits meshHits;
  meshHits.filter = filter;
  meshHits.from = origin;
  meshHits.to = origin + direction * maxDistance;
  meshHits.length = maxDistance;
  meshHits.found = &found;
  btTransform from(btQuaternion::getIdentity(), bt(meshHits.from)), to(btQuaternion::getIdentity(), bt(meshHits.to));
  candidates(meshHits.from, meshHits.to, [&](const Body& b) {
    if (!filter.accepts(*b.collider)) return;
    if (b.isPrimitive) {
      PrimitiveHit h;
      if (rayPrimitive(b.prim, origin, direction, maxDistance, h)) found.push_back({&b, h.t, h.point, h.normal});
    } else {
      btCollisionWorld::rayTestSingle(from, to, b.object.get(), b.shape.get(), b.object->getWorldTransform(), meshHits);
    }
  });
}

}  // namespace

void PhysicsWorld::raycastAll(std::vector<RaycastHit>& hits, Vec3 origin, Vec3 direction, float maxDistance,
                              LayerMask layerMask, QueryTriggers triggers) {
  hits.clear();
  if (!castSetup(origin, direction, maxDistance)) return;
  sync(false);
  rayFound([&](Vec3 a, Vec3 b, const auto& f) { impl_->along(a, b, 0, f); }, origin, direction, maxDistance,
           {layerMask, triggers}, impl_->found);
  toHits(impl_->found, hits);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
                                                 QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  raycastAll(hits, origin, direction, maxDistance, layerMask, triggers);
  return hits;
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask layerMask,
                                                QueryTriggers triggers) {
  if (!castSetup(origin, direction, maxDistance)) return std::nullopt;
  sync(false);
  std::vector<Found>& found = impl_->found;
  rayFound([&](Vec3 a, Vec3 b, const auto& f) { impl_->along(a, b, 0, f); }, origin, direction, maxDistance,
           {layerMask, triggers}, found);
  if (found.empty()) return std::nullopt;
  auto nearest = std::min_element(found.begin(), found.end(), nearer);
  return RaycastHit{nearest->point, nearest->normal, nearest->distance, Ref<Collider>(nearest->body->collider)};
}

void PhysicsWorld::sphereFound(Vec3 origin, float radius, Vec3 direction, float maxDistance, LayerMask layerMask,
                               QueryTriggers triggers, float within, FoundIn in) {
  QueryFilter filter{layerMask, triggers};
  std::vector<Found>& found = impl_->found;
  if (in != FoundIn::GridToo) found.clear();
  SweepHits meshHits;
  meshHits.filter = filter;
  meshHits.length = maxDistance;
  meshHits.found = &found;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(origin)));
  Vec3 end = origin + direction * std::max(maxDistance, 1e-4f);
  btTransform from(btQuaternion::getIdentity(), bt(origin)), to(btQuaternion::getIdentity(), bt(end));
  Vec3 near = within < maxDistance ? origin + direction * std::max(within, 1e-4f) : end;
  auto visit = [&](const Body& b) {
    if (!filter.accepts(*b.collider)) return;
    if (b.isPrimitive) {
      Vec3 touch;
      PrimitiveHit h;
      if (overlapPrimitive(b.prim, origin, radius, touch))
        found.push_back({&b, 0, touch, -direction});
      else if (sweepSpherePrimitive(b.prim, origin, direction, radius, maxDistance, h))
        found.push_back({&b, h.t, h.point, h.normal});
      return;
    }
    // A mesh it starts in is reported at distance 0 (the nearest touching point), else swept.
    bool touching = false;
    Vec3 touchPoint{};
    auto cb = probeContacts(
        &probe, [&](const Collider& c) { return &c == b.collider; },
        [&](const Body&, float dist, Vec3, Vec3 pointOnOther) {
          if (dist <= 0 && !touching) {
            touching = true;
            touchPoint = pointOnOther;
          }
        });
    impl_->world.contactPairTest(&probe, b.object.get(), cb);
    if (touching)
      found.push_back({&b, 0, touchPoint, -direction});
    else if (maxDistance > 0)
      btCollisionWorld::objectQuerySingle(&sphere, from, to, b.object.get(), b.shape.get(), b.object->getWorldTransform(),
                                          meshHits, 0);
  };
  Vec3 r3{radius, radius, radius};
  if (in != FoundIn::GridToo) broadphaseRay(impl_->broadphase, origin, near, -r3, r3, visit);
  if (in != FoundIn::Broadphase) impl_->gridAlong(origin, near, r3, visit);
}

void PhysicsWorld::sphereCastAll(std::vector<RaycastHit>& hits, Vec3 origin, float radius, Vec3 direction,
                                 float maxDistance, LayerMask layerMask, QueryTriggers triggers) {
  if (!(radius > 0)) return raycastAll(hits, origin, direction, maxDistance, layerMask, triggers);
  hits.clear();
  if (!castSetup(origin, direction, maxDistance) || !std::isfinite(radius)) return;
  sync(false);
  sphereFound(origin, radius, direction, maxDistance, layerMask, triggers);
  toHits(impl_->found, hits);
}

std::optional<RaycastHit> PhysicsWorld::firstHitPast(std::span<const Collider* const> skip, Vec3 origin, float radius,
                                                     Vec3 direction, float maxDistance, LayerMask layerMask,
                                                     QueryTriggers triggers) {
  if (!castSetup(origin, direction, maxDistance) || !std::isfinite(radius)) return std::nullopt;
  sync(false);
  std::vector<Found>& found = impl_->found;
  auto nearest = [&] {
    const Found* best = nullptr;
    for (const Found& f : found) {
      if (std::find(skip.begin(), skip.end(), f.body->collider) != skip.end()) continue;
      if (!best || nearer(f, *best)) best = &f;
    }
    return best;
  };
  const Found* best = nullptr;
  if (radius > 0) {
    // A sight line through a crowd meets someone early: the near part of the
    // way is looked along first, and the rest only when nothing other than
    // the caster was hit there (whatever is hit that near lies on it).
    // The static world (the library's broad phase) first, the whole way; the
    // small moving bodies of the grid then only up to what that hit.
    sphereFound(origin, radius, direction, maxDistance, layerMask, triggers, maxDistance, FoundIn::Broadphase);
    best = nearest();
    const float upTo = best ? std::min(maxDistance, best->distance) : maxDistance;
    // (Among a few, one look the whole way costs less than several.)
    const bool crowd = impl_->grid.size() > kFirstLookCrowd;
    for (float within = crowd ? std::min(upTo, kFirstLook) : upTo;; within = std::min(upTo, within * 4)) {
      sphereFound(origin, radius, direction, maxDistance, layerMask, triggers, within, FoundIn::GridToo);
      best = nearest();
      if (within >= upTo || (best && best->distance <= within)) break;
    }
  } else {
    rayFound([&](Vec3 a, Vec3 b, const auto& f) { impl_->along(a, b, 0, f); }, origin, direction, maxDistance,
             {layerMask, triggers}, found);
    best = nearest();
  }
  if (!best) return std::nullopt;
  return RaycastHit{best->point, best->normal, best->distance, Ref<Collider>(best->body->collider)};
}

std::vector<RaycastHit> PhysicsWorld::sphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                    LayerMask layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  sphereCastAll(hits, origin, radius, direction, maxDistance, layerMask, triggers);
  return hits;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                                   LayerMask layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit>& hits = impl_->single;
  sphereCastAll(hits, origin, radius, direction, maxDistance, layerMask, triggers);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}

void PhysicsWorld::overlapSphere(std::vector<Collider*>& out, Vec3 center, float radius, LayerMask layerMask,
                                 QueryTriggers triggers) {
  out.clear();
  if (!finite(center) || !(radius >= 0) || !std::isfinite(radius)) return;
  sync(false);
  QueryFilter filter{layerMask, triggers};
  radius = std::max(radius, kMinDimension);
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));
  std::vector<Found>& found = impl_->found;
  found.clear();
  Vec3 r3{radius, radius, radius};
  impl_->within(center - r3, center + r3, [&](const Body& b) {
    if (!filter.accepts(*b.collider)) return;
    if (b.isPrimitive) {
      Vec3 touch;
      if (overlapPrimitive(b.prim, center, radius, touch)) found.push_back({&b, 0, {}, {}});
      return;
    }
    bool touching = false;
    auto cb = probeContacts(
        &probe, [&](const Collider& c) { return &c == b.collider; },
        [&](const Body&, float dist, Vec3, Vec3) { touching = touching || dist <= 0; });
    impl_->world.contactPairTest(&probe, b.object.get(), cb);
    if (touching) found.push_back({&b, 0, {}, {}});
  });
  std::sort(found.begin(), found.end(), nearer);  // all at 0: registration order
  for (const Found& f : found) out.push_back(f.body->collider);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, LayerMask layerMask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> out;
  overlapSphere(out, center, radius, layerMask, triggers);
  return out;
}

// ---- contact filter ---------------------------------------------------------------

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  if (&a == &b) return;
  auto& la = a.ignored_;
  auto& lb = b.ignored_;
  bool has = std::find(la.begin(), la.end(), &b) != la.end();
  if (ignore == has) return;
  if (ignore) {
    la.push_back(&b);
    lb.push_back(&a);
  } else {
    la.erase(std::remove(la.begin(), la.end(), &b), la.end());
    lb.erase(std::remove(lb.begin(), lb.end(), &a), lb.end());
  }
  for (Collider* c : {&a, &b})
    if (c->body_) impl_->touch(*c->body_);
}

bool PhysicsWorld::isIgnored(const Collider& a, const Collider& b) const {
  auto& la = a.ignored_;
  return std::find(la.begin(), la.end(), &b) != la.end();
}

// ---- triggers ---------------------------------------------------------------------

std::size_t PhysicsWorld::triggerPairCount() const { return impl_->pairs.size(); }

namespace {

// Calls every component of `o` over a snapshot; stops when `current` turns
// false (a callback ended the pair, and its exit went out instead).
template <class Current>
void callAll(SceneObject& o, const Ref<Collider>& other, bool enter, const Current& current) {
  std::vector<Ref<Component>> comps;
  comps.reserve(o.components().size());
  for (auto& c : o.components()) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Collider* oc = other.get();
    if (!oc || !current()) return;
    if (Component* c = r.get()) {
      if (enter)
        c->onTriggerEnter(*oc);
      else
        c->onTriggerExit(*oc);
    }
  }
}

// Both sides get the call; either may be gone by the time its turn comes.
template <class Current>
void deliver(const Ref<Collider>& a, const Ref<Collider>& b, bool enter, const Current& current) {
  if (Collider* ca = a.get()) callAll(ca->object(), b, enter, current);
  if (Collider* cb = b.get()) callAll(cb->object(), a, enter, current);
}

constexpr auto kAlways = [] { return true; };

}  // namespace

void PhysicsWorld::run() {
  sync(false);  // static colliders are read once per frame, the others every step
  auto& impl = *impl_;
  for (auto& bp : impl.bodies) {
    const Collider& c = *bp->collider;
    const auto flags = static_cast<std::uint8_t>((c.isTrigger ? 1 : 0) | (c.countsAsStatic() ? 2 : 0));
    if (flags != bp->flagsSeen) {
      bp->flagsSeen = flags;
      impl.touch(*bp);
    }
  }
  // A pair of bodies neither of which changed since the last pass touches as
  // it did then: its narrow phase, nearly all of this pass when little moves
  // (a door's sensor among the walls), is skipped.
  const std::uint64_t since = std::exchange(impl.changesAtPass, impl.changes);
  auto key = [](const Impl::Pair& p) { return std::tie(p.sa, p.sb); };
  auto less = [&](const Impl::Pair& x, const Impl::Pair& y) { return key(x) < key(y); };
  // The pass's lists are taken out of the world while it runs (a callback
  // may reach the world again) and handed back with their room at the end.
  std::vector<Impl::Pair> now = std::move(impl.now), exits = std::move(impl.exits), enters = std::move(impl.enters);
  now.clear();
  exits.clear();
  enters.clear();
  // What changed since the last pass, where it is found: all that a trigger
  // at rest can newly meet or leave.
  auto& changed = impl.changedBodies;
  changed.clear();
  for (auto& bp : impl.bodies) {
    Body& b = *bp;
    if (b.changed <= since) continue;
    if (b.inGrid) {
      changed.push_back({&b, b.lo, b.hi});
    } else if (b.inBullet) {
      btVector3 lo, hi;
      b.object->getCollisionShape()->getAabb(b.object->getWorldTransform(), lo, hi);
      changed.push_back({&b, vec(lo), vec(hi)});
    }
  }
  const Vec3 slack{kLibrarySlack, kLibrarySlack, kLibrarySlack};
  for (auto& bp : impl.bodies) {
    Body& b = *bp;
    Collider& t = *b.collider;
    if (!t.isTrigger || !b.inBullet) continue;
    auto touching = [&](const Body& ob) {
      for (auto& p : now)
        if (p.sa == b.serial && p.sb == ob.serial) return;
      now.push_back({b.serial, ob.serial, Ref<Collider>(&t), Ref<Collider>(ob.collider)});
    };
    // True when the pair is as it was at the last pass (and noted if it touched then).
    auto atRest = [&](const Body& ob) {
      if (b.changed > since || ob.changed > since) return false;
      const Impl::Pair probe{b.serial, ob.serial, {}, {}};
      if (std::binary_search(impl.pairs.begin(), impl.pairs.end(), probe, less)) touching(ob);
      return true;
    };
    auto accept = [&](const Collider& o) {
      if (&o.object() == &t.object() || (o.countsAsStatic() && t.countsAsStatic())) return false;
      if (o.isTrigger && o.body_->serial < b.serial) return false;  // trigger pairs are found once
      return !isIgnored(t, o) && !atRest(*o.body_);
    };
    auto cb = probeContacts(b.object.get(), accept, [&](const Body& ob, float dist, Vec3, Vec3) {
      if (dist <= 0) touching(ob);
    });
    btVector3 lo, hi;
    b.object->getCollisionShape()->getAabb(b.object->getWorldTransform(), lo, hi);
    const Vec3 near = vec(lo) - slack, far = vec(hi) + slack;
    if (b.changed <= since) {
      // At rest: its last pairs with partners at rest stand, and only the
      // bodies that changed are looked at, with no search of the world.
      const Impl::Pair first{b.serial, 0, {}, {}};
      for (auto p = std::lower_bound(impl.pairs.begin(), impl.pairs.end(), first, less);
           p != impl.pairs.end() && p->sa == b.serial; ++p)
        if (Collider* o = p->b.get(); o && o->body_ && o->body_->changed <= since) accept(*o);
      for (const auto& [ob, olo, ohi] : changed)
        if (ob != &b && boxesMeet(near, far, olo, ohi) && accept(*ob->collider))
          impl.world.contactPairTest(b.object.get(), ob->object.get(), cb);
      continue;
    }
    impl.world.contactTest(b.object.get(), cb);
    impl.gridIn(near, far, [&](Body& o) {
      if (accept(*o.collider)) impl.world.contactPairTest(b.object.get(), o.object.get(), cb);
    });
  }
  std::sort(now.begin(), now.end(), less);
  std::set_difference(impl.pairs.begin(), impl.pairs.end(), now.begin(), now.end(), std::back_inserter(exits), less);
  std::set_difference(now.begin(), now.end(), impl.pairs.begin(), impl.pairs.end(), std::back_inserter(enters), less);
  std::swap(impl.pairs, now);
  for (auto& e : exits) deliver(e.a, e.b, false, kAlways);
  for (auto& e : enters) {
    // A callback may end the pair (and send its exit) before or during this.
    auto current = [&] {
      return std::any_of(impl.pairs.begin(), impl.pairs.end(), [&](auto& p) { return key(p) == key(e); });
    };
    deliver(e.a, e.b, true, current);
  }
  impl.now = std::move(now);
  impl.exits = std::move(exits);
  impl.enters = std::move(enters);
}

void PhysicsWorld::deliverExits(Collider& c) {
  auto& pairs = impl_->pairs;
  std::vector<Impl::Pair> ended;
  for (auto& p : pairs)
    if (p.a == &c || p.b == &c) ended.push_back(p);
  if (ended.empty()) return;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](auto& p) { return p.a == &c || p.b == &c; }),
              pairs.end());
  for (auto& e : ended) deliver(e.a, e.b, false, kAlways);
}

void PhysicsWorld::beforeSceneUnload() { unloading_ = true; }

void PhysicsWorld::beforeSceneActivate() {
  earlyJoined_.clear();
  engine_.forEachActive([&](SceneObject& o) {
    for (Collider* c : o.getComponents<Collider>())
      if (c->enabled() && !c->body_) {
        add(*c);
        earlyJoined_.emplace_back(c);
      }
    return true;
  });
}

void PhysicsWorld::afterSceneLoad() {
  unloading_ = false;
  for (auto& ref : earlyJoined_)
    if (Collider* c = ref.get(); c && c->body_ && !c->isActiveAndEnabled()) remove(*c, true);
  earlyJoined_.clear();
  // Pairs whose other side went with the old scene end without events.
  auto& pairs = impl_->pairs;
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](auto& p) { return !p.a || !p.b; }), pairs.end());
}

// ---- capsule mover support ----------------------------------------------------------

bool PhysicsWorld::blocksMover(const CapsuleMover& mover, const Collider& other) const {
  if (&other == &mover || other.isTrigger) return false;
  if (((mover.collisionMask >> other.layer()) & 1u) == 0) return false;
  if (other.transform().isChildOf(mover.transform())) return false;
  return !isIgnored(mover, other);
}

PhysicsWorld::SweepResult PhysicsWorld::sweepCapsule(const CapsuleMover& mover, float radius, float height, Vec3 from,
                                                     Vec3 to) {
  SweepResult out;
  Vec3 d = to - from;
  if (d.lengthSquared() < 1e-12f) return out;
  sync(false);
  struct Cb : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld* w;
    const CapsuleMover* m;
    Vec3 dir, from, to;
    float halfSegment = 0;
    SweepResult* res;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return w->blocksMover(*m, *colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      Vec3 n = normalInWorldSpace ? vec(r.m_hitNormalLocal)
                                  : vec(r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      n = n.normalized();
      // The normal from the capsule's own geometry at the contact point: the
      // sweep's own normal can come out slanted at box edges.
      Vec3 p = vec(r.m_hitPointLocal);
      Vec3 centre = lerp(from, to, r.m_hitFraction);
      float y = std::clamp(p.y, centre.y - halfSegment, centre.y + halfSegment);
      Vec3 geo = Vec3{centre.x, y, centre.z} - p;
      if (geo.lengthSquared() > 1e-8f) n = geo.normalized();
      // Surfaces it moves along or away from do not block.
      if (dot(n, dir) > -1e-3f) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      res->hit = true;
      res->fraction = r.m_hitFraction;
      res->normal = n;
      res->point = vec(r.m_hitPointLocal);
      return r.m_hitFraction;
    }
  } cb;
  cb.w = this;
  cb.m = &mover;
  cb.dir = d.normalized();
  cb.from = from;
  cb.to = to;
  cb.halfSegment = std::max(height * 0.5f - radius, 0.0f);
  cb.res = &out;
  btCapsuleShape shape(radius, std::max(height - 2 * radius, 0.0f));
  btTransform fromT(btQuaternion::getIdentity(), bt(from)), toT(btQuaternion::getIdentity(), bt(to));
  impl_->world.convexSweepTest(&shape, fromT, toT, cb);
  Vec3 grow = Vec3{radius, height * 0.5f, radius} + Vec3{kLibrarySlack, kLibrarySlack, kLibrarySlack};
  impl_->gridAlong(from, to, grow, [&](Body& b) {
    if (blocksMover(mover, *b.collider))
      btCollisionWorld::objectQuerySingle(&shape, fromT, toT, b.object.get(), b.shape.get(),
                                          b.object->getWorldTransform(), cb, 0);  // as convexSweepTest
  });
  return out;
}

PhysicsWorld::Surface PhysicsWorld::surfaceBelow(const CapsuleMover& mover, Vec3 from, float reach) {
  struct Cb : btCollisionWorld::ClosestRayResultCallback {
    using ClosestRayResultCallback::ClosestRayResultCallback;
    const PhysicsWorld* w;
    const CapsuleMover* m;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return w->blocksMover(*m, *colliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)));
    }
  } cb(bt(from), bt(from - Vec3{0, reach, 0}));
  cb.w = this;
  cb.m = &mover;
  cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  impl_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
  btTransform fromT(btQuaternion::getIdentity(), cb.m_rayFromWorld), toT(btQuaternion::getIdentity(), cb.m_rayToWorld);
  Vec3 slack{kLibrarySlack, kLibrarySlack, kLibrarySlack};
  impl_->gridAlong(from, from - Vec3{0, reach, 0}, slack, [&](Body& b) {
    if (blocksMover(mover, *b.collider))
      btCollisionWorld::rayTestSingle(fromT, toT, b.object.get(), b.shape.get(), b.object->getWorldTransform(), cb);
  });
  if (!cb.hasHit()) return {};
  return {true, vec(cb.m_hitNormalWorld).normalized().y, cb.m_hitPointWorld.y()};
}

Vec3 PhysicsWorld::depenetration(const CapsuleMover& mover, float radius, float height, Vec3 centre) {
  sync(false);
  btCapsuleShape shape(radius, std::max(height - 2 * radius, 0.0f));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(centre)));
  // The deepest contact per collider, summed over colliders.
  auto& deepest = impl_->deepest;
  deepest.clear();
  auto cb = probeContacts(
      &probe, [&](const Collider& c) { return blocksMover(mover, c); },
      [&](const Body& b, float dist, Vec3 n, Vec3) {
        if (dist >= 0) return;
        const Collider* c = b.collider;
        Vec3 push = n * -dist;
        for (auto& [col, p] : deepest)
          if (col == c) {
            if (push.lengthSquared() > p.lengthSquared()) p = push;
            return;
          }
        deepest.emplace_back(c, push);
      });
  impl_->world.contactTest(&probe, cb);
  btVector3 lo, hi;
  shape.getAabb(probe.getWorldTransform(), lo, hi);
  Vec3 slack{kLibrarySlack, kLibrarySlack, kLibrarySlack};
  impl_->gridIn(vec(lo) - slack, vec(hi) + slack, [&](Body& b) {
    if (blocksMover(mover, *b.collider)) impl_->world.contactPairTest(&probe, b.object.get(), cb);
  });
  Vec3 total{};
  for (auto& [c, p] : deepest) total += p;
  return total;
}

}  // namespace vantor
