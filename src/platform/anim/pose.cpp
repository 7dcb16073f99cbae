/*
 * Derives a stance by searching animation names for keywords. Pose finds its players on demand and
 * keeps references to them; an enabled animator takes precedence over the clip player.
 */
#include "platform/anim/pose.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/anim/anim.h"

namespace vantor {

namespace {

// Only the haystack is lowercased, so the needle must be given in lower case.
bool contains(std::string_view haystack, std::string_view needle) {
  auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
  return it != haystack.end();
}

}  // namespace

// The order of the tests decides names with several keywords: "crouch_walk" is Crouched,
// "run_shoot" is Shooting.
Stance stanceForName(std::string_view name) {
  if (contains(name, "dead") || contains(name, "death") || contains(name, "die")) return Stance::Dead;
  if (contains(name, "crouch")) return Stance::Crouched;
  if (contains(name, "shoot") || contains(name, "attack") || contains(name, "fire")) return Stance::Shooting;
  if (contains(name, "run") || contains(name, "sprint")) return Stance::Running;
  if (contains(name, "walk")) return Stance::Walking;
  return Stance::Standing;
}

Stance Pose::stance() {
  if (dead) return Stance::Dead;
  // Searches again as long as neither reference resolves, so a player that appears later is still
  // found.
  if (!looked_ || (!clips_ && !animator_)) {
    looked_ = true;
    clips_ = object().getComponentInChildren<ClipPlayer>(true);
    animator_ = object().getComponentInChildren<Animator>(true);
  }
  if (Animator* a = animator_.get(); a && a->enabled()) {
    if (!a->currentState().empty()) return stanceForName(a->currentState());
    if (a->GetBool("Attacking")) return Stance::Shooting;
    if (a->GetBool("Run")) return Stance::Running;
    if (a->GetBool("Walk")) return Stance::Walking;
    return Stance::Standing;
  }
  if (ClipPlayer* p = clips_.get()) {
    const ClipState* heaviest = nullptr;
    // During a cross-fade with weights 0.3 and 0.7 the second clip names the stance; on a tie the
    // earlier clip stays.
    for (const ClipState& s : p->clips)
      if (s.enabled && (!heaviest || s.weight > heaviest->weight)) heaviest = &s;
    if (heaviest) return stanceForName(heaviest->name);
  }
  return Stance::Standing;
}

}  // namespace vantor
