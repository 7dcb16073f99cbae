/*
 * Holds the fixed table of skill profiles and hands it out whole, by name, or as a joined list of
 * names. Callers get views and pointers into static storage, which stay valid for the whole run
 * and must not be freed.
 */
#include "bot/skill.h"

#include <array>

namespace vantor {

namespace {
// The human profiles' figures: see the README ("Skill profiles").
constexpr std::array kProfiles{
    SkillProfile{.name = "perfect"},
    SkillProfile{.name = "strong",
                 .reaction = 0.25,
                 .aimError = 2,
                 .aimSettle = 0.15,
                 .aimResidual = 0.1f,
                 .maxTurn = 360,
                 .followTime = 0.05f,
                 .humanHearing = true,
                 .hearingError = 0.25f},
    SkillProfile{.name = "regular",
                 .reaction = 0.33,
                 .aimError = 3.5f,
                 .aimSettle = 0.25,
                 .aimResidual = 0.15f,
                 .maxTurn = 270,
                 .followTime = 0.07f,
                 .humanHearing = true,
                 .hearingError = 0.35f},
    SkillProfile{.name = "casual",
                 .reaction = 0.45,
                 .aimError = 5,
                 .aimSettle = 0.35,
                 .aimResidual = 0.2f,
                 .maxTurn = 180,
                 .followTime = 0.09f,
                 .humanHearing = true,
                 .hearingError = 0.5f},
};
}  // namespace

std::span<const SkillProfile> skillProfiles() { return kProfiles; }

// The match is exact and case-sensitive: "strong" finds its entry, "Strong" gives nullptr.
const SkillProfile* findSkill(std::string_view name) {
  for (const SkillProfile& p : kProfiles)
    if (p.name == name) return &p;
  return nullptr;
}

std::string skillNames() {
  std::string out;
  // The separator is empty only while nothing has been written, so the list has no leading comma:
  // "perfect", then "perfect, strong".
  for (const SkillProfile& p : kProfiles) out += (out.empty() ? "" : ", ") + std::string(p.name);
  return out;
}

}  // namespace vantor
