#include "platform/nav/navigation.h"

#include "platform/engine/scene_loader.h"
#include "platform/physics/physics_world.h"

namespace vantor {

// The physics world is made here, not during a frame step that walks the engine's systems.
NavigationSystem::NavigationSystem(Engine& engine)
    : engine_(engine), physics_(engine.system<PhysicsWorld>()), crowd_(engine) {}

const NavMesh* NavigationSystem::navMesh() {
  if (madeForLoad_ != engine_.loadCount() ||
      (forScene_ && madeForStatics_ != physics_.staticSetVersion()))
    buildForScene();
  return mesh_.get();
}

NavigationSystem::Input NavigationSystem::gather(const NavMeshSettings& settings) {
  PhysicsWorld& world = physics_;
  world.syncTransforms();
  Input in;
  in.settings = settings;
  for (Collider* c : world.colliders()) {
    if (c->isTrigger || !c->countsAsStatic()) continue;
    c->appendTriangles(in.soup);
    in.walkable.resize(in.soup.triangleCount(), c->walkable);
  }
  return in;
}

NavMesh::BuildResult NavigationSystem::build(const NavMeshSettings& settings) {
  Input in = gather(settings);
  ++builds_;
  auto result = NavMesh::build(in.soup, in.walkable, settings);
  if (!result.mesh) {
    std::string scene = engine_.activeSceneFile().empty() ? engine_.activeSceneName() : engine_.activeSceneFile().string();
    engine_.log().error("navigation mesh of '" + scene + "': " + result.error);
  }
  mesh_ = result.mesh;
  madeForLoad_ = engine_.loadCount();
  forScene_ = false;
  return result;
}

void NavigationSystem::setNavMesh(std::shared_ptr<const NavMesh> mesh) {
  mesh_ = std::move(mesh);
  madeForLoad_ = engine_.loadCount();
  forScene_ = false;
}

NavMeshSettings NavigationSystem::sceneSettings() {
  return SceneLoader::settings<NavMeshSettings>(engine_, "navigation");
}

std::size_t NavigationSystem::cachedCount() const {
  std::size_t n = 0;
  for (auto& [file, kept] : cache_) n += kept.size();
  return n;
}

void NavigationSystem::buildForScene() {
  PhysicsWorld& world = physics_;
  madeForLoad_ = engine_.loadCount();
  madeForStatics_ = world.staticSetVersion();
  forScene_ = true;
  mesh_.reset();
  bool anyInput = false;
  for (Collider* c : world.colliders()) anyInput = anyInput || (!c->isTrigger && c->countsAsStatic());
  if (!anyInput) return;  // a scene without navigation (menus)
  Input in = gather(sceneSettings());
  const std::string file = engine_.activeSceneFile().string();
  if (!file.empty())
    for (const Kept& k : cache_[file])
      if (k.input == in) {
        mesh_ = k.mesh;
        return;
      }
  ++builds_;
  auto result = NavMesh::build(in.soup, in.walkable, in.settings);
  if (!result.mesh) {
    engine_.log().error("navigation mesh of '" + (file.empty() ? engine_.activeSceneName() : file) +
                        "': " + result.error);
    return;
  }
  mesh_ = result.mesh;
  if (!file.empty()) cache_[file].push_back({std::move(in), result.mesh});
}

void NavigationSystem::beforeSceneUnload() {
  mesh_.reset();
  madeForLoad_ = -1;
  forScene_ = false;
}

void NavigationSystem::afterSceneLoad() { buildForScene(); }

}  // namespace vantor
