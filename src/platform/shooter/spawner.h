#pragma once
// The NPC spawner: makes NPCs from a template at its own position and
// rotation, up to a number alive at once and a number in all, and hands each
// its orders before it enters the world.
//
// For each NPC it makes: copies the template (the NPC becomes active during
// the copy, so the template's own `spawned` decides whether the NPC spawns
// itself then), adds the agent to its list, sets the agent's spawner link,
// its hunt flag (when the spawner hunts), `spawned`, the spawner's waypoints,
// `walkOnPatrol` false and `standWatch` false, enters it in the NPC
// registry, then calls SpawnNPC. The character damage takes a dead NPC off
// the list, which lets the spawner make the next one.

#include <vector>

#include "platform/engine/field_codec.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace vantor {

class NPCAgent;
class WaypointGroup;

class NPCSpawner : public Component {
 public:
  // ---- settings ----
  TemplateRef NPCPrefab;          // the NPC's template; its root (or a child) carries the agent
  bool huntPlayer = false;        // its NPCs hunt the player
  Ref<WaypointGroup> waypointGroup;  // handed to each NPC; empty: they stand watch
  int firstWaypoint = 1;          // handed to each NPC
  int maxActiveNpcs = 1;          // alive at once (below 1 counts as 1)
  int totalNpcs = 1;              // made in all; 0 or less: no limit
  float spawnDelay = 0;           // game seconds before each spawn
  bool spawnOnStart = true;       // spawns by itself from its first frame on

  // ---- state ----
  std::vector<Ref<NPCAgent>> spawnedNpcs;  // its NPCs still alive
  int spawnCount = 0;                      // NPCs made so far

  /// Makes one NPC now, whatever the limits. Returns its agent, or nullptr
  /// when there is no template or the copy carries no agent (logged; a copy
  /// without an agent stays in the scene).
  NPCAgent* Spawn();
  /// Takes `agent` off the list (the character damage, at death).
  void Remove(const NPCAgent& agent);
  /// Listed NPCs that still exist.
  int activeCount() const;
  /// The total is not reached yet.
  bool canSpawnMore() const { return totalNpcs <= 0 || spawnCount < totalNpcs; }

  void onStart() override;
  void onEnable() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(NPCSpawner::NPCPrefab))
        .field(VANTOR_FIELD(NPCSpawner::huntPlayer))
        .field(VANTOR_FIELD(NPCSpawner::waypointGroup))
        .field(VANTOR_FIELD(NPCSpawner::firstWaypoint))
        .field(VANTOR_FIELD(NPCSpawner::maxActiveNpcs))
        .field(VANTOR_FIELD(NPCSpawner::totalNpcs))
        .field(VANTOR_FIELD(NPCSpawner::spawnDelay))
        .field(VANTOR_FIELD(NPCSpawner::spawnOnStart));
    c.op("Spawn", &NPCSpawner::SpawnOp).op(VANTOR_OP(NPCSpawner::StartSpawning));
  }

  /// Starts (or restarts) the spawning routine.
  void StartSpawning();

 private:
  void SpawnOp() { (void)Spawn(); }
  Routine SpawnLoop();
  bool started_ = false;
};

}  // namespace vantor
