#pragma once
// The NPC workload: a 100 x 100 map with 36 box obstacles, a player walking
// between random points, and N NPCs in three factions that each think every
// 0.3 s (staggered over 18 frames): a registry search for the closest
// hostile within 30, a sight cast to the player, then stand and turn to the
// player, chase it, or patrol. Every frame the moving NPCs walk their paths.
//
// The map, the player and the NPC bodies are built here; the thinking is a
// component, so a variant can put the game's own NPC agent in its place:
//
//   bench::Workload w;
//   bench::buildWorkload(w, 1000);            // map, player, 1,000 NPCs with bench::WorkloadNpc
//   // or, with another brain (an NPCAgent):
//   bench::buildWorkloadMap(w);
//   bench::addWorkloadPlayer(w);
//   bench::addWorkloadNpcs<MyAgent>(w, 1000, [](MyAgent& a, std::size_t i) { ... });
//   w.engine.runFrames(120);                   // warm up, then time w.engine.step()

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/navigation.h"
#include "platform/physics/capsule_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/shooter/npc_registry.h"

namespace vantor::bench {

// Layers of the workload: the map on 0, the player on 11, the NPCs on 13;
// the sight cast sees layers 0, 10, 11, 13 and 20.
constexpr int kPlayerLayer = 11;
constexpr int kNpcLayer = 13;
constexpr LayerMask kSightMask = 1059841u;
constexpr float kHalfMap = 50;
constexpr int kObstacles = 36;
constexpr int kTickFrames = 18;  // 0.3 s at 60 frames per second

/// Time spent in one kind of operation, and how many there were.
struct OpTimer {
  std::uint64_t nanos = 0, count = 0;
  double meanMicros() const { return count ? static_cast<double>(nanos) / static_cast<double>(count) / 1000.0 : 0; }
  template <class F>
  decltype(auto) time(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    struct Done {
      OpTimer& t;
      std::chrono::steady_clock::time_point t0;
      ~Done() {
        t.nanos += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
        ++t.count;
      }
    } done{*this, t0};
    return f();
  }
};

struct WorkloadTimers {
  OpTimer cast, path, search;
  void reset() { *this = {}; }
};

struct Box2 {
  Vec3 centre, size;
  /// The footprint grown by `margin` contains the point (x, z).
  bool covers(float x, float z, float margin) const {
    return std::fabs(x - centre.x) <= size.x / 2 + margin && std::fabs(z - centre.z) <= size.z / 2 + margin;
  }
};

/// The 36 obstacles of the map for a seed: 2 to 8 wide each way, 1.5 to 4
/// high, centres in [-44, 44], footprints at least 1.0 apart. A map
/// `scale` times as wide has scale² times as many in [-44 scale, 44 scale]
/// (the same density).
inline std::vector<Box2> workloadObstacles(Random& random, float scale = 1) {
  std::vector<Box2> boxes;
  const auto count = static_cast<std::size_t>(std::lround(kObstacles * scale * scale));
  const float reach = 44 * scale;
  while (boxes.size() < count) {
    Box2 b;
    b.size = {random.range(2.0f, 8.0f), random.range(1.5f, 4.0f), random.range(2.0f, 8.0f)};
    b.centre = {random.range(-reach, reach), b.size.y / 2, random.range(-reach, reach)};
    bool apart = std::all_of(boxes.begin(), boxes.end(), [&](const Box2& o) {
      return std::fabs(o.centre.x - b.centre.x) >= (o.size.x + b.size.x) / 2 + 1.0f ||
             std::fabs(o.centre.z - b.centre.z) >= (o.size.z + b.size.z) / 2 + 1.0f;
    });
    if (apart) boxes.push_back(b);
  }
  return boxes;
}

class WorkloadNpc;

/// The built workload. Lives where it was made (the engine holds pointers into it).
struct Workload {
  Engine engine;
  std::vector<Box2> obstacles;
  NPCRegistry* registry = nullptr;
  SceneObject* player = nullptr;
  CapsuleCollider* playerBody = nullptr;
  std::vector<SceneObject*> npcs;
  WorkloadTimers timers;
  std::vector<RaycastHit> hits;  // the sight casts' buffer
  Random points{99};  // the random walkable points of patrols and the player
  float scale = 1;    // the map is this many times 100 wide

