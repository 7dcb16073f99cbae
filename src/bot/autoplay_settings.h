#pragma once
// What the bot of `vantor --autoplay` is asked to do.

#include <cstdint>
#include <optional>

#include "bot/skill.h"

namespace vantor {

struct AutoplaySettings {
  bool enabled = false;
  /// Level runs (won or lost) before it stops; 0: the whole campaign.
  int levels = 0;
  /// The level the run starts with (base 1 to 3, level 1 to 10); it must be
  /// unlocked in the saved progress. Later levels follow in campaign order.
  int startBase = 1;
  int startLevel = 1;
  /// Stops shooting once the HUD counts this many kills, so that the level is
  /// lost on purpose (0: never fires a shot). Unset: fights to win.
  std::optional<int> ceaseFireAfter;
  /// Tries of one level before the run gives up on it.
  int attempts = 3;
  /// Longest mission, in seconds of game time, before the bot counts itself stuck.
  double missionTimeLimit = 900;
  /// Writes what it does in a mission to the log, once a second.
  bool trace = false;
  /// How well it aims, turns and hears (never null).
  const SkillProfile* skill = findSkill("perfect");
  /// Seed of the bot's own choices (the game keeps its own random numbers).
  std::uint64_t seed = 1;
};

}  // namespace vantor
