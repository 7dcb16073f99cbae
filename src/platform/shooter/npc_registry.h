#pragma once
// The registry of live NPC agents. It lives on the scene object named
// "NPC Manager". Every agent enters itself in the registry's list; the
// character damage takes it out when the NPC dies, so the list holds the
// NPCs still fighting. Spawners (spawner.h) enter the NPCs they make as
// well; entering twice is harmless.

#include <vector>

#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_grid.h"

namespace vantor {

/// The list of live NPC agents, on the object named "NPC Manager".
class NPCRegistry : public Component {
 public:
  static constexpr const char* kObjectName = "NPC Manager";

  /// Live agents, in the order they entered. Change it through Register
  /// and Unregister (the search keeps an index of where they stand).
  std::vector<Ref<NPCAgent>> Npcs;

  /// Adds `agent` (once).
  void Register(NPCAgent& agent);
  /// Takes `agent` out; nothing when it is not listed.
  void Unregister(NPCAgent& agent);
  /// Number of listed agents that still exist.
  std::size_t count() const;
  bool contains(const NPCAgent& agent) const;

  /// Closest-target search for `agent`: picks the nearest hostile agent
  /// within `searchDistance` of `position`, or the player when the agent
  /// hunts or the player is nearer and within the player limit; rewrites the
  /// agent's target fields, or leaves them when nothing qualifies.
  void FindClosestTarget(SceneObject& npc, NPCAgent& agent, Vec3 position, float searchDistance, int faction);

  /// Move order at `point`: every following or ordered friendly agent that
  /// does not lead goes there running and stops following. The first of them
  /// with a move voice clip says it (not positional); the others stay silent.
  void MoveOrder(Vec3 point);

  /// The registry on the active object "NPC Manager", or nullptr.
  static NPCRegistry* find(Engine& engine);

 private:
  NPCGrid grid_;
  bool gridStale_ = true;
};

}  // namespace vantor
