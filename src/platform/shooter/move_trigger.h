#pragma once
// Move triggers: a chain of trigger volumes that lead the player along with
// an NPC. When the player's body walks into one, its NPC is sent to the
// trigger's goal, says one of the trigger's lines and the next trigger of
// the chain switches on; once the NPC has arrived it turns to the player and
// the trigger switches itself off.
//
// The trigger's object needs a trigger collider. Later triggers of a chain
// start inactive; the one before switches them on. An NPC that leads the
// player this way takes move orders from its triggers only.

#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"

namespace vantor {

class FPSPlayer;
class NPCAgent;

class MoveTrigger : public Component {
 public:
  // ---- settings ----
  Ref<NPCAgent> npcToMove;          // the NPC it sends
  Ref<SceneObject> movePosition;    // the goal; the trigger's own position when empty
  bool runToGoal = true;            // the NPC runs (false: walks)
  Ref<SceneObject> nextMoveTrigger; // switched on when this one fires
  std::vector<ClipRef> voiceFx;     // one is said when the NPC sets off

  // ---- state ----
  bool fired = false;               // the player came in and the NPC was sent

  /// Where the NPC is sent.
  Vec3 goal() const;
  /// The player came in: sends the NPC (once, and only while the NPC does
  /// not follow another trigger's order). Returns whether it did.
  bool Activate();

  /// Makes its NPC a leader: `leadPlayer` true, `followOnUse` false.
  void onStart() override;
  /// The player's body (not its lean collider) counts.
  void onTriggerEnter(Collider& other) override;
  /// After firing, waits for the NPC's arrival within its pickNextDestDist.
  void onFrame() override;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(MoveTrigger::npcToMove))
        .field(VANTOR_FIELD(MoveTrigger::movePosition))
        .field(VANTOR_FIELD(MoveTrigger::runToGoal))
        .field(VANTOR_FIELD(MoveTrigger::nextMoveTrigger))
        .field(VANTOR_FIELD(MoveTrigger::voiceFx));
    c.op("Activate", &MoveTrigger::ActivateOp);
  }

 private:
  void ActivateOp() { (void)Activate(); }
  Ref<SceneObject> player_;  // whose body came in
};

}  // namespace vantor
