#pragma once
// Adding to a stored counter (coins, score) without signed overflow: a huge
// saved value stops at the int limits instead of wrapping to the other sign.

#include <cstdint>
#include <limits>

namespace vantor {

inline void addSaturated(int& value, int delta) {
  const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
  constexpr std::int64_t kMax = std::numeric_limits<int>::max();
  constexpr std::int64_t kMin = std::numeric_limits<int>::min();
  value = static_cast<int>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
}

}  // namespace vantor
