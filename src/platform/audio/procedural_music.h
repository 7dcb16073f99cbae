#pragma once
// The generated loops: a piece of music per scene and an ambience per base.
// Each is a whole number of bars (or seconds) long and joins its own start
// without a seam: whatever rings past the end is folded back onto the
// beginning, as it would sound when the loop repeats.

#include <vector>

namespace vantor {

enum class Theme { Menu, Jungle, Bunker, Dungeon };
enum class Ambience { Jungle, Bunker, Dungeon };

/// Mono samples at the generated clips' rate (procedural_clips.h).
std::vector<float> music(Theme theme);
std::vector<float> ambience(Ambience kind);

}  // namespace vantor
