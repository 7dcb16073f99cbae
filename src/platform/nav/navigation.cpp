#include "platform/nav/navigation.h"

#include "platform/engine/scene_loader.h"
#include "platform/physics/physics_world.h"

namespace vantor {

NavigationSystem::NavigationSystem(Engine& engine) : engine_(engine) {
  // Made here, not during a frame step that walks the engine's systems.
  engine_.system<PhysicsWorld>();
}

const NavMesh* NavigationSystem::navMesh() {
  if (madeForLoad_ != engine_.loadCount()) buildForScene();
  return mesh_.get();
}

NavMesh::BuildResult NavigationSystem::build(const NavMeshSettings& settings) {
  PhysicsWorld& world = engine_.system<PhysicsWorld>();
  world.syncTransforms();
  TriangleSoup soup;
  std::vector<bool> walkable;
  for (Collider* c : world.colliders()) {
    if (c->isTrigger || !c->countsAsStatic()) continue;
    c->appendTriangles(soup);
    walkable.resize(soup.triangleCount(), c->walkable);
  }
  ++builds_;
  auto result = NavMesh::build(soup, walkable, settings);
  if (!result.mesh) {
    std::string scene = engine_.activeSceneFile().empty() ? engine_.activeSceneName() : engine_.activeSceneFile().string();
    engine_.log().error("navigation mesh of '" + scene + "': " + result.error);
  }
  mesh_ = result.mesh;
  madeForLoad_ = engine_.loadCount();
  return result;
}

void NavigationSystem::setNavMesh(std::shared_ptr<const NavMesh> mesh) {
  mesh_ = std::move(mesh);
  madeForLoad_ = engine_.loadCount();
}

NavMeshSettings NavigationSystem::sceneSettings() {
  return SceneLoader::settings<NavMeshSettings>(engine_, "navigation");
}

void NavigationSystem::buildForScene() {
  madeForLoad_ = engine_.loadCount();
  mesh_.reset();
  const std::string file = engine_.activeSceneFile().string();
  if (!file.empty()) {
    auto it = cache_.find(file);
    if (it != cache_.end()) {
      mesh_ = it->second;
      return;
    }
  }
  bool anyInput = false;
  for (Collider* c : engine_.system<PhysicsWorld>().colliders())
    anyInput = anyInput || (!c->isTrigger && c->countsAsStatic());
  if (!anyInput) return;  // a scene without navigation (menus)
  auto result = build(sceneSettings());
  if (result.mesh && !file.empty()) cache_[file] = result.mesh;
}

void NavigationSystem::beforeSceneUnload() {
  mesh_.reset();
  madeForLoad_ = -1;
}

void NavigationSystem::afterSceneLoad() { buildForScene(); }

}  // namespace vantor
