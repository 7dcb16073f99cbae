/*
 * Keeps one current navigation mesh for the running scene and ties its gates to the scene's
 * blockers. A query through navMesh() checks whether the mesh still fits the load, the static
 * colliders and the blockers; if not, buildForScene() takes a kept mesh with equal input or builds
 * one. gather() lists gates and blockers in the same order, and use() relies on that to set each
 * gate from its blocker.
 */
#include "platform/nav/navigation.h"

#include "platform/engine/scene_loader.h"
#include "platform/nav/nav_blocker.h"
#include "platform/physics/physics_world.h"

namespace vantor {

// The physics world is made here, not during a frame step that walks the engine's systems.
NavigationSystem::NavigationSystem(Engine& engine)
    : engine_(engine), physics_(engine.system<PhysicsWorld>()), crowd_(engine) {}

// A new load always leads to a rebuild. Changed colliders or a new blocker count only for a mesh
// made for the scene, so one installed by build() or setNavMesh() stays in place.
const NavMesh* NavigationSystem::navMesh() {
  if (madeForLoad_ != engine_.loadCount() ||
      (forScene_ && (madeForStatics_ != physics_.staticSetVersion() || newBlocker_)))
    buildForScene();
  return mesh_.get();
}

NavigationSystem::Input NavigationSystem::gather(const NavMeshSettings& settings,
                                                 std::vector<Ref<NavBlocker>>& blockers) {
  PhysicsWorld& world = physics_;
  world.syncTransforms();
  Input in;
  in.settings = settings;
  for (Collider* c : world.colliders()) {
    if (c->isTrigger || !c->countsAsStatic()) continue;
    c->appendTriangles(in.soup);
    // resize() fills only the new entries with this collider's flag: with 10 triangles before and
    // 12 appended, entries 10 to 21 are set and 0 to 9 stay.
    in.walkable.resize(in.soup.triangleCount(), c->walkable);
  }
  // Inactive ones too: a level's barrier is in the mesh before its level shows it.
  blockers.clear();
  for (SceneObject* root : engine_.roots())
    for (NavBlocker* b : root->getComponentsInChildren<NavBlocker>(true)) {
      // A blocker with an empty outline still gets a gate, which keeps gate and blocker indices
      // equal.
      in.gates.push_back(b->footprint());
      blockers.emplace_back(b);
      if (in.gates.back().outline.empty())
        engine_.log().warning("navigation blocker '" + b->object().path() + "' has no collider: it shuts nothing");
    }
  return in;
}

void NavigationSystem::use(std::shared_ptr<NavMesh> mesh, std::vector<Ref<NavBlocker>> blockers) {
  mesh_ = std::move(mesh);
  blockers_ = std::move(blockers);
  newBlocker_ = false;
  if (!mesh_) return;
  // A kept mesh comes with its gates as they were left.
  for (int g = 0; g < mesh_->gateCount(); ++g) {
    // A gate with no blocker behind it is opened, so a kept mesh does not hold on to an earlier
    // shut state.
    const NavBlocker* b = static_cast<std::size_t>(g) < blockers_.size() ? blockers_[static_cast<std::size_t>(g)].get()
                                                                          : nullptr;
    mesh_->setGate(g, b ? b->state() : GateState::Open);
  }
  if (mesh_->gateCount() > 0) ++gateVersion_;
}

void NavigationSystem::blockerChanged(NavBlocker& blocker, GateState state) {
  for (std::size_t g = 0; g < blockers_.size(); ++g)
    if (blockers_[g].get() == &blocker) {
      if (!mesh_) return;
      const GateState was = mesh_->gate(static_cast<int>(g));
      mesh_->setGate(static_cast<int>(g), state);
      // Paths lead through open and closed gates alike, so only entering or leaving Blocked makes
      // agents plan again.
      if ((was == GateState::Blocked) != (state == GateState::Blocked)) ++gateVersion_;
      return;
    }
  newBlocker_ = true;
}

NavMesh::BuildResult NavigationSystem::build(const NavMeshSettings& settings) {
  std::vector<Ref<NavBlocker>> blockers;
  Input in = gather(settings, blockers);
  ++builds_;
  auto result = NavMesh::build(in.soup, in.walkable, settings, in.gates);
  if (!result.mesh) {
    std::string scene = engine_.activeSceneFile().empty() ? engine_.activeSceneName() : engine_.activeSceneFile().string();
    engine_.log().error("navigation mesh of '" + scene + "': " + result.error);
  }
  use(result.mesh, std::move(blockers));
  madeForLoad_ = engine_.loadCount();
  forScene_ = false;
  return result;
}

void NavigationSystem::setNavMesh(std::shared_ptr<NavMesh> mesh) {
  use(std::move(mesh), {});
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
  // Recorded before the early returns below, so that an empty scene or a failed build is not tried
  // again at every query.
  madeForLoad_ = engine_.loadCount();
  madeForStatics_ = world.staticSetVersion();
  forScene_ = true;
  use(nullptr, {});
  bool anyInput = false;
  for (Collider* c : world.colliders()) anyInput = anyInput || (!c->isTrigger && c->countsAsStatic());
  if (!anyInput) return;  // a scene without navigation (menus)
  std::vector<Ref<NavBlocker>> blockers;
  Input in = gather(sceneSettings(), blockers);
  const std::string file = engine_.activeSceneFile().string();
  if (!file.empty())
    for (const Kept& k : cache_[file])
      if (k.input == in) {
        use(k.mesh, std::move(blockers));
        return;
      }
  ++builds_;
  auto result = NavMesh::build(in.soup, in.walkable, in.settings, in.gates);
  if (!result.mesh) {
    engine_.log().error("navigation mesh of '" + (file.empty() ? engine_.activeSceneName() : file) +
                        "': " + result.error);
    return;
  }
  use(result.mesh, std::move(blockers));
  // Only successful builds of scenes with a file are kept. The input is moved here because the
  // build above still reads it.
  if (!file.empty()) cache_[file].push_back({std::move(in), result.mesh});
}

void NavigationSystem::beforeSceneUnload() {
  use(nullptr, {});
  madeForLoad_ = -1;
  forScene_ = false;
}

void NavigationSystem::afterSceneLoad() { buildForScene(); }

}  // namespace vantor
