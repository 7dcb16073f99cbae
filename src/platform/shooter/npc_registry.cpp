/*
 * Keeps the list of fighting agents and answers two questions over it: whom an agent should
 * target, and who obeys a move order. Changes to the list only mark the grid stale; the next
 * target search rebuilds it, so several changes in a row cost one rebuild. A search first finds
 * the nearest hostile agent, then lets the player compete with it, and writes the winner into the
 * searching agent.
 */
#include "platform/shooter/npc_registry.h"

#include <algorithm>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/shooter/shooter_hooks.h"
#include "platform/shooter/player_walker.h"
#include "platform/shooter/weapons.h"

namespace vantor {

void NPCRegistry::Register(NPCAgent& agent) {
  if (!contains(agent)) {
    Npcs.emplace_back(&agent);
    gridStale_ = true;
    // The flag stays set when an agent is unregistered, so entering again does not call the hook a
    // second time.
    if (!agent.entered) {
      agent.entered = true;
      if (auto& entered = ShooterSystem::of(engine()).hooks.npcEntered) entered(agent);
    }
  }
}

void NPCRegistry::Unregister(NPCAgent& agent) {
  // Refs whose agent no longer exists are swept out along the way.
  if (std::erase_if(Npcs, [&](const Ref<NPCAgent>& r) { return r.get() == &agent || !r; })) gridStale_ = true;
}

std::size_t NPCRegistry::count() const {
  return static_cast<std::size_t>(std::count_if(Npcs.begin(), Npcs.end(), [](const Ref<NPCAgent>& r) { return bool(r); }));
}

bool NPCRegistry::contains(const NPCAgent& agent) const {
  return std::any_of(Npcs.begin(), Npcs.end(), [&](const Ref<NPCAgent>& r) { return r.get() == &agent; });
}

void NPCRegistry::FindClosestTarget(SceneObject& npc, NPCAgent& agent, Vec3 position, float searchDistance, int faction) {
  // The nearest hostile agent within range; of equally near ones the first listed.
  if (gridStale_ || grid_.size() != Npcs.size()) {
    grid_.rebuild(Npcs);
    gridStale_ = false;
  }
  // With no hostile agent found the distance stays infinite, so the player then only has to be
  // within the limit.
  auto [nearest, nearestDistance] = grid_.nearest(position, searchDistance, [&](const NPCAgent& other) {
    return &other != &agent && &other.object() != &npc && factionsHostile(faction, other.factionNum);
  });

  if (SceneObject* player = agent.playerObj.get()) {
    float limit = searchDistance;
    if (!agent.heardPlayer) {
      if (PlayerWalker* w = agent.FPSWalker.get()) {
        // An unheard player is noticed from less far when low: with a search distance of 40 and a
        // `sneakRangeMod` of 0.5, crouching gives 20 and prone 15.
        if (w->prone)
          limit = searchDistance * agent.sneakRangeMod * 0.75f;
        else if (w->crouched)
          limit = searchDistance * agent.sneakRangeMod;
      }
    }
    float pd = distance(position, player->transform().position());
    // Hunting overrides faction and distance alike. Otherwise faction 1 never picks the player,
    // and a tie in distance goes to the NPC.
    if (agent.huntPlayer || (faction != 1 && pd < limit && pd < nearestDistance)) {
      agent.target = player;
      agent.targetEyeHeight = agent.playerAimHeight();
      // The player is no NPC agent, so a link left from an earlier target must go.
      agent.TargetAIComponent.reset();
      return;
    }
  }
  if (nearest) {
    agent.TargetAIComponent = nearest;
    agent.targetEyeHeight = nearest->eyeHeight;
    agent.target = &nearest->object();
    Transform& t = nearest->transform();
    agent.lastVisibleTargetPosition = t.position() + t.up() * nearest->eyeHeight;
  }
}

void NPCRegistry::MoveOrder(Vec3 point) {
  // Orders change agents' flags only, never the list, but take a copy anyway:
  // an override of GoToPosition may do anything.
  std::vector<Ref<NPCAgent>> agents = Npcs;
  bool spoken = false;
  for (const Ref<NPCAgent>& r : agents) {
    NPCAgent* a = r.get();
    // An agent already sent somewhere by an order can be redirected, though it no longer follows.
    if (!a || a->leadPlayer || a->factionNum != 1 || !(a->followPlayer || a->orderedMove)) continue;
    a->GoToPosition(point, true);
    a->followPlayer = false;
    if (!spoken && (a->moveToFx1 || a->moveToFx2)) {
      spoken = true;
      Random& random = engine().system<AudioSystem>().random();
      const ClipRef& clip = random.value() > 0.5f ? a->moveToFx1 : a->moveToFx2;
      if (AudioSource* voice = a->vocalFx.get(); voice && clip) {
        voice->pitch = random.range(0.94f, 1.0f);
        voice->spatialBlend = 0;
        voice->playOneShot(clip);
      }
    }
  }
}

NPCRegistry* NPCRegistry::find(Engine& engine) {
  SceneObject* o = engine.find(kObjectName);
  return o ? o->getComponent<NPCRegistry>() : nullptr;
}

}  // namespace vantor
