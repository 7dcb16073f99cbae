/*
 * Makes NPCs from a template, through a direct Spawn call or through a routine that waits for
 * room, then for the delay, and then spawns. Spawn raises spawnCount, which bounds the total, and
 * lists the agent in spawnedNpcs, whose live entries bound the number alive at once. Remove
 * shortens that list, which lets a waiting routine go on.
 */
#include "platform/shooter/spawner.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_registry.h"
#include "platform/shooter/waypoints.h"

namespace vantor {

namespace {
constexpr const char* kSpawnRoutine = "SpawnLoop";
}

NPCAgent* NPCSpawner::Spawn() {
  Engine& e = engine();
  if (!NPCPrefab) {
    e.log().error("NPC spawner '" + object().path() + "' has no NPC template");
    return nullptr;
  }
  Transform& here = transform();
  SceneObject* copy = e.instantiate(NPCPrefab, here.position(), here.rotation());
  if (!copy) return nullptr;  // the engine logged why
  NPCAgent* agent = copy->getComponentInChildren<NPCAgent>(true);
  if (!agent) {
    e.log().error("NPC spawner '" + object().path() + "': template '" + NPCPrefab->name + "' has no NPC agent");
    return nullptr;
  }
  // Counted only once the copy has proved to carry an agent, so a failed attempt uses up none of
  // the total.
  ++spawnCount;
  spawnedNpcs.emplace_back(agent);
  agent->NPCSpawnerComponent = this;
  // Only ever switched on: a template that hunts by itself keeps its flag under a spawner that
  // does not.
  if (huntPlayer) agent->huntPlayer = true;
  agent->spawned = true;
  agent->waypointGroup = waypointGroup;
  agent->firstWaypoint = firstWaypoint;
  agent->walkOnPatrol = false;
  agent->standWatch = false;
  if (!agent->NPCRegistryComponent) agent->NPCRegistryComponent = NPCRegistry::find(e);
  if (NPCRegistry* registry = agent->NPCRegistryComponent.get()) registry->Register(*agent);
  agent->SpawnNPC();
  return agent;
}

void NPCSpawner::Remove(const NPCAgent& agent) {
  // Also sweeps out entries whose agent no longer exists.
  std::erase_if(spawnedNpcs, [&](const Ref<NPCAgent>& r) { return r.get() == &agent || !r; });
}

int NPCSpawner::activeCount() const {
  return static_cast<int>(
      std::count_if(spawnedNpcs.begin(), spawnedNpcs.end(), [](const Ref<NPCAgent>& r) { return bool(r); }));
}

void NPCSpawner::onStart() {
  started_ = true;
  if (spawnOnStart) StartSpawning();
}

// Routines end when the object is switched off; switched on again, it goes on.
void NPCSpawner::onEnable() {
  // Before onStart has run this does nothing, which leaves the first start to onStart.
  if (started_ && spawnOnStart) StartSpawning();
}

void NPCSpawner::StartSpawning() {
  // Ends a loop already running, so that two never spawn side by side.
  stopRoutines(kSpawnRoutine);
  startRoutine(kSpawnRoutine, SpawnLoop());
}

Routine NPCSpawner::SpawnLoop() {
  while (canSpawnMore()) {
    auto room = [this] { return activeCount() < std::max(maxActiveNpcs, 1); };
    if (!room()) co_await until(room);
    if (spawnDelay > 0) co_await seconds(spawnDelay);
    if (!canSpawnMore()) break;  // a direct Spawn call may have used up the total meanwhile
    if (!Spawn()) break;         // a broken template would fail every time
  }
}

}  // namespace vantor
