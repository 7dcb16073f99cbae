/*
 * Sends an NPC ahead of the player and waits for it to arrive. The player's entry leads to
 * Activate, which fires once and sets the NPC's followed flag; onFrame then polls the distance to
 * the goal, clears the flag and deactivates the trigger object. Triggers that name the same NPC
 * share that flag, so one order finishes before another starts.
 */
#include "platform/shooter/move_trigger.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/physics/collider.h"
#include "platform/shooter/fps_player.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/player_walker.h"

namespace vantor {

Vec3 MoveTrigger::goal() const {
  const SceneObject* target = movePosition.get();
  return target ? target->transform().position() : transform().position();
}

void MoveTrigger::onStart() {
  if (NPCAgent* npc = npcToMove.get()) {
    npc->leadPlayer = true;
    npc->followOnUse = false;
  }
}

void MoveTrigger::onTriggerEnter(Collider& other) {
  FPSPlayer* player = other.object().getComponentInParent<FPSPlayer>();
  if (!player) return;
  const PlayerWalker* walker = player->object().getComponent<PlayerWalker>();
  if (walker && walker->leanCol.get() == &other) return;  // a lean around the corner is not the body
  player_ = &player->object();
  (void)Activate();
}

bool MoveTrigger::Activate() {
  NPCAgent* npc = npcToMove.get();
  // A refusal leaves fired false, so a later entry can still send the NPC.
  if (fired || !npc || npc->followed) return false;
  fired = true;
  npc->GoToPosition(goal(), runToGoal);
  if (!voiceFx.empty()) {
    int pick = engine().system<AudioSystem>().random().range(0, static_cast<int>(voiceFx.size()));
    npc->playVoice(voiceFx[static_cast<std::size_t>(pick)]);
  }
  npc->followed = true;
  if (SceneObject* next = nextMoveTrigger.get()) next->setActive(true);
  return true;
}

void MoveTrigger::onFrame() {
  NPCAgent* npc = npcToMove.get();
  if (!fired || !npc) return;
  if (distance(npc->transform().position(), goal()) >= npc->pickNextDestDist) return;
  // GoToPosition set this to stop a running turn; left true, it would ask the new turn to stop as
  // well.
  npc->cancelRotate = false;
  SceneObject* player = npc->playerObj ? npc->playerObj.get() : player_.get();
  if (player) npc->startRotateTowards(player->transform().position(), 10, 2, false);
  npc->followed = false;
  object().setActive(false);
}

}  // namespace vantor