  PhysicsWorld& physics() { return engine.system<PhysicsWorld>(); }
  const NavMesh& mesh() { return *engine.system<NavigationSystem>().navMesh(); }

  /// A random walkable point: uniform in [-49, 49]², not within 0.7 of an
  /// obstacle, snapped to the mesh.
  Vec3 walkablePoint() {
    while (true) {
      float x = points.range(-49.0f * scale, 49.0f * scale), z = points.range(-49.0f * scale, 49.0f * scale);
      if (std::any_of(obstacles.begin(), obstacles.end(), [&](const Box2& b) { return b.covers(x, z, 0.7f); }))
        continue;
      NavPoint p = mesh().nearest({x, 0, z}, {1, 2, 1});
      if (p.found) return p.point;
    }
  }
  Vec3 playerAimPoint() const { return playerBody->transform().position() + playerBody->center + Vec3{0, 0.5f, 0}; }
};

/// Walks the player between random walkable points at 4 units/s along mesh paths.
class WorkloadPlayer : public Component {
 public:
  Workload* workload = nullptr;
  float speed = 4;

  WorkloadPlayer() { path_.corners.reserve(64); }  // room for long paths from the start

  void onFrame() override {
    float step = speed * engine().deltaTime();
    while (step > 0) {
      if (next_ >= path_.corners.size()) {
        const NavMesh& mesh = workload->mesh();
        mesh.findPath(mesh.nearest(transform().position(), NavMesh::kSearchExtents), workload->walkablePoint(), path_);
        next_ = 1;
        if (path_.corners.size() < 2) return;
      }
      Vec3 p = transform().position(), to = path_.corners[next_];
      float d = distance(p, to);
      if (d <= step) {
        transform().setPosition(to);
        step -= d;
        ++next_;
      } else {
        transform().setPosition(p + (to - p) * (step / d));
        step = 0;
      }
    }
  }

 private:
  NavPath path_;
  std::size_t next_ = 0;
};

/// The thinking of one workload NPC: a decision every 18th frame, turning
/// toward the player each frame while it stands.
class WorkloadNpc : public NPCAgent {
 public:
  Workload* workload = nullptr;
  std::size_t index = 0;
  NavAgent* nav = nullptr;
  CapsuleCollider* body = nullptr;

  void onStart() override {
    workload->registry->Register(*this);
    waypoint_ = workload->walkablePoint();
  }

  void onFrame() override {
    float now = engine().time();
    if (now < turnUntil_) {
      Quat r = transform().rotation();
      // (Up to 2 s: a turn that has arrived is over.)
      if (std::fabs(dot(r, turnTo_)) > 1 - 1e-7f)
        turnUntil_ = 0;
      else
        transform().setRotation(slerp(r, turnTo_, std::min(1.0f, 20 * engine().deltaTime())));
    }
    if (engine().frameCount() % kTickFrames == index % kTickFrames) tick(now);
  }

 private:
  void tick(float now) {
    Workload& w = *workload;
    Vec3 pos = transform().position();
    w.timers.search.time([&] { w.registry->FindClosestTarget(object(), *this, pos, 30, factionNum); });

    Vec3 eye = pos + body->center + Vec3{0, 0.4f, 0};
    Vec3 aim = w.playerAimPoint();
    Vec3 toPlayer = aim - eye;
    float range = toPlayer.length();
    // The first hit other than its own body decides: only that one is asked for.
    bool visible = w.timers.cast.time([&] {
      const Collider* own = body;
      auto first = w.physics().firstHitPast({&own, 1}, eye, 0.15f, toPlayer, range, kSightMask);
      return !first || first->collider() == w.playerBody;
    });
    if (visible) lastSeen_ = now;

    if (visible && range <= 15) {
      nav->stop();
      Vec3 flat{toPlayer.x, 0, toPlayer.z};
      if (flat.lengthSquared() > 1e-6f) turnTo_ = Quat::lookRotation(flat.normalized());
      turnUntil_ = now + 2;
      return;
    }
    turnUntil_ = 0;
    Vec3 goal;
    if (range <= 30 && now - lastSeen_ <= 6) {
      goal = w.player->transform().position();
    } else {
      if (distance(pos, waypoint_) < 2.5f) waypoint_ = w.walkablePoint();
      goal = waypoint_;
    }
    w.timers.path.time([&] { return nav->setDestination(goal); });
    nav->resume();
  }

