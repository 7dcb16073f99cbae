#pragma once
// Clips made from code, so the game needs no sound files to be heard. Each
// name always gives the same samples (mono, 22050 Hz):
//
//   "click"     30 ms tick for buttons
//   "shot"      gun shot: noise burst over a low thump
//   "hit"       short dull impact
//   "pain"      falling, wavering tone
//   "reload"    two mechanical clicks
//   "start"     rising two-note signal
//   "win"       four-note rising jingle
//   "fail"      three falling notes
//   "footstep"  soft scuff
//   "music_menu", "music_jungle"   8-second loops that wrap seamlessly

#include <span>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace vantor {

inline constexpr int kProceduralSampleRate = 22050;

/// Every name makeProceduralClip knows.
std::span<const std::string_view> proceduralClipNames();
/// A new clip of that name, or nullptr for a name that is not generated.
ClipRef makeProceduralClip(std::string_view name);

}  // namespace vantor
