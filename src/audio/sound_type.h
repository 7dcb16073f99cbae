#pragma once
// The game's sound effects by number, as scene data and button wiring use them.

#include <cstdint>

#include "platform/engine/registry.h"

namespace vantor {

enum class SoundType : std::int32_t {
  ButtonClick = 0,
  EnemyPain = 1,   // no caller
  Win = 2,         // the level-complete screen
  Reloading = 3,   // the shooter framework's weapon, at a reload
  OnStart = 4,     // the start of a mission
  EnemyStart = 5,  // no caller
  Fail = 6,        // no caller
  HeadShoot = 7,   // a head shot by the player
  EnemyDied = 8,   // the death of an NPC
};

inline constexpr int kSoundTypeCount = 9;

/// The value's name ("Win"), or "" for a number outside the nine.
const char* soundTypeName(SoundType t);

/// In scene data a sound type is its number (0 to 8) or its name ("Win").
template <>
struct FieldCodec<SoundType> {
  static void read(SoundType& f, const Value& v, LoadContext& ctx);
  /// By name.
  static Value write(SoundType f, WriteContext& ctx);
};

/// A button passes the sound type as its number.
template <>
struct OpArgTraits<SoundType> {
  static constexpr OpArg::Kind kind = OpArg::Kind::Int;
  static SoundType get(const OpArg& a) { return static_cast<SoundType>(a.i); }
};

}  // namespace vantor
