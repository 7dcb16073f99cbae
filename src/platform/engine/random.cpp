#include "platform/engine/random.h"

namespace vantor {

// PCG32: small, fast, and the same sequence everywhere for a given seed.
void Random::setSeed(std::uint64_t seed) {
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  nextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  nextU32();
}

std::uint32_t Random::nextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::value() {
  // 2^24 + 1 equally likely steps, so both 0 and 1 can come out.
  constexpr std::uint32_t steps = (1u << 24) + 1u;
  std::uint32_t r = nextU32() % steps;
  return static_cast<float>(r) / static_cast<float>(1u << 24);
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Rejection keeps every value equally likely.
  std::uint64_t limit = (0x100000000ULL / span) * span;
  std::uint64_t r;
  do r = nextU32();
  while (r >= limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace vantor
