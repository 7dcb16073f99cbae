#pragma once
// Seedable random numbers. The same seed gives the same sequence on every machine.

#include <cstdint>

namespace vantor {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
  void setSeed(std::uint64_t seed);

  /// A float in [0, 1], both ends included.
  float value();
  /// An int in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  /// A float in [min, max], both ends included.
  float range(float min, float max);
  std::uint32_t nextU32();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace vantor
