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
// unknown key or a value out of its range fails the load like a field error. Meshes are kept in memory per scene file, so loading the same file
// again does not build again. Scenes built in code are built each load.
// Tests build from the colliders in place with build().

#include <map>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/nav/nav_mesh.h"

namespace vantor {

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

  /// Meshes kept per scene file.
  std::size_t cachedCount() const { return cache_.size(); }
  void clearCache() { cache_.clear(); }
  /// Builds done so far (a cache hit does not count).
  int buildCount() const { return builds_; }

  void beforeSceneUnload() override;
  void afterSceneLoad() override;

 private:
  void buildForScene();

  Engine& engine_;
  std::shared_ptr<const NavMesh> mesh_;
  std::map<std::string, std::shared_ptr<const NavMesh>> cache_;
  int madeForLoad_ = -1;  // Engine::loadCount() the current mesh belongs to
  int builds_ = 0;
};

}  // namespace vantor
