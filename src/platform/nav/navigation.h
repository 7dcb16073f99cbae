#pragma once
// The navigation system: one navigation mesh for the running scene, built
// when the scene loads from its colliders marked walkable or static (walkable
// ones give the surfaces, static ones only block), with the agent size from
// the scene file's settings:
//
//   "settings": { "navigation": { "agentRadius": 0.4, "agentHeight": 1.8,
//                                 "agentClimb": 0.4, "maxSlope": 45,
//                                 "cellSize": 0.2, "cellHeight": 0.1 } }
//
// Every key is optional (NavMeshSettings has the defaults and the ranges); an
// unknown key or a value out of its range fails the load like a field error.
//
// Meshes are kept in memory per scene file and per what they were built
// from (the active static and walkable colliders, as they stand, and the
// settings), so loading the same level again does not build again, while a
// level that enables other walls gets a mesh of its own. When the static
// colliders change during play (a level object turns its walls on), the
// mesh made for the scene follows at the next query, from the kept ones if
// it can. Scenes built in code are built each load. Tests build from the
// colliders in place with build().
//
// Every navigation blocker of the scene (doors and barriers, on active
// objects or not: the levels' own barriers too) is a gate of the mesh, its
// footprint part of what the mesh is built from; a blocker that turns up
// later brings a new mesh at the next query. Blockers shut and open their
// gates as they move, without a build.

#include <map>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"

namespace vantor {

class NavBlocker;
class PhysicsWorld;

class NavigationSystem : public EngineSystem {
 public:
  // After the physics world, so a new scene's mesh is built from its
  // colliders; late in the frame, once every agent has moved, the crowd
  // comes apart where it overlaps.
  static constexpr SystemPlace kPlace{SystemStep::Late, 30, "navigation"};
  explicit NavigationSystem(Engine& engine);

  /// The current mesh, or nullptr when the scene has none. Builds first if
  /// the scene changed since the last build and none was made for it.
  const NavMesh* navMesh();

  /// Builds from the colliders in the world now (walkable or static, not
  /// triggers) and makes it the current mesh; logs and keeps no mesh on failure.
  NavMesh::BuildResult build(const NavMeshSettings& settings);
  /// Builds with the running scene's settings.
  NavMesh::BuildResult build() { return build(sceneSettings()); }
  /// Makes `mesh` the current mesh (null for none); no blocker drives its gates.
  void setNavMesh(std::shared_ptr<NavMesh> mesh);

  /// The running scene's navigation settings (defaults where it sets none).
  NavMeshSettings sceneSettings();

  /// Meshes kept (over all scene files).
  std::size_t cachedCount() const;
  void clearCache() { cache_.clear(); }
  /// Builds done so far (a cache hit does not count).
  int buildCount() const { return builds_; }

  /// The agents as they avoid each other.
  NavCrowd& crowd() { return crowd_; }

  /// Counts the times a gate became blocked or stopped being blocked (a
  /// barrier that rose or fell, a new mesh with gates): agents plan again.
  std::uint64_t gateVersion() const { return gateVersion_; }
  /// Called by a blocker whose gate now lets `state` through.
  void blockerChanged(NavBlocker& blocker, GateState state);

  /// The crowd's bodies come apart where they overlap.
  void run() override { crowd_.separate(); }
  void beforeSceneUnload() override;
  void afterSceneLoad() override;

 private:
  // What a mesh is built from: the triangles of the static and walkable
  // colliders, which of them are walked on, the blockers' gates, and the settings.
  struct Input {
    TriangleSoup soup;
    std::vector<bool> walkable;
    std::vector<NavGate> gates;
    NavMeshSettings settings;
    bool operator==(const Input& o) const {
      return soup.vertices == o.soup.vertices && soup.indices == o.soup.indices && walkable == o.walkable &&
             gates == o.gates && settings == o.settings;
    }
  };
  struct Kept {
    Input input;
    std::shared_ptr<NavMesh> mesh;
  };
  // The input, and the blocker of each of its gates into `blockers`.
  Input gather(const NavMeshSettings& settings, std::vector<Ref<NavBlocker>>& blockers);
  void buildForScene();
  // Makes `mesh` current with its gates driven by `blockers`, set as they stand.
  void use(std::shared_ptr<NavMesh> mesh, std::vector<Ref<NavBlocker>> blockers);

  Engine& engine_;
  PhysicsWorld& physics_;
  std::shared_ptr<NavMesh> mesh_;
  std::vector<Ref<NavBlocker>> blockers_;  // by gate of mesh_
  bool newBlocker_ = false;                // a blocker without a gate in mesh_ turned up
  std::uint64_t gateVersion_ = 0;
  std::map<std::string, std::vector<Kept>> cache_;  // by scene file
  int madeForLoad_ = -1;  // Engine::loadCount() the current mesh belongs to
  bool forScene_ = false;              // the current mesh was made for the scene (it follows its colliders)
  std::uint64_t madeForStatics_ = 0;   // PhysicsWorld::staticSetVersion() it was made for
  int builds_ = 0;
  NavCrowd crowd_;
};

}  // namespace vantor
