#include "platform/nav/navigation.h"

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
  NavMeshSettings s;
  const Value* v = engine_.sceneSetting("navigation");
  if (!v) return s;
  std::string where = engine_.activeSceneFile().string() + ": settings 'navigation'";
  if (!v->isObject()) {
    engine_.log().error(where + ": expected an object, got " + v->kindName());
    return s;
  }
  struct Key {
    const char* name;
    float NavMeshSettings::*field;
  };
  static constexpr Key kKeys[] = {{"agentRadius", &NavMeshSettings::agentRadius},
                                  {"agentHeight", &NavMeshSettings::agentHeight},
                                  {"agentClimb", &NavMeshSettings::agentClimb},
                                  {"maxSlope", &NavMeshSettings::maxSlope},
                                  {"cellSize", &NavMeshSettings::cellSize},
                                  {"cellHeight", &NavMeshSettings::cellHeight}};
  for (auto& [key, value] : v->asObject()) {
    const Key* k = nullptr;
    for (auto& candidate : kKeys)
      if (key == candidate.name) k = &candidate;
    if (!k)
      engine_.log().error(where + ": unknown key '" + key + "'");
    else if (!value.isNumber())
      engine_.log().error(where + ": '" + key + "' expected a number, got " + value.kindName());
    else
      s.*(k->field) = static_cast<float>(value.asNumber());
  }
  return s;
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