  Vec3 waypoint_{};
  float lastSeen_ = -100;
  float turnUntil_ = 0;
  Quat turnTo_{};
};

/// Builds the floor, the obstacles and the navigation mesh.
inline void buildWorkloadMap(Workload& w, std::uint64_t seed = 1) {
  Engine& e = w.engine;
  Random random(seed);
  w.obstacles = workloadObstacles(random, w.scale);
  SceneObject& floor = e.createObject("Floor");
  floor.transform().setPosition({0, -0.5f, 0});
  auto& f = floor.addComponent<BoxCollider>();
  f.size = {2 * kHalfMap * w.scale, 1, 2 * kHalfMap * w.scale};
  f.walkable = true;
  for (const Box2& b : w.obstacles) {
    SceneObject& o = e.createObject("Obstacle");
    o.transform().setPosition(b.centre);
    auto& c = o.addComponent<BoxCollider>();
    c.size = b.size;
    c.isStatic = true;
  }
  NavMeshSettings settings;
  settings.agentRadius = 0.4f;
  settings.agentHeight = 1.8f;
  e.system<NavigationSystem>().build(settings);
  w.registry = &e.createObject(NPCRegistry::kObjectName).addComponent<NPCRegistry>();
}

/// An object on `layer` at a random walkable point, with an upright capsule
/// of type C standing on it.
template <class C>
C& addStandingCapsule(Workload& w, const char* name, int layer, float radius, float height, Transform* parent) {
  SceneObject& o = w.engine.createObject(name, parent);
  o.setLayer(layer);
  o.transform().setPosition(w.walkablePoint());
  auto& c = o.addComponent<C>();
  c.radius = radius;
  c.height = height;
  c.center = {0, height / 2, 0};
  return c;
}

/// Adds the player capsule at a random walkable point.
inline void addWorkloadPlayer(Workload& w) {
  // A capsule mover, so that whatever avoids the player's body sees it; the
  // workload moves it along its path without collision.
  auto& body = addStandingCapsule<CapsuleMover>(w, "Player", kPlayerLayer, 0.4f, 2, nullptr);
  SceneObject& p = body.object();
  p.addComponent<WorkloadPlayer>().workload = &w;
  w.player = &p;
  w.playerBody = &body;
}

/// Adds `count` NPCs at random walkable points, each with a capsule, a
/// navigation agent and the brain `Brain` (an NPCAgent), set up by `setUp`
/// after the common fields. `parent` puts them under one object.
template <class Brain>
void addWorkloadNpcs(Workload& w, std::size_t count, const std::function<void(Brain&, std::size_t)>& setUp,
                     Transform* parent = nullptr) {
  for (std::size_t i = 0; i < count; ++i) {
    SceneObject& o = addStandingCapsule<CapsuleCollider>(w, "Npc", kNpcLayer, 0.3f, 1.8f, parent).object();
    auto& nav = o.addComponent<NavAgent>();
    nav.speed = 6;
    nav.acceleration = 60;
    nav.autoBraking = true;
    nav.radius = 0.3f;
    nav.height = 1.8f;
    auto& brain = o.addComponent<Brain>();
    brain.factionNum = static_cast<int>(i % 3) + 1;
    brain.playerObj = w.player;
    brain.NPCRegistryComponent = w.registry;
    setUp(brain, i);
    w.npcs.push_back(&o);
  }
}

/// Adds `count` NPCs with the workload's own brain.
inline void addWorkloadNpcs(Workload& w, std::size_t count, Transform* parent = nullptr) {
  addWorkloadNpcs<WorkloadNpc>(
      w, count,
      [&w](WorkloadNpc& b, std::size_t i) {
        b.workload = &w;
        b.index = i;
        b.nav = b.object().getComponent<NavAgent>();
        b.body = b.object().getComponent<CapsuleCollider>();
      },
      parent);
}

/// The whole workload with the workload's own brain.
inline void buildWorkload(Workload& w, std::size_t npcs, std::uint64_t seed = 1, bool underParent = false) {
  buildWorkloadMap(w, seed);
  addWorkloadPlayer(w);
  addWorkloadNpcs(w, npcs, underParent ? &w.engine.createObject("NPCs").transform() : nullptr);
}

}  // namespace vantor::bench
