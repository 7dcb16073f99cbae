/*
 * Supplies the base behaviour of an NPC agent, which derived agents override or call, and the rule
 * for which factions fight.
 */
#include "platform/shooter/npc_agent.h"

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/shooter/player_walker.h"

namespace vantor {

void NPCAgent::GoToPosition(Vec3 /*position*/, bool runToPos) {
  orderedMove = runToPos;
  cancelRotate = true;
}

Routine NPCAgent::RotateTowards(Vec3, float, float, bool) { co_return; }

RoutineHandle NPCAgent::startRotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
  return startRoutine(kRotateRoutine, RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

void NPCAgent::playVoice(const ClipRef& clip) {
  AudioSource* voice = vocalFx.get();
  if (!clip || !voice) return;
  voice->pitch = engine().system<AudioSystem>().random().range(0.94f, 1.0f);
  voice->spatialBlend = 1;
  voice->playOneShot(clip);
}

float NPCAgent::playerAimHeight() const {
  PlayerWalker* w = FPSWalker.get();
  // A capsule height of 2 gives an aim point 0.5 above the player's origin.
  return w ? w->capsuleHeight * 0.25f : 0.0f;
}

bool factionsHostile(int self, int other) {
  switch (self) {
    case 1: return other == 2 || other == 3;
    case 2: return other == 1 || other == 3;
    // Hostility need not be mutual: 3 fights even an unlisted 4, while 4 falls to the default and
    // fights nobody.
    case 3: return other != 3;
    default: return false;
  }
}

}  // namespace vantor
