#pragma once
// A digest of the whole world: every object's place in the hierarchy, name,
// tag, layer, active flag and transform, every component's scene fields (as
// the scene writer writes them), the random numbers' state and the clocks.
// Two runs that play the same are equal here to the last bit; a drift of one
// float anywhere shows.

#include <cstdint>
#include <string>

namespace vantor {

class Engine;

struct WorldDigest {
  std::uint64_t hash = 0;
  std::size_t objects = 0;
  /// Not empty when part of the world has no written form (it is hashed as this text).
  std::string problem;

  /// "0123456789abcdef".
  std::string hex() const;
};

WorldDigest digestWorld(Engine& engine);

}  // namespace vantor
