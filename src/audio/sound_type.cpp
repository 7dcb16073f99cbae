/*
 * Translates sound types to and from scene values through one name table. Reading takes a name or
 * a number and rejects unknown ones; writing prefers the name.
 */
#include "audio/sound_type.h"

#include <array>
#include <string>

namespace vantor {

namespace {
// Indexed by the enum's number, so the order here must follow SoundType: index 2 is "Win".
constexpr std::array<const char*, kSoundTypeCount> kNames{"ButtonClick", "EnemyPain",  "Win",
                                                          "Reloading",   "OnStart",    "EnemyStart",
                                                          "Fail",        "HeadShoot",  "EnemyDied"};
}

const char* soundTypeName(SoundType t) {
  auto i = static_cast<std::int32_t>(t);
  return i >= 0 && i < kSoundTypeCount ? kNames[static_cast<std::size_t>(i)] : "";
}

void FieldCodec<SoundType>::read(SoundType& f, const Value& v, LoadContext& ctx) {
  if (v.isString()) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
      if (v.asString() == kNames[i]) {
        // The index found is itself the enum value.
        f = static_cast<SoundType>(i);
        return;
      }
    throwSceneError("unknown sound type '" + v.asString() + "'");
  }
  std::int32_t n = 0;
  FieldCodec<std::int32_t>::read(n, v, ctx);
  if (n < 0 || n >= kSoundTypeCount) throwSceneError("sound type out of range (0 to 8): " + std::to_string(n));
  f = static_cast<SoundType>(n);
}

Value FieldCodec<SoundType>::write(SoundType f, WriteContext& ctx) {
  const char* name = soundTypeName(f);
  // A number outside the table has an empty name and is written as a plain number, which read
  // would refuse.
  return *name ? Value(name) : FieldCodec<std::int32_t>::write(static_cast<std::int32_t>(f), ctx);
}

}  // namespace vantor
