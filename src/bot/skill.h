#pragma once
// How well the bot plays: the limits of a person's eyes, hands and ears that
// it keeps to (`--autoplay-skill NAME`). `perfect` is the bot's own sure aim
// (for regression runs); the others are people, from a strong player with a
// mouse to a casual one on a phone. The figures and why they were chosen are
// in the README.

#include <span>
#include <string>
#include <string_view>

namespace vantor {

struct SkillProfile {
  std::string_view name;
  /// Seconds from first seeing a foe to the first shot (each sighting draws up to a quarter more).
  double reaction = 0.2;
  /// Degrees the first aim lands off the mark (each sighting draws 0.6 to 1.4 times it).
  float aimError = 0;
  /// Seconds of tracking over which that error shrinks to `aimResidual` of itself.
  double aimSettle = 0.1;
  /// What stays of the error while it tracks (a hand's tremble).
  float aimResidual = 0;
  /// Fastest turn of the view, degrees per second.
  float maxTurn = 720;
  /// Seconds in which the view closes most (63 %) of the way to where it looks;
  /// 0: most of the way in each frame, the bot's own snap.
  float followTime = 0;
  /// Hearing as a person hears: a sound's direction and a distance judged
  /// from its loudness (off by up to this share), never its place. Off: the
  /// exact place of what it hears, the bot's own ear.
  bool humanHearing = false;
  float hearingError = 0;
};

/// Every profile, `perfect` first.
std::span<const SkillProfile> skillProfiles();
/// The profile called `name`, or nullptr.
const SkillProfile* findSkill(std::string_view name);
/// The profiles' names, "perfect, strong, ..." (for messages).
std::string skillNames();

}  // namespace vantor
