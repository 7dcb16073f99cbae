/*
 * Turns the stored difficulty name into four multipliers and applies them to an NPC. The string
 * becomes an enum value in difficultyOf, scaleOf maps that to factors, and applyDifficulty
 * multiplies them into the agent's components, keeping no record of the unscaled values.
 */
#include "missions/difficulty.h"

#include "ai/ai.h"
#include "platform/engine/engine.h"
#include "platform/shooter/character_damage.h"
#include "platform/shooter/npc_agent.h"
#include "platform/shooter/npc_attack.h"

namespace vantor {

// The match is exact: "easy" in lower case gives nullopt, and the caller picks the fallback.
std::optional<Difficulty> parseDifficulty(std::string_view name) {
  if (name == "Easy") return Difficulty::Easy;
  if (name == "Normal") return Difficulty::Normal;
  if (name == "Hard") return Difficulty::Hard;
  return std::nullopt;
}

const char* nameOf(Difficulty d) {
  switch (d) {
    case Difficulty::Easy: return "Easy";
    case Difficulty::Normal: return "Normal";
    case Difficulty::Hard: return "Hard";
  }
  return "Normal";
}

DifficultyScale scaleOf(Difficulty d) {
  // Easy forgives a slow start (softer hits, a longer pause before his shot,
  // a wider aim, fewer hit points); Hard asks for a quicker, surer hand.
  switch (d) {
    case Difficulty::Easy: return {.damage = 0.7f, .reaction = 1.3f, .spread = 1.3f, .hitPoints = 0.8f};
    case Difficulty::Normal: return {};
    case Difficulty::Hard: return {.damage = 1.3f, .reaction = 0.8f, .spread = 0.8f, .hitPoints = 1.25f};
  }
  return {};
}

Difficulty difficultyOf(Engine& engine) {
  return parseDifficulty(engine.store().getString(kDifficultyKey, "Normal")).value_or(Difficulty::Normal);
}

// Multiplies in place, so a second call would compound: on Hard, damage 10 becomes 13, then 16.9.
void applyDifficulty(NPCAgent& agent, const DifficultyScale& s) {
  if (agent.factionNum == 1) return;
  SceneObject& o = agent.object();
  if (auto* ai = dynamic_cast<AI*>(&agent)) ai->delayShootTime *= s.reaction;
  for (NPCAttack* attack : o.getComponentsInChildren<NPCAttack>(true)) {
    attack->damage *= s.damage;
    attack->spread *= s.spread;
  }
  if (auto* body = o.getComponent<CharacterDamage>()) {
    // Both values take the same factor so their ratio holds: 100 of 100 becomes 125 of 125 on
    // Hard.
    body->hitPoints *= s.hitPoints;
    body->initialHitPoints *= s.hitPoints;
  }
}

}  // namespace vantor
