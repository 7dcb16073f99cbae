#pragma once
// The agent base that the game's NPC logic derives from: the fields the
// framework reads and writes, and the orders it takes.

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/field_name.h"
#include "platform/engine/object.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/shooter/waypoints.h"

namespace vantor {

class CharacterDamage;
class NPCRegistry;
class NPCSpawner;
class PlayerWalker;
class PlayerWeapons;

/// What a hit brings to a character: the damage and who caused it.
struct DamageHit {
  float damage = 0;
  Vec3 direction{};            // travel direction of the shot (may be zero)
  Vec3 attackerPosition{};     // where the attack came from
  Ref<SceneObject> attacker{}; // the player's or an NPC's object; empty for none
  bool fromPlayer = false;     // the player caused the hit
  bool explosion = false;      // splash damage (no head shots, no retaliation)
};

/// Base of the game's NPC agent: the fields that the framework reads and
/// writes (registry search, move order, retaliation, death, the spawner's
/// hand-over, move triggers, the NPC attack's aim point) and the orders it
/// takes. The game's agent inherits these fields (it must not declare
/// them again, or the framework would read the hidden copies), enters itself
/// with NPCRegistry::Register, and adds its own logic and fields. Its
/// describe() calls NPCAgent::describe(c) first.
class NPCAgent : public Component {
 public:
  // ---- settings (scene-configured) ----
  int factionNum = 1;              // 1 friendly to the player; 2 and 3 hostile
  bool huntPlayer = false;         // hunts the player without detecting first
  bool followOnUse = false;        // the use action toggles following
  bool leadPlayer = false;         // takes move orders only from move triggers
  bool ignoreFriendlyFire = false; // does not turn on the player when hurt by it
  float eyeHeight = 0.4f;          // eye above the object's origin
  float sneakRangeMod = 0.4f;      // player search limit factor while crouched
  float pickNextDestDist = 2.5f;   // a destination this near counts as reached
  bool standWatch = false;         // stand at the start position instead of patrolling
  bool walkOnPatrol = true;        // walk between waypoints (false: run)
  Ref<WaypointGroup> waypointGroup;  // the waypoints to patrol; empty: stand watch
  int firstWaypoint = 1;           // number, counted from 1, of the first waypoint

  // ---- state the framework reads or writes ----
  bool spawned = false;            // made by a spawner
  bool followPlayer = false;
  bool orderedMove = false;
  bool heardPlayer = false;
  bool playerAttacked = false;     // the player has hurt this NPC
  bool entered = false;            // it has been in the registry (the game's scaling ran once)
  bool damaged = false;            // retaliating against an attacker
  bool playerIsBehind = false;     // last sight test found the player behind
  float attackedTime = -16;        // game time of the last hit
  float targetEyeHeight = 0;       // aim point height above the target's origin
  Ref<SceneObject> target;         // what the NPC is after (its transform)
  Ref<NPCAgent> TargetAIComponent; // the target's agent while it is an NPC
  Vec3 lastVisibleTargetPosition{};  // where the NPC attack fires
  bool followed = false;           // a move trigger sent it and waits for the arrival
  bool cancelRotate = false;       // asks a running RotateTowards to stop

  // ---- links ----
  Ref<SceneObject> playerObj;                 // the player's object
  Ref<PlayerWalker> FPSWalker;                // the player walker on playerObj
  Ref<PlayerWeapons> PlayerWeaponsComponent;  // the player's weapon inventory
  Ref<CharacterDamage> CharacterDamageComponent;
  Ref<NPCRegistry> NPCRegistryComponent;
  Ref<NPCSpawner> NPCSpawnerComponent;        // the spawner that made it (set by the spawner)

  // ---- voice ----
  ClipRef moveToFx1, moveToFx2;  // spoken for the registry's move order
  Ref<AudioSource> vocalFx;      // the voice source (the agent adds it)

  /// Move order to `position` (the registry's move order, move triggers).
  /// The base records `orderedMove` and stops a running turn
  /// (`cancelRotate`); the game's agent keeps the goal and moves.
  virtual void GoToPosition(Vec3 position, bool runToPos);
  /// The player's use action hit this NPC.
  virtual void CommandNPC() {}
  /// Part of the framework's death handling, after the agent left the
  /// registry and its spawner's list and its navigation agent, voice and
  /// routines stopped; the agent is disabled right after.
  virtual void OnDeath() {}
  /// Enters the world: a spawner calls it after setting `spawned`, its hunt
  /// flag, waypoints and patrol flags. The game's agent starts its routines.
  virtual void SpawnNPC() {}
  /// The turn toward `position`, a routine of the game's agent; the base
  /// ends at once. Start it through startRotateTowards, so that it runs
  /// under the name "RotateTowards".
  virtual Routine RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  /// Starts RotateTowards under its name (move triggers, the game's agent).
  RoutineHandle startRotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
  static constexpr const char* kRotateRoutine = "RotateTowards";

  /// A voice line: `clip` once on `vocalFx` over whatever it plays, pitch
  /// uniform in [0.94, 1], fully positional. Nothing without a clip or source.
  void playVoice(const ClipRef& clip);

  /// Aim height of the player (capsule height x 0.25), 0 without a walker.
  float playerAimHeight() const;

  static void describe(auto& c) {
    c.field(VANTOR_FIELD(NPCAgent::factionNum))
        .field(VANTOR_FIELD(NPCAgent::huntPlayer))
        .field(VANTOR_FIELD(NPCAgent::followOnUse))
        .field(VANTOR_FIELD(NPCAgent::leadPlayer))
        .field(VANTOR_FIELD(NPCAgent::ignoreFriendlyFire))
        .field(VANTOR_FIELD(NPCAgent::eyeHeight))
        .field(VANTOR_FIELD(NPCAgent::sneakRangeMod))
        .field(VANTOR_FIELD(NPCAgent::pickNextDestDist))
        .field(VANTOR_FIELD(NPCAgent::standWatch))
        .field(VANTOR_FIELD(NPCAgent::walkOnPatrol))
        .field(VANTOR_FIELD(NPCAgent::waypointGroup))
        .field(VANTOR_FIELD(NPCAgent::firstWaypoint))
        .field(VANTOR_FIELD(NPCAgent::spawned))
        .field(VANTOR_FIELD(NPCAgent::followPlayer))
        .field(VANTOR_FIELD(NPCAgent::moveToFx1))
        .field(VANTOR_FIELD(NPCAgent::moveToFx2));
  }
};

/// True when an NPC of faction `self` fights faction `other`.
bool factionsHostile(int self, int other);

}  // namespace vantor
