#pragma once
// The difficulty setting (the engine store's "Difficulty": "Easy", "Normal"
// or "Hard"; Normal when missing or unknown). It scales what the levels tune
// in each enemy soldier: the damage of his hits, his reaction before a shot,
// his aim's spread and his hit points. Friends are left as they are, and so
// are the rewards and everything saved. Each enemy is scaled once, as he
// enters the NPC registry (those a spawner makes later as well), by the
// setting in the store at that moment.

#include <optional>
#include <string_view>

namespace vantor {

class Engine;
class NPCAgent;

enum class Difficulty { Easy, Normal, Hard };

struct DifficultyScale {
  float damage = 1;     // times each hit's damage
  float reaction = 1;   // times the pause before a shot
  float spread = 1;     // times the aim's spread (more is less accurate)
  float hitPoints = 1;  // times the hit points
};

inline constexpr const char* kDifficultyKey = "Difficulty";

/// "Easy", "Normal" or "Hard" (as the store spells them), or nullopt.
std::optional<Difficulty> parseDifficulty(std::string_view name);
const char* nameOf(Difficulty d);
DifficultyScale scaleOf(Difficulty d);
/// The setting in the engine's store.
Difficulty difficultyOf(Engine& engine);
/// Scales the enemy `agent` (and his attack and hit points) by `s`; friends are left alone.
void applyDifficulty(NPCAgent& agent, const DifficultyScale& s);

}  // namespace vantor
