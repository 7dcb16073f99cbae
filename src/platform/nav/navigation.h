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

#include <map>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/nav/nav_crowd.h"
#include "platform/nav/nav_mesh.h"

namespace vantor {

class PhysicsWorld;

class NavigationSystem : public EngineSystem {
 public:
  // After the physics world, so a new scene's mesh is built from its colliders.
  static constexpr SystemPlace kPlace{SystemStep::Service, 10, "navigation"};
  explicit NavigationSystem(Engine& engine);

  /// The current mesh, or nullptr when the scene has none. Builds first if
  /// the scene changed since the last build and none was made for it.
  const NavMesh* navMesh();

  /// Builds from the colliders in the world now (walkable or static, not
  /// triggers) and makes it the current mesh; logs and keeps no mesh on failure.
  NavMesh::BuildResult build(const NavMeshSettings& settings);
  /// Builds with the running scene's settings.
  NavMesh::BuildResult build() { return build(sceneSettings()); }
  /// Makes `mesh` the current mesh (null for none).
  void setNavMesh(std::shared_ptr<const NavMesh> mesh);

  /// The running scene's navigation settings (defaults where it sets none).
  NavMeshSettings sceneSettings();

  /// Meshes kept (over all scene files).
  std::size_t cachedCount() const;
  void clearCache() { cache_.clear(); }
  /// Builds done so far (a cache hit does not count).
  int buildCount() const { return builds_; }

  /// The agents as they avoid each other.
  NavCrowd& crowd() { return crowd_; }

  void beforeSceneUnload() override;
  void afterSceneLoad() override;

 private:
  // What a mesh is built from: the triangles of the static and walkable
  // colliders, which of them are walked on, and the settings.
  struct Input {
    TriangleSoup soup;
    std::vector<bool> walkable;
    NavMeshSettings settings;
    bool operator==(const Input& o) const {
      return soup.vertices == o.soup.vertices && soup.indices == o.soup.indices && walkable == o.walkable &&
             settings == o.settings;
    }
  };
  struct Kept {
    Input input;
    std::shared_ptr<const NavMesh> mesh;
  };
  Input gather(const NavMeshSettings& settings);
  void buildForScene();

  Engine& engine_;
  PhysicsWorld& physics_;
  std::shared_ptr<const NavMesh> mesh_;
  std::map<std::string, std::vector<Kept>> cache_;  // by scene file
  int madeForLoad_ = -1;  // Engine::loadCount() the current mesh belongs to
  bool forScene_ = false;              // the current mesh was made for the scene (it follows its colliders)
  std::uint64_t madeForStatics_ = 0;   // PhysicsWorld::staticSetVersion() it was made for
  int builds_ = 0;
  NavCrowd crowd_;
};

}  // namespace vantor
