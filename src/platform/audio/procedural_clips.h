#pragma once
// Clips made from code, so the game needs no sound files to be heard. Each
// name always gives the same samples (mono, 22050 Hz):
//
//   "click"                         a button
//   "start", "win", "fail"          the stings of a mission's start, win and loss
//   "pistol_shot", "shotgun_shot", "rifle_shot", "carbine_shot", "sniper_shot"
//                                   the player's weapons, each its own report
//   "npc_rifle_shot" (or "shot")    a soldier's rifle
//   "knife_swing", "dry_fire", "reload"
//   "hit_marker"                    the player's shot struck someone
//   "hit", "headshot"               a bullet into a body; into a head
//   "pain", "pain_big", "player_death", "enemy_death"
//   "pickup"                        a health kit taken
//   "door_slide"                    a heavy sliding door's run
//   "step_grass_N", "step_concrete_N", "step_stone_N" (N 1 to 3), "footstep"
//   "ambience_jungle", "ambience_bunker", "ambience_dungeon"   loops
//   "music_menu", "music_jungle", "music_bunker", "music_dungeon"   loops of 8 bars
//
// Shots are layered noise and envelopes (crack, blast, thump, tail, echoes),
// steps filtered noise, cries a buzzing tone through formants; the music is
// played by a small synthesiser (synth.h, procedural_music.h).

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
