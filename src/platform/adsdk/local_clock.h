#pragma once
// The device's local calendar date and time, as an engine system, so game
// code never reads the OS clock itself and tests can set the day:
//
//   engine.system<LocalClock>().setFixed({2026, 12, 24});

#include <compare>
#include <optional>

#include "platform/engine/engine.h"

namespace vantor {

/// A local calendar date and time of day. Compares in time order.
struct LocalDateTime {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  auto operator<=>(const LocalDateTime&) const = default;

  /// The earliest date there is (1-01-01, midnight).
  static constexpr LocalDateTime earliest() { return {}; }
  /// Midnight at the start of a day, or nothing when the three do not form a
  /// calendar date (years 1 to 9999, Gregorian leap years).
  static std::optional<LocalDateTime> midnight(int year, int month, int day);
};

class LocalClock final : public EngineSystem {
 public:
  static constexpr SystemPlace kPlace{SystemStep::Service, 30, "local clock"};
  explicit LocalClock(Engine&) {}
  /// The device's local date and time: the fixed value if one is set, else the system clock's.
  LocalDateTime now() const;
  void setFixed(LocalDateTime t) { fixed_ = t; }
  void useSystemClock() { fixed_.reset(); }

 private:
  std::optional<LocalDateTime> fixed_;
};

}  // namespace vantor
